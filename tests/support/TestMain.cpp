#include "core/TimeZone.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test binary runs with a QApplication on the build's test platform (offscreen; windows under
// Wine) and with its settings store in a private folder, so no test reads or writes the user's real
// settings. It reads the local time zone once first, as the programs do: packages read on several
// threads then convert ZIP times without the C library reading the zone again under each.
int main(int argc, char** argv) {
    drennic::ReadLocalTimeZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", DRENNIC_TEST_PLATFORM);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
