#include "support/TestEnvironment.h"

#include <QOperatingSystemVersion>

namespace drennic::testing {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) before_ = qgetenv(name);
    Set(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { Set(name_, before_); }

void ScopedEnvironmentVariable::Set(const char* name, const std::optional<QByteArray>& value) {
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

bool RunsOnWindows() { return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows; }

QString SourceDir() { return qEnvironmentVariable("DRENNIC_SOURCE_DIR"); }

}  // namespace drennic::testing
