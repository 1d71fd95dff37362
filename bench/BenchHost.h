/*
 * Stands in for the user and the window while a benchmark runs: each prompt returns at once with a
 * fixed reply, so no timed run waits for input. The only state kept is two counters and the
 * pointer shape, which reads back as last set. The counters are never reset here, so a measurement
 * that reports them needs a host of its own.
 */
#pragma once

#include "core/Host.h"

#include <QCoreApplication>

namespace drennic::bench {

// A Host that answers nothing and yields to the real event loop, as the program does.
class BenchHost : public Host {
public:
    int yields = 0;
    MessageAnswer MessageBox(const QString&, MessageButtons, MessageIcon, const QString&) override {
        ++messages;
        return MessageAnswer::Ok;
    }
    QString InputBox(const QString&, const QString&) override { return QString(); }
    QString OpenFileDialog(const OpenFileRequest&) override { return QString(); }
    QString PickFolder(const QString&, const QString&) override { return QString(); }
    void OpenFolderInBrowser(const QString&) override {}
    void Yield() override {
        ++yields;
        // Handles the events already pending and returns without waiting for more, so a timed
        // caller also pays for their handlers.
        QCoreApplication::processEvents();
    }
    double TimeOfDay() override { return 0; }
    int MousePointer() const override { return pointer; }
    void SetMousePointer(int shape) override { pointer = shape; }
    void SetMouseIcon(const QString&) override {}
    void BringMainWindowToFront() override {}
    void EndProgram() override {}
    QString AppTitle() const override { return QStringLiteral("Drennic"); }
    void SetAppTitle(const QString&) override {}

    int messages = 0;
    int pointer = 0;
};

}  // namespace drennic::bench
