#pragma once

#include "core/Host.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace drennic {

// The Host of the desktop program: Qt's dialogs, event loop and cursors.
class QtHost : public Host {
public:
    // The longest open-file dialog result: the folder and every picked name, NUL-separated.
    static constexpr int kOpenFileResultLimit = 32767;

    void SetMainWindow(QWidget* window) { window_ = window; }

    MessageAnswer MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                             const QString& caption) override;
    QString InputBox(const QString& prompt, const QString& defaultAnswer) override;
    QString OpenFileDialog(const OpenFileRequest& request) override;
    QString PickFolder(const QString& title, const QString& startFolder) override;
    void OpenFolderInBrowser(const QString& folder) override;
    void Yield() override;
    double TimeOfDay() override;
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int shape) override;
    void SetMouseIcon(const QString& pictureFile) override;
    void BringMainWindowToFront() override;
    void EndProgram() override;
    QString AppTitle() const override { return title_; }
    void SetAppTitle(const QString& title) override;

private:
    QPointer<QWidget> window_;
    int pointer_ = kPointerDefault;
    QCursor mouseIcon_;
    bool hasMouseIcon_ = false;
    QString title_;
};

// The hot spot of a cursor file's first picture; (0, 0) for other pictures.
QPoint CursorHotSpot(const QByteArray& pictureFile);
// Converts a filter of the form "Name|pattern|Name|pattern|" to Qt's "Name (pattern);;...".
QString QtFileFilter(const QString& filter);
// The dialog result form for the picked paths: one path, or the folder and the names after NULs.
QString OpenFileResult(const QStringList& pickedPaths);

}  // namespace drennic
