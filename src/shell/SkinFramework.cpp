#include "shell/SkinFramework.h"

#include "core/Failure.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

namespace drennic {

void StyleSheetSkin::LoadSkin(const QString& skinFile, const QString& /*section*/) {
    QFile file(skinFile);
    if (!file.open(QIODevice::ReadOnly)) throw Failure(FailureKind::Unreadable, QStringLiteral("Unable to load skin: ") + skinFile);
    sheet_ = QString::fromUtf8(file.readAll());
}

void StyleSheetSkin::ApplyWindow(QWidget* window) {
    // Without the colour option a sheet would still recolour every control; nothing is applied.
    if (!(options_ & kApplyColors) || !window) return;
    if (newWindows_ || dialogs_)
        qApp->setStyleSheet(sheet_);
    else
        window->setStyleSheet(sheet_);
}

}  // namespace drennic
