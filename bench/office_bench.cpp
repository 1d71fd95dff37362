// Binary and OpenDocument decks through LibreOffice, next to the same decks as packages.
//
// For each deck: the time to split it at 1 slide per piece through the engine's object model,
// as the binary or OpenDocument file (through one LibreOffice, started by the first file) and as
// the package LibreOffice converts it into (the engine alone). Then, for the largest binary deck,
// the alternative mechanism: one-shot `soffice --convert-to` runs (convert the input, split the
// package, convert every piece back in one batched run).
//
// Usage: office_bench [deck ...]   (default: binary and OpenDocument decks of ../shared/corpus)

#include "CorpusBench.h"
#include "engine/Engine.h"
#include "engine/SplitLoop.h"
#include "office/OfficeSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using drennic::bench::CorpusDecks;
using drennic::model::Automation;

QStringList DefaultDecks() {
    return CorpusDecks({"docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt",
                        "apache_poi__test-data_slideshow_slide_master.ppt", "apache_poi__test-data_slideshow_53446.ppt",
                        "docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp"});
}

struct Timed {
    double seconds = 0;
    int pieces = 0;
};

Timed SplitTimed(Automation& automation, const QString& deck, const QString& folder) {
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    const QStringList pieces = drennic::testing::SplitThroughModel(automation, deck, 1, folder);
    return {timer.elapsed() / 1000.0, int(pieces.size())};
}

// The deck as LibreOffice's package, saved by the engine under a package name.
QString AsPackage(Automation& automation, const QString& deck, const QString& folder) {
    QDir().mkpath(folder);
    const QString target = folder + u'/' + QFileInfo(deck).completeBaseName() + QStringLiteral(".pptx");
    auto app = automation.CreateObject(QStringLiteral("PowerPoint.Application"));
    app->Presentations()->Open(deck)->SaveAs(target);
    app->Quit();
    return target;
}

double RunOffice(const QStringList& arguments, const QString& profile) {
    const auto settings = drennic::office::OfficeSettings::FromEnvironment();
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(settings.soffice,
                  QStringList{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                              QStringLiteral("--norestore"), QStringLiteral("--nolockcheck")} +
                      arguments);
    process.waitForFinished(-1);
    return timer.elapsed() / 1000.0;
}

// The batched alternative for one deck: convert it, split the package, convert all pieces back.
void CommandLineAlternative(const QString& deck, const QString& work) {
    const QString profile = QUrl::fromLocalFile(work + QStringLiteral("/profile")).toString();
    const QString in = work + QStringLiteral("/in");
    const double toPackage = RunOffice(
        {QStringLiteral("--convert-to"), QStringLiteral("pptx"), QStringLiteral("--outdir"), in, deck}, profile);
    const QString package = in + u'/' + QFileInfo(deck).completeBaseName() + QStringLiteral(".pptx");
    auto automation = drennic::engine::MakeEngineAutomation();
    QDir().mkpath(work + QStringLiteral("/pieces"));
    QElapsedTimer split;
    split.start();
    const QStringList pieces =
        drennic::testing::SplitThroughModel(*automation, package, 1, work + QStringLiteral("/pieces"));
    const double splitSeconds = split.elapsed() / 1000.0;
    const double back = RunOffice(QStringList{QStringLiteral("--convert-to"), QStringLiteral("ppt"),
                                              QStringLiteral("--outdir"), work + QStringLiteral("/out")} +
                                      pieces,
                                  profile);
    std::printf("  batched --convert-to: input %.2f s + split %.2f s + %lld pieces back in one run %.2f s = %.2f s\n",
                toPackage, splitSeconds, static_cast<long long>(pieces.size()), back, toPackage + splitSeconds + back);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (drennic::office::OfficeSettings::FromEnvironment().soffice.isEmpty()) {
        std::printf("office_bench: LibreOffice is not installed; nothing measured\n");
        return 0;
    }
    QStringList decks = app.arguments().mid(1);
    if (decks.isEmpty()) decks = DefaultDecks();
    QTemporaryDir work;
    auto automation = drennic::engine::MakeEngineAutomation();

    QElapsedTimer startUp;
    startUp.start();
    AsPackage(*automation, decks.first(), work.filePath(QStringLiteral("warm-up")));
    std::printf("first conversion (LibreOffice start included): %.2f s\n", startUp.elapsed() / 1000.0);

    QString largest;
    qint64 largestSize = -1;
    for (const QString& deck : decks) {
        const QString name = QFileInfo(deck).fileName();
        const QString folder = work.filePath(QString::number(decks.indexOf(deck)));
        Timed throughOffice, native;
        try {
            throughOffice = SplitTimed(*automation, deck, folder + QStringLiteral("/office"));
            native = SplitTimed(*automation, AsPackage(*automation, deck, folder), folder + QStringLiteral("/package"));
        } catch (const std::exception& e) {
            std::printf("%s: %s\n", qPrintable(name), e.what());
            continue;
        }
        std::printf(
            "%s: %d slides at 1 per piece: through LibreOffice %.2f s (%.3f s/piece), as a package %.3f s "
            "(%.4f s/piece)\n",
            qPrintable(name.section(u'_', -2)), throughOffice.pieces, throughOffice.seconds,
            throughOffice.seconds / std::max(1, throughOffice.pieces), native.seconds,
            native.seconds / std::max(1, native.pieces));
        if (!deck.endsWith(QStringLiteral(".odp")) && QFileInfo(deck).size() > largestSize) {
            largestSize = QFileInfo(deck).size();
            largest = deck;
        }
    }
    automation->EndJob();
    if (!largest.isEmpty()) {
        std::printf("alternative for %s:\n", qPrintable(QFileInfo(largest).fileName().section(u'_', -2)));
        CommandLineAlternative(largest, work.filePath(QStringLiteral("cli")));
    }
    return 0;
}
