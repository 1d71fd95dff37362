#include "core/ErrorReport.h"

namespace drennic {

QString ErrorReportText(const QString& description, const QString& location, int line) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(line) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") +
           QString::fromLatin1(kSupportAddress);
}

void ShowErrorReport(Host& host, const QString& description, const QString& location, int line) {
    host.MessageBox(ErrorReportText(description, location, line), MessageButtons::Ok, MessageIcon::Warning,
                    QStringLiteral("Application Error"));
}

void Procedure::Report(int line, const QString& description) { ShowErrorReport(host_, description, location_, line); }

}  // namespace drennic
