#include "core/InputFile.h"

#include <QFileInfo>
#include <algorithm>

namespace drennic {

std::shared_ptr<const InputFile> InputFile::Open(const QString& path) {
    return std::shared_ptr<const InputFile>(new InputFile(path));
}

InputFile::InputFile(const QString& path) : path_(path), file_(path) {
    // Unbuffered: every read names its offset, and the libraries reading through a stream buffer
    // for themselves.
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return;
    descriptor_ = file_.handle();
    size_ = file_.size();
    lastModified_ = QFileInfo(file_).lastModified().toSecsSinceEpoch();
}

QByteArray InputFile::readAt(qint64 offset, qint64 length) const {
    QByteArray bytes(qsizetype(std::max<qint64>(length, 0)), Qt::Uninitialized);
    const qint64 n = readAt(offset, bytes.data(), bytes.size());
    bytes.resize(qsizetype(std::max<qint64>(n, 0)));
    return bytes;
}

}  // namespace drennic
