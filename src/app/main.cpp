#include "shell/Form1.h"
#include "shell/QtHost.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    drennic::QtHost host;
    drennic::Form1 form(host);
    host.SetMainWindow(&form);
    form.Form_Load();
    form.show();
    return app.exec();
}
