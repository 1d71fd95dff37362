#include "folders/Probes.h"

#include "folders/FileSystemFailure.h"

#include <windows.h>

namespace drennic {

int FileAttributes(const QString& path) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw FileSystemFailure(kErrorFileNotFound, ErrorDescription(kErrorFileNotFound));
    return static_cast<int>(attributes & 0xFFFF);
}

bool IsAccessibleFile(const QString& path) {
    const HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

}  // namespace drennic
