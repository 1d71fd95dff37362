#include "shell/QtHost.h"

#include "core/ProgramEnd.h"

#include "core/Failure.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QTime>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace drennic {

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) continue;
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // Qt matches "*.*" only against names with a dot; "*" is every file.
        if (patterns == QStringLiteral("*.*")) patterns = QStringLiteral("*");
        QString name = parts[i];
        const qsizetype paren = name.indexOf(u'(');
        if (paren > 0) name = name.left(paren).trimmed();
        entries << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

QString OpenFileResult(const QStringList& pickedPaths) {
    if (pickedPaths.isEmpty()) return QString();
    if (pickedPaths.size() == 1) return QDir::toNativeSeparators(pickedPaths.front());
    QString result = QDir::toNativeSeparators(QFileInfo(pickedPaths.front()).absolutePath());
    for (const QString& path : pickedPaths) result += QChar(0) + QFileInfo(path).fileName();
    return result;
}

QPoint CursorHotSpot(const QByteArray& pictureFile) {
    // An icon directory (reserved 0, type 2 for cursors, count) and its first entry, whose words at
    // offsets 10 and 12 hold the hot spot.
    constexpr int kCursorType = 2;
    if (pictureFile.size() < 14) return QPoint(0, 0);
    auto word = [&](int offset) {
        return static_cast<unsigned char>(pictureFile[offset]) |
               (static_cast<unsigned char>(pictureFile[offset + 1]) << 8);
    };
    if (word(0) != 0 || word(2) != kCursorType || word(4) < 1) return QPoint(0, 0);
    return QPoint(word(10), word(12));
}

MessageAnswer QtHost::MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                 const QString& caption) {
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    caption.isEmpty() ? title_ : caption, text,
                    buttons == MessageButtons::Ok ? QMessageBox::Ok : (QMessageBox::Yes | QMessageBox::No),
                    window_ && window_->isVisible() ? window_.data() : nullptr);
    const int answer = box.exec();
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

QString QtHost::InputBox(const QString& prompt, const QString& defaultAnswer) {
    bool ok = false;
    const QString answer = QInputDialog::getText(window_, title_, prompt, QLineEdit::Normal, defaultAnswer, &ok);
    return ok ? answer : QString();
}

QString QtHost::OpenFileDialog(const OpenFileRequest& request) {
    QFileDialog dialog(window_, request.title, QString(), QtFileFilter(request.filter));
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return QString();
    QString result = OpenFileResult(dialog.selectedFiles());
    if (result.size() > kOpenFileResultLimit) throw SelectionTooLarge();
    return result;
}

QString QtHost::PickFolder(const QString& title, const QString& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(window_, title, startFolder);
    return QDir::toNativeSeparators(folder);
}

void QtHost::OpenFolderInBrowser(const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

void QtHost::Yield() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

double QtHost::TimeOfDay() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

void QtHost::SetMousePointer(int shape) {
    pointer_ = shape;
    if (!window_) return;
    switch (shape) {
    case kPointerArrow:
        window_->setCursor(Qt::ArrowCursor);
        break;
    case kPointerHourglass:
        window_->setCursor(Qt::WaitCursor);
        break;
    case kPointerCustom:
        if (hasMouseIcon_)
            window_->setCursor(mouseIcon_);
        else
            window_->unsetCursor();
        break;
    default:
        window_->unsetCursor();
        break;
    }
}

void QtHost::SetMouseIcon(const QString& pictureFile) {
    QFile file(pictureFile);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QPixmap picture;
    if (!picture.loadFromData(bytes)) throw Failure(FailureKind::Unreadable, QStringLiteral("Invalid picture: ") + pictureFile);
    const QPoint hotSpot = CursorHotSpot(bytes);
    mouseIcon_ = QCursor(picture, hotSpot.x(), hotSpot.y());
    hasMouseIcon_ = true;
}

void QtHost::BringMainWindowToFront() {
    if (!window_) return;
    window_->raise();
    window_->activateWindow();
}

void QtHost::EndProgram() {
    // Settings are written through at every change, so nothing is left to save: end at once,
    // without returning into a handler that may be yielding in the middle of a job. Destructors on
    // the stack do not run, so temporary folders and helper processes are cleaned up here.
    RunProgramEndActions();
    std::fflush(nullptr);
    std::_Exit(0);
}

void QtHost::SetAppTitle(const QString& title) {
    title_ = title;
    QGuiApplication::setApplicationDisplayName(title);
}

}  // namespace drennic
