#pragma once

#include "core/StepReport.h"

#include <QString>

namespace drennic {

// Pointer shapes of the main window.
enum MousePointerShape : int {
    kPointerDefault = 0,
    kPointerArrow = 1,
    kPointerHourglass = 11,
    kPointerCustom = 99,
};

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning };
enum class MessageAnswer { Ok, Yes, No };

// What the open-file dialog is asked to show.
struct OpenFileRequest {
    QString title;
    QString filter;  // "Name (*.p*)|*.p*|All Files (*.*)|*.*|"
    bool multiSelect = true;
};

// Thrown by Host::OpenFileDialog when the picked names do not fit the dialog's result.
class SelectionTooLarge {};

// Everything the program asks of the platform. The GUI implements it with Qt, the command-line tool
// on the console, and tests with scripted answers.
class Host {
public:
    virtual ~Host() = default;

    // A modal message box. An empty caption means the application title.
    virtual MessageAnswer MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                     const QString& caption = QString()) = 0;
    // A failing step's report. By default the window's error report box: a warning with OK,
    // captioned "Application Error", whose text is ErrorReportText's.
    virtual void ShowReport(const StepReport& report);
    // A modal input box titled with the application title; "" when cancelled.
    virtual QString InputBox(const QString& prompt, const QString& defaultAnswer) = 0;
    // The open-file dialog. Returns "" on cancel, the full path for one file, or for several files
    // the folder followed by each name, each preceded by a NUL character.
    virtual QString OpenFileDialog(const OpenFileRequest& request) = 0;
    // The folder chooser, opened with startFolder selected; "" on cancel.
    virtual QString PickFolder(const QString& title, const QString& startFolder) = 0;
    // Shows a folder in the system's file browser.
    virtual void OpenFolderInBrowser(const QString& folder) = 0;

    // Lets the event loop handle pending events. Throws ProgramEnded once the program has ended.
    virtual void Yield() = 0;
    // Seconds since midnight, with fractions, wrapping at 86400.
    virtual double TimeOfDay() = 0;

    // The main window's pointer shape (MousePointerShape values).
    virtual int MousePointer() const = 0;
    virtual void SetMousePointer(int shape) = 0;
    // Loads a pointer picture file as the main window's custom pointer (shape 99). Throws a Failure
    // when the file cannot be loaded.
    virtual void SetMouseIcon(const QString& pictureFile) = 0;
    virtual void BringMainWindowToFront() = 0;

    // Ends the program at once.
    virtual void EndProgram() = 0;

    // The application title, used as the caption of boxes that name none.
    virtual QString AppTitle() const = 0;
    virtual void SetAppTitle(const QString& title) = 0;
};

}  // namespace drennic
