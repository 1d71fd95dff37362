// The format a saved piece takes, the bound on a conversion and what is said without LibreOffice:
// no LibreOffice needed.
#include "office/OfficeConverter.h"
#include "office/OfficeFormats.h"
#include "office/OfficeSettings.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using drennic::office::OfficeFormat;
using drennic::office::Origin;
using drennic::sniff::Content;

TEST(OfficeFormats, PiecesKeepTheirInputsKindUnderItsOwnExtension) {
    struct Case {
        const char* target;
        Origin origin;
        OfficeFormat expected;
    };
    const Case cases[] = {
        {"Deck-0001.ppt", {Content::Binary, "ppt"}, OfficeFormat::PowerPoint97},
        {"Deck-0001.PPS", {Content::Binary, "PPS"}, OfficeFormat::PowerPoint97Show},
        {"Deck-0001.pot", {Content::Binary, "pot"}, OfficeFormat::PowerPoint97Template},
        {"Deck-0001.pptx", {Content::Binary, "pptx"}, OfficeFormat::PowerPoint97},
        {"Deck-0001", {Content::Binary, ""}, OfficeFormat::PowerPoint97},
        {"Deck-0001.pptx", {Content::Binary, "ppt"}, OfficeFormat::None},  // --format pptx
        {"Deck-0001.odp", {Content::OpenDocument, "odp"}, OfficeFormat::OpenDocument},
        {"Deck-0001.otp", {Content::OpenDocument, "otp"}, OfficeFormat::OpenDocumentTemplate},
        {"Deck-0001.fodp", {Content::FlatOpenDocument, "fodp"}, OfficeFormat::FlatOpenDocument},
        {"Deck-0001.ppt", {Content::Package, "ppt"}, OfficeFormat::None},  // a package named .ppt
        {"Deck-0001.pptx", {Content::Package, "pptx"}, OfficeFormat::None},
        {"Other.ppt", {Content::Package, "pptx"}, OfficeFormat::PowerPoint97},
        {"Other.odp", {Content::Package, "pptx"}, OfficeFormat::OpenDocument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(drennic::office::SaveFormat(QString::fromUtf8(c.target), c.origin), c.expected);
    }
}

TEST(OfficeSettings, ConversionBoundGrowsWithTheFileUpToItsCap) {
    drennic::office::OfficeSettings settings;
    settings.baseSeconds = 60;
    settings.secondsPerMiB = 30;
    settings.maxSeconds = 300;
    EXPECT_DOUBLE_EQ(settings.ConversionBound(0), 60);
    EXPECT_DOUBLE_EQ(settings.ConversionBound(2 << 20), 120);
    EXPECT_DOUBLE_EQ(settings.ConversionBound(qint64(1) << 40), 300);
}

// Without LibreOffice the message says how this platform's users get it: Debian's package; on
// Windows its site, the folders soffice.exe is looked for in (under Program Files, wherever that
// is) and the variable that names another.
TEST(MissingOffice, SaysHowThePlatformGetsIt) {
    const drennic::testing::ScopedEnvironmentVariable programFiles("ProgramFiles", QByteArray("D:\\Apps"));
    const QString opening = drennic::office::MissingOfficeMessage(QStringLiteral(".ppt"), QStringLiteral("open"));
    const QString saving = drennic::office::MissingOfficeMessage(QStringLiteral(".odp"), QStringLiteral("save"));
    EXPECT_TRUE(opening.startsWith(QStringLiteral("LibreOffice is needed to open .ppt files: install ")))
        << opening.toStdString();
    EXPECT_TRUE(opening.endsWith(QStringLiteral(", or save the presentation as .pptx"))) << opening.toStdString();
    EXPECT_TRUE(saving.startsWith(QStringLiteral("LibreOffice is needed to save .odp files: install ")))
        << saving.toStdString();
    const bool windows = drennic::testing::RunsOnWindows();
    const QStringList said = windows ? QStringList{QStringLiteral("www.libreoffice.org"),
                                                   QStringLiteral("D:\\Apps\\LibreOffice\\program"),
                                                   QStringLiteral("DRENNIC_SOFFICE")}
                                     : QStringList{QStringLiteral("(Debian: libreoffice-impress)")};
    for (const QString& message : {opening, saving}) {
        for (const QString& words : said) EXPECT_TRUE(message.contains(words)) << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("Debian")), !windows) << message.toStdString();
    }
}

}  // namespace
