// drennic-split: parses the command line and runs the split job with the native engine.
#include "cli/SplitCommand.h"
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
static bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)); }
#else
#include <unistd.h>
static bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO); }
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    drennic::cli::Console console{out, err, StandardErrorIsTerminal()};
    return drennic::cli::RunCommandLine(app.arguments().mid(1), console, [] { return drennic::engine::MakeEngineAutomation(); });
}
