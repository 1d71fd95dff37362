#pragma once

#include "core/Failure.h"

#include <system_error>

namespace drennic {

// Error numbers of file-system failures that callers tell apart.
enum FileSystemError : int {
    kErrorFileNotFound = 53,
    kErrorPermissionDenied = 70,
    kErrorPathNotFound = 76,
    kErrorOther = 75,  // path/file access error
};

// A failure of the file system with its error number.
class FileSystemFailure : public Failure {
public:
    FileSystemFailure(int number, const QString& description)
        : Failure(
              number == kErrorFileNotFound || number == kErrorPathNotFound ? FailureKind::NotFound : FailureKind::Other,
              description),
          number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

// The failure for a platform error met while working on something that should be there:
// permission errors become 70, missing paths `missingNumber` (53 for files, 76 for folders).
FileSystemFailure FailureFor(const std::error_code& error, int missingNumber);

// The standard description of an error number.
QString ErrorDescription(int number);

}  // namespace drennic
