/*
 * Reads error reports back out of a scripted host's message boxes and creates files for the split
 * tests.
 */
#include "split/SplitTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace drennic::testing {

std::vector<QString> ReportTexts(const ScriptedHost& host) {
    std::vector<QString> texts;
    // Reports are told from other boxes by their caption alone.
    for (const auto& m : host.messages)
        if (m.caption == QStringLiteral("Application Error")) texts.push_back(m.text);
    return texts;
}

std::vector<int> ReportedLines(const ScriptedHost& host) {
    // The two carriage returns tie the match to the end of the location line; a report without
    // such a line yields 0.
    static const QRegularExpression line(QStringLiteral("at line (\\d+)\r\r"));
    std::vector<int> lines;
    for (const QString& text : ReportTexts(host)) lines.push_back(line.match(text).captured(1).toInt());
    return lines;
}

void TouchFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(contents);
}

}  // namespace drennic::testing
