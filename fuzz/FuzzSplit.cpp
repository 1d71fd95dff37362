#include "FuzzSplit.h"

#include "QuietHost.h"
#include "engine/Engine.h"
#include "split/CutFileByInterval.h"

#include <QDir>
#include <QGuiApplication>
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
    // Offscreen unless a platform is named (Windows has none: its tests name "windows").
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A binary or OpenDocument input fails as "LibreOffice missing" instead of starting LibreOffice
    // once per input, which would make fuzzing crawl.
    qputenv("DRENNIC_SOFFICE", "drennic-fuzz-without-office");
    static QGuiApplication app(*argc, *argv);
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
