#include "engine/Engine.h"
#include "shell/Form1.h"
#include "shell/QtHost.h"
#include "shell/TerminationSignal.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    drennic::QtHost host;
    const auto automation = drennic::engine::MakeEngineAutomation();
    drennic::Form1 form(host);
    form.SetAutomation(automation.get());
    host.SetMainWindow(&form);
    drennic::CloseOnTermination(form);
    form.Form_Load();
    form.show();
    return app.exec();
}
