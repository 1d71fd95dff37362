#include "shell/Form1.h"

#include "core/Conversions.h"
#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/Settings.h"
#include "shell/ProgramIcon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QStandardPaths>

namespace drennic {
namespace {

const QString kFormLoadLocation = QStringLiteral("in Fenmoral2021/08/31.Form1.Form_Load ");

// Design units: 15 twips to a pixel at 96 dpi. Qt scales pixels on high-dpi screens.
constexpr int Px(int twips) { return (twips + 7) / 15; }

void Place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QFont ArialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

bool FileExistsAt(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace

const QStringList& SplitFrequencyEntries() {
    static const QStringList entries = {
        QStringLiteral(" Split every 1 slide"),    QStringLiteral(" Split every 2 slides"),
        QStringLiteral(" Split every 3 slides"),   QStringLiteral(" Split every 4 slides"),
        QStringLiteral(" Split every 5 slides"),   QStringLiteral(" Split every 10 slides"),
        QStringLiteral(" Split every 15 slides"),  QStringLiteral(" Split every 20 slides"),
        QStringLiteral(" Split every 25 slides"),  QStringLiteral(" Split every 30 slides"),
        QStringLiteral(" Split every 35 slides"),  QStringLiteral(" Split every 40 slides"),
        QStringLiteral(" Split every 45 slides"),  QStringLiteral(" Split every 50 slides"),
        QStringLiteral(" Split every 100 slides"), QStringLiteral(" Custom"),
    };
    return entries;
}

QString AppTitleFor(const QString& productName) {
    constexpr int kTitleLimit = 40;
    QString title = productName;
    auto cutLastWord = [&title] {
        const qsizetype space = title.lastIndexOf(u' ');
        if (space < 0) return false;
        title.truncate(space);
        return true;
    };
    if (cutLastWord()) {
        while (title.size() > kTitleLimit && cutLastWord()) {
        }
    }
    return title;
}

QString GetDesktopFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) throw Failure(FailureKind::Other, QStringLiteral("Invalid procedure call or argument"));
    QString folder = QDir::toNativeSeparators(desktop);
    if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
    return folder;
}

Form1::Form1(Host& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      programFolder_(QCoreApplication::applicationDirPath()),
      dataFolder_(QDir::cleanPath(programFolder_ + QStringLiteral("/" DRENNIC_DATA_FROM_PROGRAM))) {
    CreateControls();
    ConnectHandlers();
    SetUpFileList();
    SetUpPointers();
}

void Form1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(Px(8040), Px(7050));
    setFont(ArialBold(9));
    const QFont buttonFont = ArialBold(11.25);

    auto button = [&](const char* name, const char* caption, QWidget* parent) {
        auto* b = Named(new QPushButton(QString::fromLatin1(caption), parent), name);
        b->setFont(buttonFont);
        return b;
    };

    PushButton7 = button("PushButton7", "Help", this);
    Place(PushButton7, 120, 120, 7800, 405);

    ListView1 = Named(new QTreeWidget(this), "ListView1");
    ListView1->setToolTip(
        QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
                       "window to reveal full names."));
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(0);
    ListView1->setHeaderHidden(false);
    ListView1->setFont(ArialBold(9));
    ListView1->header()->setStretchLastSection(false);
    Place(ListView1, 120, 630, 7800, 2535);

    PushButton1 = button("PushButton1", "Add PowerPoint File(s)", this);
    Place(PushButton1, 120, 3260, 3840, 405);
    PushButton4 = button("PushButton4", "Add All File(s) In Folder", this);
    Place(PushButton4, 4080, 3260, 3840, 405);
    PushButton5 = button("PushButton5", "Clear List", this);
    Place(PushButton5, 120, 3770, 3840, 405);
    PushButton3 = button("PushButton3", "Load Sample/Example Files", this);
    Place(PushButton3, 4080, 3770, 3840, 405);

    Frame1 = Named(new QGroupBox(QStringLiteral("Split Frequency"), this), "Frame1");
    Place(Frame1, 120, 4230, 7800, 800);
    Combo1 = Named(new QComboBox(Frame1), "Combo1");
    Place(Combo1, 240, 300, 7335, 345);

    Frame2 = Named(new QGroupBox(QStringLiteral("Save Results To This Folder"), this), "Frame2");
    Place(Frame2, 120, 5085, 7800, 800);
    Text1 = Named(new QLineEdit(QStringLiteral("Text1"), Frame2), "Text1");
    Place(Text1, 240, 300, 6615, 330);
    PushButton6 = button("PushButton6", "...", Frame2);
    Place(PushButton6, 6960, 300, 600, 315);

    PushButton2 = button("PushButton2", "Start Splitting", this);
    Place(PushButton2, 120, 6000, 7800, 405);

    ProgressBar1 = Named(new CaptionedProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->SetCaption(QStringLiteral("Progress Bar"));
    Place(ProgressBar1, 120, 6520, 7800, 405);

    // Tab order 0..12.
    const QList<QWidget*> tabOrder = {ListView1,   ProgressBar1, Combo1, PushButton1, PushButton4, PushButton2,
                                      PushButton3, PushButton5,  Text1,  PushButton6, PushButton7};
    for (int i = 0; i + 1 < tabOrder.size(); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

void Form1::ConnectHandlers() {
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Change(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Click(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Click(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Click(); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Click(); });
    connect(PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Click(); });
}

void Form1::Form_Load() {
    Procedure proc(host_, kFormLoadLocation);

    proc.Step(100, [&] { ApplySkin(); });
    const QString handCursor = ProgramFile(QStringLiteral("HAND-M.CUR"));
    if (proc.Test(104, [&] { return FileExistsAt(handCursor); }))
        proc.Step(106, [&] { host_.SetMouseIcon(handCursor); });
    if (proc.Test(108, [&] { return GetSetting(QStringLiteral("Snapshot"), QString()).isEmpty(); }))
        proc.Step(108, [&] { RecordSampleFiles(); });
    proc.Step(126, [&] {
        setWindowTitle(QString::fromLatin1(kProductName));
        setWindowIcon(ProgramIcon());
        SetAppTitle();
    });
    proc.Step(128, [&] {
        ListView1->setColumnCount(1);
        ListView1->setHeaderLabels({QStringLiteral("PowerPoint File(s)")});
    });
    proc.Step(130, [&] { ListView1->setColumnWidth(0, Px(7000)); });

    // Filling the box selects nothing, as a list box does; only the restore below selects.
    const QStringList& entries = SplitFrequencyEntries();
    for (int i = 0; i < entries.size(); ++i) {
        proc.Step(132 + 2 * i, [&] {
            const QSignalBlocker quiet(Combo1);
            Combo1->addItem(entries[i]);
            Combo1->setCurrentIndex(-1);
        });
    }
    proc.Step(164, [&] {
        const int index = ToInt16(GetSetting(QStringLiteral("Combo1"), QStringLiteral("0")));
        if (index < -1 || index >= Combo1->count()) throw Failure(FailureKind::Other, QStringLiteral("Invalid property value"));
        Combo1->setCurrentIndex(index);
    });
    proc.Step(166, [&] { Text1->setText(GetSetting(QStringLiteral("Text1"), GetDesktopFolder())); });
    proc.Step(168, [&] { CheckPowerPointInstalled(); });
}

void Form1::SetAppTitle() { host_.SetAppTitle(AppTitleFor(QString::fromLatin1(kProductName))); }

void Form1::Form_Unload() { host_.EndProgram(); }

QString Form1::FolderHolding(const QString& name) const {
    const auto holds = [&](const QString& folder) { return QFileInfo::exists(folder + u'/' + name); };
    if (holds(programFolder_)) return programFolder_;
    if (!dataFolder_.isEmpty() && holds(dataFolder_)) return dataFolder_;
    return programFolder_;
}

QString Form1::ProgramFile(const QString& name) const {
    return QDir::toNativeSeparators(FolderHolding(name) + u'/' + name);
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void Form1::Combo1_Click() { SaveSetting(QStringLiteral("Combo1"), QString::number(Combo1->currentIndex())); }

void Form1::Combo1_Change() { SaveSetting(QStringLiteral("Combo1"), QString::number(Combo1->currentIndex())); }

void Form1::Text1_Change() { SaveSetting(QStringLiteral("Text1"), Text1->text()); }

}  // namespace drennic
