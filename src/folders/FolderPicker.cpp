#include "folders/FolderPicker.h"

namespace drennic {

QString PickFolder(Host& host, const QString& title, const QString& startFolder) {
    QString folder = host.PickFolder(title, startFolder);
    const qsizetype nul = folder.indexOf(QChar(0));
    if (nul >= 0) folder.truncate(nul);
    return folder;
}

}  // namespace drennic
