/*
 * Plays the user and the desktop for tests. Each request is first recorded, then answered from the
 * front of its queue, or with a default once the queue is empty. Time moves only through Yield,
 * which is also where callbacks act during a job and where an ended program unwinds.
 */
#include "support/ScriptedHost.h"

#include "core/Failure.h"
#include "core/ProgramEnd.h"

#include <cmath>

namespace drennic::testing {

std::vector<QString> ScriptedHost::MessageTexts() const {
    std::vector<QString> texts;
    for (const Message& m : messages) texts.push_back(m.text);
    return texts;
}

MessageAnswer ScriptedHost::MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                       const QString& caption) {
    messages.push_back({text, buttons, icon, caption});
    // Runs after the box is recorded but before the answer is taken, so the callback can still
    // queue one.
    if (onMessage) onMessage(messages.back());
    if (!messageAnswers.empty()) {
        MessageAnswer answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

void ScriptedHost::ShowReport(const StepReport& report) {
    reports.push_back(report);
    Host::ShowReport(report);
}

QString ScriptedHost::InputBox(const QString& prompt, const QString& defaultAnswer) {
    prompts.push_back({prompt, defaultAnswer});
    if (inputAnswers.empty()) return QString();
    QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

QString ScriptedHost::OpenFileDialog(const OpenFileRequest& request) {
    openFileRequests.push_back(request);
    if (openFileSelectionTooLarge) throw SelectionTooLarge();
    if (openFileAnswers.empty()) return QString();
    QString answer = openFileAnswers.front();
    openFileAnswers.pop_front();
    return answer;
}

QString ScriptedHost::PickFolder(const QString& title, const QString& startFolder) {
    folderRequests.push_back({title, startFolder});
    if (folderAnswers.empty()) return QString();
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

void ScriptedHost::OpenFolderInBrowser(const QString& folder) { openedFolders.push_back(folder); }

void ScriptedHost::Yield() {
    ++yields;
    // Wraps at midnight like a real time of day: 86399.75 plus 0.5 becomes 0.25.
    clock = std::fmod(clock + clockStepPerYield, 86400.0);
    if (onYield) onYield();
    // Checked after the callback, so a program ended inside onYield unwinds from this same yield.
    if (ended) throw ProgramEnded();
}

double ScriptedHost::TimeOfDay() { return clock; }

void ScriptedHost::EndProgram() {
    // The clean-up comes first, so onEnd sees its results; nothing is thrown here.
    RunProgramEndActions();
    ended = true;
    if (onEnd) onEnd();
}

void ScriptedHost::SetMousePointer(int shape) {
    pointer_ = shape;
    pointerHistory.push_back(shape);
}

void ScriptedHost::SetMouseIcon(const QString& pictureFile) { mouseIcons.push_back(pictureFile); }

}  // namespace drennic::testing
