#include "FuzzSplit.h"

#include "QuietHost.h"
#include "engine/Engine.h"
#include "split/CutFileByInterval.h"

#include <QDir>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>

namespace drennic::fuzz {

namespace {

QTemporaryDir& Workspace() {
    static QTemporaryDir dir;
    return dir;
}

QString OutputFolder() {
    const QString path = Workspace().filePath(QStringLiteral("out"));
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path)) std::abort();
    return path + QLatin1Char('/');
}

}  // namespace

void StartApplication(int* argc, char*** argv) {
    // A binary or OpenDocument input fails as "LibreOffice missing" instead of starting LibreOffice
    // once per input, which would make fuzzing crawl.
    qputenv("DRENNIC_SOFFICE", "drennic-fuzz-without-office");
    static QCoreApplication app(*argc, *argv);
}

QString InputPath() { return Workspace().filePath(QStringLiteral("Fuzzed Deck.pptx")); }

void SplitAtOneAndThree(const QString& input) {
    QuietHost host;
    for (const int n : {1, 3}) {
        auto automation = engine::MakeEngineAutomation();
        CutFileByInterval(host, *automation, input, n, OutputFolder(), {.jobInputs = {input}, .inputWaitSeconds = 0});
        LinkPiecesOf(host, *automation, input);
    }
}

}  // namespace drennic::fuzz
