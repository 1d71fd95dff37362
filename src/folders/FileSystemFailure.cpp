#include "folders/FileSystemFailure.h"

namespace drennic {

QString ErrorDescription(int number) {
    switch (number) {
    case kErrorFileNotFound:
        return QStringLiteral("File not found");
    case kErrorPermissionDenied:
        return QStringLiteral("Permission denied");
    case kErrorPathNotFound:
        return QStringLiteral("Path not found");
    default:
        return QStringLiteral("Path/File access error");
    }
}

FileSystemFailure FailureFor(const std::error_code& error, int missingNumber) {
    int number = kErrorOther;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        number = kErrorPermissionDenied;
    else if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        number = missingNumber;
    return FileSystemFailure(number, ErrorDescription(number));
}

}  // namespace drennic
