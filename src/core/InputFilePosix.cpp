#include "core/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace drennic {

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
