#pragma once

// A Host for fuzzing: every report is counted and dropped, nothing is asked, nothing waits.

#include "core/Host.h"

#include <QTime>

namespace drennic::fuzz {

class QuietHost : public Host {
public:
    MessageAnswer MessageBox(const QString&, MessageButtons, MessageIcon, const QString&) override {
        ++reports;
        return MessageAnswer::Ok;
    }
    QString InputBox(const QString&, const QString&) override { return QString(); }
    QString OpenFileDialog(const OpenFileRequest&) override { return QString(); }
    QString PickFolder(const QString&, const QString&) override { return QString(); }
    void OpenFolderInBrowser(const QString&) override {}
    void Yield() override {}
    double TimeOfDay() override { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int shape) override { pointer_ = shape; }
    void SetMouseIcon(const QString&) override {}
    void BringMainWindowToFront() override {}
    void EndProgram() override {}
    QString AppTitle() const override { return QStringLiteral("fuzz"); }
    void SetAppTitle(const QString&) override {}

    int reports = 0;

private:
    int pointer_ = kPointerDefault;
};

}  // namespace drennic::fuzz
