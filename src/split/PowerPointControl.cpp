#include "split/PowerPointControl.h"

#include <exception>

namespace drennic {

bool IsPowerPointRunning(model::Automation& automation) {
    try {
        const auto running = automation.GetObject(QString::fromLatin1(model::kPresentationClass));
        return running && running->Name() == QLatin1String(kPowerPointName);
    } catch (const std::exception&) {
        return false;
    }
}

QString PowerPointOpenQuestion() {
    return QStringLiteral(
        "PowerPoint may be open. It is recommended that you close PowerPoint first.\r"
        "Use Ctrl+Alt+Del > Task Manager > POWERPNT.EXE if necessary.\r\n\r\n"
        "Would you like to proceed anyway?");
}

bool AbortIfPowerPointOpen(Host& host, model::Automation& automation) {
    if (!IsPowerPointRunning(automation)) return false;
    return host.MessageBox(PowerPointOpenQuestion(), MessageButtons::YesNo, MessageIcon::None) != MessageAnswer::Yes;
}

}  // namespace drennic
