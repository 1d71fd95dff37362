#include "support/TestEnvironment.h"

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

QString SourceDir() { return qEnvironmentVariable("DRENNIC_SOURCE_DIR"); }

}  // namespace drennic::testing
