#include "office/OfficeSettings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using testing::ScopedEnvironmentVariable;

// An empty file is enough: the search asks only whether a program is there.
QString PlaceProgram(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    file.open(QIODevice::WriteOnly);
    return QDir::toNativeSeparators(file.fileName());
}

// Where LibreOffice's installer puts it, with the Python it brings, unless the environment names
// other programs.
TEST(OfficeLocations, LibreOfficeIsFoundInProgramFilesWithItsOwnPython) {
    QTemporaryDir root;
    const QString programFiles = QDir::toNativeSeparators(root.filePath(QStringLiteral("Program Files")));
    const QString program = programFiles + QStringLiteral("\\LibreOffice\\program");
    const QString soffice = PlaceProgram(program, QStringLiteral("soffice.exe"));
    const QString python = PlaceProgram(program, QStringLiteral("python.exe"));
    ScopedEnvironmentVariable files("ProgramFiles", programFiles.toUtf8());
    ScopedEnvironmentVariable wide("ProgramW6432", std::nullopt);
    ScopedEnvironmentVariable narrow("ProgramFiles(x86)", std::nullopt);
    ScopedEnvironmentVariable chosenOffice("DRENNIC_SOFFICE", std::nullopt);
    ScopedEnvironmentVariable chosenPython("DRENNIC_OFFICE_PYTHON", std::nullopt);

    office::OfficeSettings found = office::OfficeSettings::FromEnvironment();
    EXPECT_EQ(QDir::toNativeSeparators(found.soffice), soffice);
    EXPECT_EQ(QDir::toNativeSeparators(found.python), python);

    const QString other = root.filePath(QStringLiteral("Portable LibreOffice"));
    const QString otherOffice = PlaceProgram(other, QStringLiteral("soffice.exe"));
    const QString otherPython = PlaceProgram(other, QStringLiteral("python.exe"));
    ScopedEnvironmentVariable namedOffice("DRENNIC_SOFFICE", otherOffice.toUtf8());
    found = office::OfficeSettings::FromEnvironment();
    EXPECT_EQ(QDir::toNativeSeparators(found.soffice), otherOffice);
    EXPECT_EQ(QDir::toNativeSeparators(found.python), otherPython);

    ScopedEnvironmentVariable namedPython("DRENNIC_OFFICE_PYTHON", python.toUtf8());
    EXPECT_EQ(QDir::toNativeSeparators(office::OfficeSettings::FromEnvironment().python), python);
}

}  // namespace
}  // namespace drennic
