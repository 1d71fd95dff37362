#pragma once

#include "core/Host.h"

#include <QString>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace drennic::testing {

// A Host that plays back scripted answers and records everything it was asked to show.
class ScriptedHost : public Host {
public:
    struct Message {
        QString text;
        MessageButtons buttons;
        MessageIcon icon;
        QString caption;  // as given: empty means the application title
    };
    struct Prompt {
        QString prompt;
        QString defaultAnswer;
    };
    struct FolderRequest {
        QString title;
        QString startFolder;
    };

    // Answers, taken from the front. Without a scripted answer a message box answers OK (or No for
    // Yes/No), the input box and the dialogs answer as cancelled.
    std::deque<MessageAnswer> messageAnswers;
    std::deque<QString> inputAnswers;
    std::deque<QString> openFileAnswers;
    std::deque<QString> folderAnswers;
    bool openFileSelectionTooLarge = false;

    // What was shown: every box, and the reports of failing steps as the values they came as (each
    // is also in messages, as the window's error report box).
    std::vector<Message> messages;
    std::vector<StepReport> reports;
    std::vector<Prompt> prompts;
    std::vector<OpenFileRequest> openFileRequests;
    std::vector<FolderRequest> folderRequests;
    std::vector<QString> openedFolders;
    std::vector<int> pointerHistory;
    std::vector<QString> mouseIcons;
    int yields = 0;
    int broughtToFront = 0;
    bool ended = false;

    // Runs at every yield (after counting it); may close windows, click buttons, move the clock.
    std::function<void()> onYield;
    // The clock, and how far it moves at every yield.
    double clock = 0;
    double clockStepPerYield = 0;
    // Called by a message box before it answers (for example to check the window's state).
    std::function<void(const Message&)> onMessage;
    // Called when the program ends, before anything unwinds.
    std::function<void()> onEnd;

    // The texts of all message boxes, in order.
    std::vector<QString> MessageTexts() const;

    MessageAnswer MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                             const QString& caption) override;
    void ShowReport(const StepReport& report) override;
    QString InputBox(const QString& prompt, const QString& defaultAnswer) override;
    QString OpenFileDialog(const OpenFileRequest& request) override;
    QString PickFolder(const QString& title, const QString& startFolder) override;
    void OpenFolderInBrowser(const QString& folder) override;
    void Yield() override;
    double TimeOfDay() override;
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int shape) override;
    void SetMouseIcon(const QString& pictureFile) override;
    void BringMainWindowToFront() override { ++broughtToFront; }
    // Like the desktop host, which ends the process here and skips every destructor still on the
    // stack: the program-end clean-up runs now, then onEnd sees what a real end would leave behind.
    void EndProgram() override;
    QString AppTitle() const override { return title_; }
    void SetAppTitle(const QString& title) override { title_ = title; }

private:
    int pointer_ = kPointerDefault;
    QString title_;
};

}  // namespace drennic::testing
