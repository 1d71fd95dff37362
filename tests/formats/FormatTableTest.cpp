// The format table's rows against the code that writes each format: a deck saved under a row's
// extension is of the row's family, with the row's main part, macros and purpose where the file
// shows them.

#include "engine/Engine.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"
#include "formats/PresentationFormats.h"
#include "office/OfficeSettings.h"
#include "sniff/Sniff.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>

namespace drennic {
namespace {

using formats::Family;
using sniff::Content;

Content ContentOf(const formats::PresentationFormat& row) {
    switch (row.family) {
    case Family::Package:
        return Content::Package;
    case Family::Binary:
        return Content::Binary;
    case Family::OpenDocument:
        break;
    }
    return row.flat ? Content::FlatOpenDocument : Content::OpenDocument;
}

// The content type [Content_Types].xml gives the package's presentation.xml.
std::string MainContentType(const QString& package) {
    const QByteArray types = fixtures::ReadPart(package, QStringLiteral("[Content_Types].xml"));
    pugi::xml_document doc;
    doc.load_buffer(types.constData(), std::size_t(types.size()));
    return doc.select_node("/*/*[local-name()='Override'][@PartName='/ppt/presentation.xml']/@ContentType")
        .attribute()
        .value();
}

// A flat OpenDocument presentation of two pages: the one kind of deck the engine writes as .fodp.
QString WriteFlatDeck(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" office:version=\"1.3\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.presentation\"><office:body>"
        "<office:presentation><draw:page draw:name=\"A\"/><draw:page draw:name=\"B\"/></office:presentation>"
        "</office:body></office:document>\n");
    return path;
}

// Package rows are written by the engine, the others through LibreOffice (a flat file is the
// engine's own when its source is one).
TEST(FormatTable, ADeckSavedUnderEachExtensionIsOfThatFamily) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString package = dir.filePath(QStringLiteral("Deck.pptm"));
    fixtures::DeckSpec spec = fixtures::PlainDeck(2);
    spec.macros = true;
    fixtures::BuildDeck(spec, package);
    const QString flat = WriteFlatDeck(dir.filePath(QStringLiteral("Flat.fodp")));
    const bool office = !office::OfficeSettings::FromEnvironment().soffice.isEmpty();
    auto automation = engine::MakeEngineAutomation();
    for (const formats::PresentationFormat& row : formats::kPresentationFormats) {
        SCOPED_TRACE(row.extension);
        const bool throughOffice = row.family != Family::Package && !row.flat;
        if (throughOffice && !office) continue;
        const QString target = dir.filePath(QStringLiteral("Out.") + QLatin1String(row.extension));
        auto app = automation->CreateObject(QString::fromLatin1(model::kPresentationClass));
        app->Presentations()->Open(row.flat ? flat : package)->SaveAs(target);
        app->Quit();
        const sniff::Sniffed sniffed = sniff::SniffFile(target);
        EXPECT_EQ(sniffed.content, ContentOf(row));
        // The content names its own row, but for the binary rows: those hold the same content.
        EXPECT_EQ(sniffed.format, row.family == Family::Binary ? nullptr : &row);
        if (row.family == Family::Package) {
            const std::string type = MainContentType(target);
            EXPECT_EQ(type, row.mainContentType);
            // The type names the purpose and the macros, as the row does.
            const char* const purposeWords[] = {".presentation.", ".slideshow.", ".template."};
            EXPECT_NE(type.find(purposeWords[int(row.purpose)]), std::string::npos) << type;
            EXPECT_EQ(type.find("macroEnabled") != std::string::npos, row.macroEnabled) << type;
            EXPECT_EQ(!fixtures::ReadPart(target, QStringLiteral("ppt/vbaProject.bin")).isEmpty(), row.macroEnabled);
            EXPECT_TRUE(fixtures::CheckPackage(target).problems.isEmpty());
        } else if (row.family == Family::OpenDocument && !row.flat) {
            EXPECT_EQ(fixtures::ReadPart(target, QStringLiteral("mimetype")).endsWith("-template"),
                      row.purpose == formats::Purpose::Template);
        }
    }
    automation->EndJob();
}

}  // namespace
}  // namespace drennic
