#include "core/InputFile.h"

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace drennic {

namespace {

HANDLE FileHandle(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

}  // namespace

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
    // A second handle of the same open file, not inherited by started processes.
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), FileHandle(descriptor_), ::GetCurrentProcess(), &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return nullptr;
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(copy);
        return nullptr;
    }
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
