// The window's optional skin, the hand pointer over the buttons and the help note.
#include "core/ErrorReport.h"
#include "shell/Form1.h"
#include "shell/SkinFramework.h"
#include "util/Paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

namespace drennic {
namespace {

const QString kHelpLocation = QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton7_Click ");

// Only an ordinary file counts, as a plain directory lookup finds it.
bool SkinFileFound(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

// Controls derived from these classes match too. Push buttons, the list, the text box and the
// progress bar do not.
bool TakesButtonFaceColour(const QWidget* control) {
    return qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control) ||
           qobject_cast<const QGroupBox*>(control) || qobject_cast<const QLabel*>(control);
}

void SetBackColor(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not fill its background by default, so without this the new colour would
    // not show.
    widget->setAutoFillBackground(true);
}

// True for a move over the widget itself rather than one passed up from a control on it.
bool IsOverOwnSurface(const QWidget* widget, const QMouseEvent* event) {
    return widget->childAt(event->position().toPoint()) == nullptr;
}

}  // namespace

QString Form1::SkinFile() const { return ProgramFile(QStringLiteral("x/o.cjs")); }

// Without a skin file nothing changes, not even the colours. Otherwise the skin is loaded and its
// options are set before it is applied to this window.
void Form1::ApplySkin() {
    const QString skinFile = SkinFile();
    if (!SkinFileFound(skinFile)) return;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    SetBackColor(this, buttonFace);
    // The search goes through all levels, so controls inside the frames are reached as well.
    for (QWidget* control : findChildren<QWidget*>())
        if (TakesButtonFaceColour(control)) SetBackColor(control, buttonFace);

    SkinFramework1->LoadSkin(skinFile, QString());
    // Adds the colour option to those already set instead of replacing them.
    SkinFramework1->SetApplyOptions(SkinFramework1->ApplyOptions() | SkinFramework::kApplyColors);
    SkinFramework1->SetAutoApplyNewWindows(true);
    SkinFramework1->SetAutoApplyDialogs(true);
    SkinFramework1->ApplyWindow(this);
}

// Without mouse tracking Qt reports moves only while a mouse button is held. The frames and
// buttons also get this window as event filter, because their moves go to them and not to the
// window.
void Form1::SetUpPointers() {
    setMouseTracking(true);
    for (QWidget* widget : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2)}) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
    for (QPushButton* button : Buttons()) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
}

// Both SetUpPointers and eventFilter use this list, so a button that is not in it gets no hand
// pointer.
QList<QPushButton*> Form1::Buttons() const {
    return {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton6, PushButton7};
}

// Returns false for mouse moves so that the widget still handles them itself. The cast below
// relies on the filter being installed on widgets, as SetUpPointers does.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove) return QWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // A move that a button ignores is passed on to its parent. PushButton6 lies in Frame2, so
    // without this test Frame2_MouseMove would replace the hand that was just set.
    if (!IsOverOwnSurface(widget, static_cast<QMouseEvent*>(event))) return false;
    if (widget == Frame1)
        Frame1_MouseMove();
    else if (widget == Frame2)
        Frame2_MouseMove();
    else if (Buttons().contains(widget))
        PushButton_MouseMove();
    return false;
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Moves passed up from the frames and controls end here too, and must not reset their pointer.
    if (IsOverOwnSurface(this, event)) Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void Form1::PushButton_MouseMove() {
    if (host_.MousePointer() != kPointerHourglass) host_.SetMousePointer(kPointerCustom);
}

void Form1::Form_MouseMove() { ShowDefaultPointer(); }
void Form1::Frame1_MouseMove() { ShowDefaultPointer(); }
void Form1::Frame2_MouseMove() { ShowDefaultPointer(); }

// During a job the hourglass stays until RunSplitJob itself sets the default pointer at step 146.
void Form1::ShowDefaultPointer() {
    if (host_.MousePointer() != kPointerHourglass) host_.SetMousePointer(kPointerDefault);
}

void Form1::PushButton7_Click() {
    Procedure proc(host_, kHelpLocation);
    proc.Step(100, [&] {
        host_.MessageBox(QStringLiteral("The font size and style in the created split files may vary from the "
                                        "original.\r\rQuestions? Please contact Team Corvellan at ") +
                             QString::fromLatin1(kContactPageAddress),
                         MessageButtons::Ok, MessageIcon::None);
    });
}

}  // namespace drennic
