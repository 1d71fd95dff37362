/*
 * Sets TZ only where it is unset, then calls tzset; on Windows it does nothing.
 */
#include "core/TimeZone.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace drennic {

void ReadLocalTimeZoneOnce() {
#ifndef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
#endif
}

}  // namespace drennic
