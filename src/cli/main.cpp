// drennic-split: parses the command line and runs the split job with the native engine.
#include "cli/SplitCommand.h"
#include "cli/StopSignals.h"
#include "cli/Terminal.h"
#include "core/ProcessEnd.h"
#include "core/TimeZone.h"
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>


namespace {

using namespace drennic;

// The engine's application for the job: jumps into other pieces become links to them unless the
// command asks for --links none. OpenDocument and PowerPoint 97-2003 decks whose pieces are wanted
// as packages (--format) are converted once by LibreOffice rather than piece by piece.
std::unique_ptr<model::Automation> MakeAutomation(const cli::Options& options, int writersAhead) {
    return engine::MakeEngineAutomation({.linkPieces = options.links != cli::LinkMode::None,
                                         .openDocumentNatively = options.format.isEmpty(),
                                         .openBinaryNatively = options.format.isEmpty(),
                                         .keepNumbering = options.keepNumbering,
                                         .writersAhead = writersAhead});
}

// The job, from the application's start to its end: the slots are joined and the streams flushed
// when it returns.
int RunProgram(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    cli::InstallStopSignals();
    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::Console console{out, err, cli::StandardErrorIsTerminal()};
    return cli::RunCommandLine(app.arguments().mid(1), console, cli::Backend{&MakeAutomation});
}

}  // namespace

int main(int argc, char** argv) {
    ReadLocalTimeZoneOnce();
    EndProcess(RunProgram(argc, argv));
}
