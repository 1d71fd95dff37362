/*
 * Starts the windowed program. main answers help and version first through a QCoreApplication, and
 * only then creates the QApplication, the host, the engine automation and the form. StartFiles
 * parses the arguments in both cases. The paths it returns reach the form after Form_Load and
 * before show, so the list is filled when the window appears.
 */
#include "core/TimeZone.h"
#include "engine/Engine.h"
#include "shell/Form1.h"
#include "shell/QtHost.h"
#include "shell/TerminationSignal.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

// The window's command line: presentation files and folders to start with, help and version.
QStringList StartFiles(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Splits presentations into pieces of N consecutive slides, in a window. The files and folders given\n"
        "are added to its list as dropped files are: a folder adds every file of its tree."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A presentation file or a folder."),
                                 QStringLiteral("[FILE...]"));
    // For help, version or an argument the parser refuses, process() prints its text and ends the
    // program here, without returning.
    parser.process(app);
    return parser.positionalArguments();
}

// Help and version are answered without a display, so they work over ssh and in a package build.
bool AsksForHelpOrVersion(int argc, char** argv) {
    static const QStringList kOptions = {QStringLiteral("-h"), QStringLiteral("--help"),
                                         QStringLiteral("-?"), QStringLiteral("--help-all"),
                                         QStringLiteral("-v"), QStringLiteral("--version")};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // What follows "--" is positional to the parser, so "-- -v" names a file called -v and has
        // to open the window.
        if (argument == QStringLiteral("--")) return false;
        if (kOptions.contains(argument)) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    drennic::ReadLocalTimeZoneOnce();
    QCoreApplication::setApplicationVersion(QStringLiteral(DRENNIC_VERSION));
    if (AsksForHelpOrVersion(argc, argv)) {
        const QCoreApplication console(argc, argv);
        StartFiles(console);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("com.corvellan.drennic"));
    const QStringList startFiles = StartFiles(app);
    drennic::QtHost host;
    // Declared before the form, and so destroyed after it: the form is given only a raw pointer.
    const auto automation = drennic::engine::MakeEngineAutomation();
    drennic::Form1 form(host);
    form.SetAutomation(automation.get());
    host.SetMainWindow(&form);
    drennic::CloseOnTermination(form);
    form.Form_Load();
    form.AddStartFiles(startFiles);
    form.show();
    return app.exec();
}
