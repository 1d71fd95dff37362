/*
 * Creates shared input files and builds the byte-array read on the platform's raw one.
 */
#include "core/InputFile.h"

#include <algorithm>

namespace drennic {

std::shared_ptr<const InputFile> InputFile::Open(const QString& path) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const InputFile>(new InputFile(path));
}

QByteArray InputFile::readAt(qint64 offset, qint64 length) const {
    QByteArray bytes(qsizetype(std::max<qint64>(length, 0)), Qt::Uninitialized);
    const qint64 n = readAt(offset, bytes.data(), bytes.size());
    // Cuts the uninitialized tail after a short read; -1 becomes empty.
    bytes.resize(qsizetype(std::max<qint64>(n, 0)));
    return bytes;
}

}  // namespace drennic
