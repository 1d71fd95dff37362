// The skin, the pointer over the buttons and frames, the pointer pictures and the help note.
#include "core/Failure.h"
#include "shell/Form1.h"
#include "shell/QtHost.h"
#include "shell/SkinFramework.h"
#include "split/FakeModel.h"
#include "support/QtPrinters.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using testing::ScriptedHost;

// Records the calls the window makes, and the window's colours when the skin is loaded.
class RecordingSkin : public SkinFramework {
public:
    // The form is taken as a reference to a pointer because the fixture fills that pointer in
    // after building this object. The current value is read at the time of the load.
    explicit RecordingSkin(std::vector<QString>& calls, const Form1*& form) : calls_(calls), form_(form) {}
    // The call is recorded before the throw, so a failed load still counts as one call. The
    // colours are examined here and not after start-up, because only at this moment can the test
    // tell that they were set before the skin was loaded.
    void LoadSkin(const QString& skinFile, const QString& section) override {
        calls_.push_back(QStringLiteral("LoadSkin %1 [%2]").arg(skinFile, section));
        if (failLoad) throw Failure(FailureKind::Unreadable, QStringLiteral("Unable to load skin"));
        // The window and both frames must have taken the application's button colour, and the
        // window must paint its own background.
        const QColor face = QApplication::palette().color(QPalette::Button);
        coloursSetBeforeLoad = form_->palette().color(QPalette::Window) == face && form_->autoFillBackground() &&
                               form_->Frame1->palette().color(QPalette::Window) == face &&
                               form_->Frame2->palette().color(QPalette::Window) == face;
    }
    int ApplyOptions() const override {
        calls_.push_back(QStringLiteral("ApplyOptions"));
        // The window is expected to build on this value and not replace it: it reads 4 here and
        // must then pass 5 to SetApplyOptions.
        return 4;
    }
    void SetApplyOptions(int options) override { calls_.push_back(QStringLiteral("SetApplyOptions %1").arg(options)); }
    void SetAutoApplyNewWindows(bool on) override {
        // A bool is formatted as a number, so true is recorded as "1".
        calls_.push_back(QStringLiteral("SetAutoApplyNewWindows %1").arg(on));
    }
    void SetAutoApplyDialogs(bool on) override { calls_.push_back(QStringLiteral("SetAutoApplyDialogs %1").arg(on)); }
    void ApplyWindow(QWidget* window) override {
        calls_.push_back(QStringLiteral("ApplyWindow ") + window->objectName());
    }

    // Stays false when LoadSkin is not reached or throws, so a true value also proves that the
    // load was carried out.
    bool coloursSetBeforeLoad = false;
    bool failLoad = false;

private:
    std::vector<QString>& calls_;
    const Form1*& form_;
};

// The window is a member but is not loaded in SetUp. Each test first puts the files it needs into
// the folder and then calls Form_Load itself.
class Appearance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form.SetProgramFolder(dir.path());
        form.SetAutomation(&automation);
        auto recording = std::make_unique<RecordingSkin>(skinCalls, formForSkin);
        // The plain pointer is taken before the move, which empties the unique_ptr. It stays valid
        // as long as the form keeps this skin.
        skin = recording.get();
        formForSkin = &form;
        form.SkinFramework1 = std::move(recording);
    }

    // The file must sit at x/o.cjs under the program folder, where the window looks for its skin.
    void WriteSkin(const QByteArray& sheet) {
        QDir(dir.path()).mkpath(QStringLiteral("x"));
        QFile file(dir.filePath(QStringLiteral("x/o.cjs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sheet);
    }

    testing::ScopedSettingsStore store;
    QTemporaryDir dir;
    ScriptedHost host;
    testing::FakeAutomation automation;
    // Must come after host, because members are built in the order of declaration and the form is
    // built with the host. It is also destroyed before the host and the automation.
    Form1 form{host};
    std::vector<QString> skinCalls;
    const Form1* formForSkin = nullptr;
    RecordingSkin* skin = nullptr;
};

TEST_F(Appearance, WithoutASkinFileTheWindowKeepsItsDesignColoursAndNoSkinCallIsMade) {
    QDir(dir.path()).mkpath(QStringLiteral("x/o.cjs"));  // a folder of that name is no skin file
    // Taken before Form_Load, so the comparison below shows whether loading changed the colour.
    const QColor designColour = form.palette().color(QPalette::Window);
    form.Form_Load();
    EXPECT_TRUE(skinCalls.empty());
    EXPECT_FALSE(form.autoFillBackground());
    EXPECT_EQ(form.palette().color(QPalette::Window), designColour);
    EXPECT_FALSE(form.Frame1->autoFillBackground());
}

TEST_F(Appearance, ASkinFileColoursTheWindowAndFramesThenTheSkinIsAppliedInOrder) {
    WriteSkin("QPushButton { color: navy; }");
    form.Form_Load();
    const QString skinFile = QDir::toNativeSeparators(dir.path() + QStringLiteral("/x/o.cjs"));
    EXPECT_EQ(skinCalls, (std::vector<QString>{
                             QStringLiteral("LoadSkin %1 []").arg(skinFile),
                             QStringLiteral("ApplyOptions"),
                             QStringLiteral("SetApplyOptions 5"),
                             QStringLiteral("SetAutoApplyNewWindows 1"),
                             QStringLiteral("SetAutoApplyDialogs 1"),
                             QStringLiteral("ApplyWindow Form1"),
                         }));
    EXPECT_TRUE(skin->coloursSetBeforeLoad);
    EXPECT_TRUE(host.messages.empty());
}

TEST(StyleSheetSkin, TheWholeProgramTakesTheSheetOnceApplied) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("o.cjs"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QWidget { background: #d8dce6; }");
    // Closing writes out the buffered text; LoadSkin opens the file by its path and might
    // otherwise find it empty.
    file.close();
    QWidget window;
    StyleSheetSkin skin;
    skin.LoadSkin(path, QString());
    skin.ApplyWindow(&window);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());  // without the colour option nothing changes
    skin.SetApplyOptions(SkinFramework::kApplyColors);
    skin.ApplyWindow(&window);
    // With the colour option alone, the sheet goes to the window passed in. The application takes
    // it only after SetAutoApplyNewWindows, which the next step checks.
    EXPECT_EQ(window.styleSheet(), QStringLiteral("QWidget { background: #d8dce6; }"));
    skin.SetAutoApplyNewWindows(true);
    skin.ApplyWindow(&window);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QWidget { background: #d8dce6; }"));
    // The application object is shared by the tests of this process, so a sheet left on it would
    // change the widgets of later tests.
    qApp->setStyleSheet(QString());
    EXPECT_THROW(skin.LoadSkin(dir.filePath(QStringLiteral("missing.cjs")), QString()), Failure);
}

TEST_F(Appearance, ASkinThatFailsToLoadIsReportedAtLine100AndStartUpGoesOnWithTheHand) {
    WriteSkin("x");
    skin->failLoad = true;
    QFile hand(dir.filePath(QStringLiteral("HAND-M.CUR")));
    ASSERT_TRUE(hand.open(QIODevice::WriteOnly));
    hand.close();
    form.Form_Load();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.startsWith(
        QStringLiteral("Unable to load skin\r\nin Fenmoral2021/08/31.Form1.Form_Load at line 100\r\r")));
    EXPECT_EQ(skinCalls.size(), 1u);  // the steps after the load are not done
    EXPECT_EQ(host.mouseIcons, std::vector<QString>{QDir::toNativeSeparators(dir.path() + QStringLiteral("/HAND-M.CUR"))});
    EXPECT_EQ(form.Combo1->count(), 16);
}

// Sends a pointer move over a widget through the application, which passes it on to the parent
// when the widget ignores it, as a real move is passed on.
void MoveOver(QWidget* widget, QPoint at = QPoint(2, 2)) {
    // The event carries both the widget's own position and the matching screen position. sendEvent
    // returns after the handlers have run, so the pointer can be checked right after this call.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST_F(Appearance, PointerIsTheHandOverButtonsAndDefaultOverTheWindowAndFramesButNeverReplacesTheHourglass) {
    form.Form_Load();
    const std::vector<QWidget*> buttons = {form.PushButton1, form.PushButton2, form.PushButton3, form.PushButton4,
                                           form.PushButton5, form.PushButton6, form.PushButton7};
    const std::vector<QWidget*> surfaces = {&form, form.Frame1, form.Frame2};
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "hourglass" : "idle");
        host.SetMousePointer(busy ? kPointerHourglass : kPointerDefault);
        for (QWidget* button : buttons) {
            // Set again before every button, because the previous move leaves the custom pointer
            // behind. Without this, a button that does nothing on a move would still pass.
            host.SetMousePointer(busy ? kPointerHourglass : kPointerDefault);
            MoveOver(button);
            EXPECT_EQ(host.MousePointer(), busy ? kPointerHourglass : kPointerCustom)
                << button->objectName().toStdString();
        }
        for (QWidget* surface : surfaces) {
            // The surfaces start from the custom pointer, so the default one found afterwards must
            // come from the move. In the busy round the hourglass has to survive it.
            host.SetMousePointer(busy ? kPointerHourglass : kPointerCustom);
            MoveOver(surface);
            EXPECT_EQ(host.MousePointer(), busy ? kPointerHourglass : kPointerDefault)
                << surface->objectName().toStdString();
        }
    }
    // A move over a control inside a frame is not a move over the frame: the shape stays.
    host.SetMousePointer(kPointerCustom);
    // Qt hands a move that a control ignores on to its parent, here the frame, which must not
    // reset the pointer for it.
    MoveOver(form.Combo1);
    MoveOver(form.Text1);
    EXPECT_EQ(host.MousePointer(), kPointerCustom);
}

TEST_F(Appearance, HelpShowsTheNoteWithTheContactPage) {
    // The help note does not depend on start-up: Form_Load has not been called here.
    form.PushButton7->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              QStringLiteral("The font size and style in the created split files may vary from the original.\r\r"
                             "Questions? Please contact Team Corvellan at https://www.corvellan.com/contact"));
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
    EXPECT_TRUE(host.messages[0].caption.isEmpty());
}

// The pointer pictures the build places beside the program, through the desktop Host.
TEST(PointerPictures, TheHandFromBesideTheProgramShowsOverButtonsWithItsFingertipAsHotSpot) {
    testing::ScopedSettingsStore store;
    const QString programFolder = QString::fromUtf8(DRENNIC_PROGRAM_DIR);
    QtHost host;
    testing::FakeAutomation automation;
    Form1 form(host);
    form.SetProgramFolder(programFolder);
    form.SetAutomation(&automation);
    // The host needs to know the window before Form_Load, since the pointer is checked on the
    // form's own cursor below.
    host.SetMainWindow(&form);
    form.Form_Load();

    MoveOver(form.PushButton2);
    // BitmapCursor means that a picture is in use. The test stops here otherwise, because a
    // standard shape has no pixmap to measure.
    ASSERT_EQ(form.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form.cursor().hotSpot(), QPoint(11, 1));
    EXPECT_EQ(form.cursor().pixmap().size(), QSize(32, 32));
    MoveOver(form.Frame2);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);

    const QPixmap drag(programFolder + QStringLiteral("/drag.ico"));
    EXPECT_EQ(drag.size(), QSize(32, 32));
    EXPECT_TRUE(drag.hasAlphaChannel());
}

TEST(PointerPictures, HotSpotIsReadFromCursorFilesOnly) {
    // The length is given because the data holds zero bytes, and a plain C string would end at the
    // first one.
    const QByteArray cursor("\0\0\2\0\1\0\x20\x20\0\0\x0B\0\x01\0", 14);
    EXPECT_EQ(CursorHotSpot(cursor), QPoint(11, 1));
    QByteArray icon = cursor;
    // Only this byte differs from the cursor data, and that alone turns the answer from (11, 1)
    // into (0, 0).
    icon[2] = 1;
    EXPECT_EQ(CursorHotSpot(icon), QPoint(0, 0));
    // Four bytes are too few to hold a hot spot; the answer is (0, 0) and nothing is thrown.
    EXPECT_EQ(CursorHotSpot(QByteArray("\x89PNG")), QPoint(0, 0));
}

}  // namespace
}  // namespace drennic
