// Telling legacy, OpenDocument and package presentations apart by content, and the format a saved
// piece takes.
#include "office/ContentSniff.h"
#include "office/OfficeFormats.h"
#include "office/OfficeSettings.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using drennic::office::OfficeFormat;
using drennic::office::Origin;
using drennic::office::PresentationContent;

// The corpus lies outside the source tree and may be absent, so callers check that the file exists
// before using it.
QString CorpusFile(const char* name) {
    return drennic::testing::SourceDir() + QStringLiteral("/../shared/corpus/files/") + QString::fromUtf8(name);
}

// Little-endian UTF-16 made by putting a zero after each byte, which is right for ASCII names
// alone. "PP40" becomes the eight bytes P 0 P 0 4 0 0 0, where the last "0" character is also
// followed by a zero byte. No terminator is added.
QByteArray Utf16(const char* name) {
    QByteArray out;
    for (const char* c = name; *c; ++c) out.append(*c).append('\0');
    return out;
}

// The 8-byte signature and 504 zeros fill a 512-byte header, so "Root Entry" starts at offset 512.
// Its 20 bytes and 12 zeros put the stream's name at 544. The header's fields stay zero and the
// names do not follow the 128-byte directory entries of a real compound file, so this suits a
// sniff by signature and names, not a reader that walks the structure.
QByteArray Compound(const char* stream) {
    return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0') + Utf16("Root Entry") +
           QByteArray(12, '\0') + Utf16(stream);
}

// A local file header for an entry stored (method 0) or deflated (8), followed by its data.
QByteArray ZipEntry(const QByteArray& name, const QByteArray& data, quint16 method = 0) {
    // The fixed part is 30 bytes: signature 4, version and flags 4, method 2, times, checksum and
    // sizes 16, name length 2, extra length 2. The name starts at offset 30, so the data of a
    // "mimetype" entry starts at 38. The checksum and sizes stay zero even when data follows.
    QByteArray header("PK\x03\x04", 4);
    header += QByteArray(4, '\0');
    // The method is stored low byte first, so 8 becomes 08 00. It is just a label here: the data
    // is appended as given and never deflated.
    header += char(method & 0xff);
    header += char(method >> 8);
    header += QByteArray(16, '\0');
    // One byte of the length is written and the high byte is zero, so names must be shorter than
    // 256 bytes.
    header += char(name.size());
    header += '\0';
    header += QByteArray(2, '\0');
    return header + name + data;
}

// The rows go from full signatures down to cut and empty input. The encrypted legacy deck holds
// both stream names, so the sign of encryption has to win over "PowerPoint Document". A zip whose
// presentation MIME type cannot be read from a stored first entry counts as a package, and so does
// the OpenDocument text. The cut "mimetype" entry keeps 34 of its 38 bytes and ends inside the
// name, so a read of the whole name would run past the data. The flat deck starts with a byte
// order mark that must not hide the XML.
TEST(ContentSniff, TellsKindsApartByContent) {
    struct Case {
        const char* name;
        QByteArray bytes;
        PresentationContent expected;
    };
    // The template row appends "-template" to this, so both the exact type and the longer one must
    // be accepted.
    const QByteArray odpMime("application/vnd.oasis.opendocument.presentation");
    const Case cases[] = {
        {"legacy deck", Compound("PowerPoint Document"), PresentationContent::LegacyPresentation},
        {"PowerPoint 4 deck", Compound("PP40"), PresentationContent::LegacyPresentation},
        {"encrypted legacy deck", Compound("PowerPoint Document") + Utf16("EncryptedSummary"),
         PresentationContent::EncryptedCompound},
        {"encrypted package", Compound("EncryptedPackage"), PresentationContent::EncryptedCompound},
        {"word document", Compound("WordDocument"), PresentationContent::OtherCompound},
        {"opendocument", ZipEntry("mimetype", odpMime), PresentationContent::OpenDocument},
        {"opendocument template", ZipEntry("mimetype", odpMime + "-template"), PresentationContent::OpenDocument},
        {"opendocument text", ZipEntry("mimetype", "application/vnd.oasis.opendocument.text"),
         PresentationContent::Package},
        {"compressed mimetype", ZipEntry("mimetype", odpMime, 8), PresentationContent::Package},
        {"package", ZipEntry("[Content_Types].xml", "<Types/>"), PresentationContent::Package},
        {"truncated zip header", QByteArray("PK\x03\x04\x14\x00", 6), PresentationContent::Package},
        {"mimetype cut short", ZipEntry("mimetype", "").left(34), PresentationContent::Package},
        {"flat opendocument",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<office:document office:mimetype=\"" + odpMime + "\">",
         PresentationContent::FlatOpenDocument},
        {"other xml", "<?xml version=\"1.0\"?><root/>", PresentationContent::Unknown},
        {"text", "hello", PresentationContent::Unknown},
        {"empty", QByteArray(), PresentationContent::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drennic::office::SniffPresentationContent(c.bytes), c.expected);
    }
}

// Real files of the corpus, whatever their names say.
TEST(ContentSniff, KnowsTheCorpusFiles) {
    struct Case {
        const char* file;
        PresentationContent expected;
    };
    // Two package rows carry names of other kinds, one .odp and one .ppt, so a check by extension
    // would fail them.
    const Case cases[] = {
        {"docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt", PresentationContent::LegacyPresentation},
        {"apache_poi__test-data_slideshow_cryptoapi-proc2356.ppt", PresentationContent::EncryptedCompound},
        {"apache_poi__test-data_slideshow_pp40only.ppt", PresentationContent::LegacyPresentation},
        {"docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp", PresentationContent::OpenDocument},
        {"aspose-slides_Aspose.Slides-for-.NET__Examples_Data_Presentations_Properties_doc2.odp",
         PresentationContent::Package},  // a package named .odp
        {"Unstructured-IO_unstructured__example-docs_language-docs_eng_spa_mult.ppt", PresentationContent::Package},
        {"apache_tika__tika-parsers_tika-parsers-standard_tika-parsers-standard-modules_tika-parser-miscoffice-module_"
         "src_test_resources_test-documents_testODPMacro.fodp",
         PresentationContent::FlatOpenDocument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // GTEST_SKIP returns from the test, so the first missing file ends the loop and the rows
        // after it are not tried.
        if (!QFile::exists(CorpusFile(c.file))) GTEST_SKIP() << "no shared corpus beside the repository";
        EXPECT_EQ(drennic::office::SniffPresentationFile(CorpusFile(c.file)), c.expected);
    }
}

// When the target has the input's own extension, the input's content decides: a legacy deck named
// .pptx stays PowerPoint97 and a package named .ppt gives None. When the extensions differ, the
// target's decides, so a legacy .ppt saved as .pptx gives None and a package saved as .odp gives
// OpenDocument.
TEST(OfficeFormats, PiecesKeepTheirInputsKindUnderItsOwnExtension) {
    struct Case {
        const char* target;
        Origin origin;
        OfficeFormat expected;
    };
    // An Origin is the input's content followed by its extension without the dot. For legacy input
    // the extension also picks the variant, show for "PPS" or template for "pot", in upper case as
    // well.
    const Case cases[] = {
        {"Deck-0001.ppt", {PresentationContent::LegacyPresentation, "ppt"}, OfficeFormat::PowerPoint97},
        {"Deck-0001.PPS", {PresentationContent::LegacyPresentation, "PPS"}, OfficeFormat::PowerPoint97Show},
        {"Deck-0001.pot", {PresentationContent::LegacyPresentation, "pot"}, OfficeFormat::PowerPoint97Template},
        {"Deck-0001.pptx", {PresentationContent::LegacyPresentation, "pptx"}, OfficeFormat::PowerPoint97},
        {"Deck-0001", {PresentationContent::LegacyPresentation, ""}, OfficeFormat::PowerPoint97},
        {"Deck-0001.pptx", {PresentationContent::LegacyPresentation, "ppt"}, OfficeFormat::None},  // --format pptx
        {"Deck-0001.odp", {PresentationContent::OpenDocument, "odp"}, OfficeFormat::OpenDocument},
        {"Deck-0001.otp", {PresentationContent::OpenDocument, "otp"}, OfficeFormat::OpenDocumentTemplate},
        {"Deck-0001.fodp", {PresentationContent::FlatOpenDocument, "fodp"}, OfficeFormat::FlatOpenDocument},
        {"Deck-0001.ppt", {PresentationContent::Package, "ppt"}, OfficeFormat::None},  // a package named .ppt
        {"Deck-0001.pptx", {PresentationContent::Package, "pptx"}, OfficeFormat::None},
        {"Other.ppt", {PresentationContent::Package, "pptx"}, OfficeFormat::PowerPoint97},
        {"Other.odp", {PresentationContent::Package, "pptx"}, OfficeFormat::OpenDocument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(drennic::office::SaveFormat(QString::fromUtf8(c.target), c.origin), c.expected);
    }
}

// The bound is the base plus a rate per MiB, held to the maximum. An empty file still gets the 60
// base seconds, and 2 MiB gives 60 + 2 * 30 = 120.
TEST(OfficeSettings, ConversionBoundGrowsWithTheFileUpToItsCap) {
    drennic::office::OfficeSettings settings;
    settings.baseSeconds = 60;
    settings.secondsPerMiB = 30;
    settings.maxSeconds = 300;
    EXPECT_DOUBLE_EQ(settings.ConversionBound(0), 60);
    EXPECT_DOUBLE_EQ(settings.ConversionBound(2 << 20), 120);
    EXPECT_DOUBLE_EQ(settings.ConversionBound(qint64(1) << 40), 300);
}

}  // namespace
