// The presence check at the end of start-up: without a presentation application the program
// cannot split anything, so it says so and ends before the window is shown.
#include "shell/Form1.h"

#include <exception>

namespace drennic {
namespace {

const QString kNotInstalledMessage = QStringLiteral(
    "PowerPoint is not installed on this computer. You need to have it installed to use this software "
    "without error.");

}  // namespace

// Any failure counts as an absent application; the created application is released at once.
void Form1::CheckPowerPointInstalled() {
    bool present = false;
    try {
        present = SplitAutomation().CreateObject(QString::fromLatin1(model::kPresentationClass)) != nullptr;
    } catch (const std::exception&) {
        present = false;
    }
    if (present) return;
    try {
        host_.MessageBox(kNotInstalledMessage, MessageButtons::Ok, MessageIcon::None);
    } catch (const std::exception&) {
    }
    host_.EndProgram();
}

}  // namespace drennic
