#include "core/InputFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace drennic {

namespace {

HANDLE FileHandle(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

// A descriptor of a second handle of the open file, not inherited by started processes; -1 when
// none can be made.
int NonInheritedCopy(int descriptor) {
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), FileHandle(descriptor), ::GetCurrentProcess(), &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return -1;
    const int copied = ::_open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_RDONLY | _O_BINARY);
    if (copied < 0) ::CloseHandle(copy);
    return copied;
}

}  // namespace

// Opened through QFile, which reaches paths longer than the old limit and leaves a folder unopened;
// the file is then held by a handle of its own.
InputFile::InputFile(const QString& path) : path_(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return;
    descriptor_ = NonInheritedCopy(file.handle());
    size_ = file.size();
    lastModified_ = QFileInfo(file).lastModified().toSecsSinceEpoch();
}

InputFile::~InputFile() {
    if (descriptor_ >= 0) ::_close(descriptor_);
}

qint64 InputFile::readAt(qint64 offset, char* into, qint64 length) const {
    if (!isOpen() || offset < 0 || length < 0) return -1;
    qint64 done = 0;
    while (done < length) {
        // On a handle opened for synchronous reading, the offset of the OVERLAPPED is where it reads.
        OVERLAPPED at{};
        const qint64 from = offset + done;
        at.Offset = DWORD(from & 0xFFFFFFFF);
        at.OffsetHigh = DWORD(from >> 32);
        const DWORD wanted = DWORD(std::min<qint64>(length - done, qint64(1) << 30));
        DWORD n = 0;
        if (!::ReadFile(FileHandle(descriptor_), into + done, wanted, &n, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

std::FILE* InputFile::openStream() const {
    if (!isOpen()) return nullptr;
    const int descriptor = NonInheritedCopy(descriptor_);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = ::_fdopen(descriptor, "rb");
    if (!stream) {
        ::_close(descriptor);
        return nullptr;
    }
    // The handles share a position, which the last stream left where it stopped.
    std::rewind(stream);
    return stream;
}

}  // namespace drennic
