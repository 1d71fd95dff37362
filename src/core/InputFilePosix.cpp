#include "core/InputFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drennic {

// Opened with open(2) itself, which ThreadSanitizer sees (it would take a descriptor it did not see
// made for an earlier one of the same number).
InputFile::InputFile(const QString& path) : path_(path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    size_ = qint64(status.st_size);
    lastModified_ = qint64(status.st_mtime);
}

InputFile::~InputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

qint64 InputFile::readAt(qint64 offset, char* into, qint64 length) const {
    if (!isOpen() || offset < 0 || length < 0) return -1;
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(descriptor_, into + done, std::size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

std::FILE* InputFile::openStream() const {
    if (!isOpen()) return nullptr;
    // A second descriptor of the same open file, closed on exec like the first.
    const int descriptor = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (!stream) {
        ::close(descriptor);
        return nullptr;
    }
    // The descriptors share a position, which the last stream left where it stopped.
    std::rewind(stream);
    return stream;
}

}  // namespace drennic
