// Telling a file's kind of presentation, the route that opens it first and the format its content
// names, by content alone: from memory and from a file under any name.
#include "sniff/Sniff.h"

#include "fixtures/CompoundBuilder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <ostream>
#include <zip.h>

namespace drennic::sniff {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Sniffed. A failed comparison then shows the enum values as numbers and the format's extension,
// or "none" for a null format.
void PrintTo(const Sniffed& sniffed, std::ostream* out) {
    *out << "{content " << int(sniffed.content) << ", route " << int(sniffed.route) << ", format "
         << (sniffed.format ? sniffed.format->extension : "none") << "}";
}

}  // namespace drennic::sniff

namespace drennic {
namespace {

using fixtures::BuildCompoundFile;
using sniff::Content;
using sniff::Route;
using sniff::Sniffed;

// The type of a presentation document; the template case appends "-template" to it.
const QByteArray kOdpMime("application/vnd.oasis.opendocument.presentation");

// Sniffed holds its format as a pointer, so this takes the address of the entry that FormatNamed
// refers to.
const formats::PresentationFormat* Row(const char* extension) { return &formats::FormatNamed(extension); }

// An entry is stored as it is unless the flag is set, so its bytes can be found unchanged in the
// archive.
struct ZipEntry {
    const char* name;
    QByteArray data;
    bool deflated = false;
};

// A ZIP of these entries in their order, written by libzip.
QByteArray ZipOf(const std::vector<ZipEntry>& entries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.zip"));
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    for (const ZipEntry& entry : entries) {
        // With a last argument of 0 libzip neither copies nor frees the buffer. The entries must
        // therefore stay alive and unchanged until zip_close, which is when their data is read.
        zip_source_t* source = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name, source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The archive is written to disk only here, so the file can't be read back any earlier.
    zip_close(archive);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A minimal content type list with one override, for the presentation part. The main type is the
// one piece that varies, so it alone tells one package format from another.
QByteArray ContentTypes(const char* mainType) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                      "relationships+xml\"/><Override PartName=\"/ppt/presentation.xml\" ContentType=\"") +
           mainType + "\"/></Types>";
}

// The extension chooses just the main content type: Package("ppsm") and Package("pptx") have the
// same entries and differ in that one string.
QByteArray Package(const char* extension) {
    return ZipOf({{"[Content_Types].xml", ContentTypes(Row(extension)->mainContentType), true},
                  {"ppt/presentation.xml", "<p:presentation/>", true}});
}

// The mimetype entry comes first and is stored by default, as OpenDocument packages have it, which
// puts the type in plain bytes near the start of the file. The flag compresses it, so that reading
// it takes real unpacking.
QByteArray OpenDocument(const QByteArray& mimetype, bool deflated = false) {
    return ZipOf({{"mimetype", mimetype, deflated}, {"content.xml", "<office:document-content/>", true}});
}

// One XML document in place of a ZIP, with the type given as an attribute of the root element.
QByteArray FlatDocument(const QByteArray& mimetype) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "office:version=\"1.3\" office:mimetype=\"" +
           mimetype + "\"><office:body><office:presentation/></office:body></office:document>\n";
}

// The stream contents are filler, so a file built here can be recognised by its stream names but
// not by any records inside them.
QByteArray BinaryDeck() {
    return BuildCompoundFile({{"Current User", QByteArray(32, '\1')}, {"PowerPoint Document", QByteArray(64, '\2')}});
}

// A short write fails the check just as a failed open does. The failure is recorded and the test
// goes on.
QByteArray WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    return bytes;
}

struct Case {
    const char* what;
    const char* fileName;  // the content decides, whatever the name says
    QByteArray bytes;
    Sniffed expected;
};

std::vector<Case> Cases() {
    const QByteArray binaryDeck = BinaryDeck();
    const QByteArray package = Package("pptx");
    const QByteArray odp = OpenDocument(kOdpMime);
    const Sniffed binary{Content::Binary, Route::Binary};
    const Sniffed older{Content::Binary, Route::LibreOffice, nullptr, QStringLiteral("it is a PowerPoint 4 deck")};
    const Sniffed encrypted{Content::EncryptedCompound, Route::Package};
    const Sniffed otherCompound{Content::OtherCompound, Route::LibreOffice};
    const Sniffed damagedZip{Content::Package, Route::Package};
    const Sniffed flat{Content::FlatOpenDocument, Route::OpenDocument, Row("fodp")};
    return {
        {"binary deck", "Deck.ppt", binaryDeck, binary},
        {"binary deck named as a package", "Deck.pptx", binaryDeck, binary},
        {"stream name in another case", "Deck.pps",
         BuildCompoundFile({{"Current User", "x"}, {"POWERPOINT DOCUMENT", "x"}}), binary},
        {"PowerPoint 4 deck", "Old.ppt", BuildCompoundFile({{"PP40", QByteArray(64, '\3')}}), older},
        {"PowerPoint 95 and 97 in one file", "Dual.ppt",
         BuildCompoundFile({{"PowerPoint Document", "95"}, {"PP97_DUALSTORAGE/PowerPoint Document", "97"},
                            {"PP97_DUALSTORAGE/Current User", "x"}}),
         binary},
        {"encrypted package", "Secret.pptx",
         BuildCompoundFile({{"EncryptionInfo", QByteArray(16, '\4')}, {"EncryptedPackage", QByteArray(64, '\5')}}),
         encrypted},
        {"encrypted binary deck", "Secret.ppt",
         BuildCompoundFile({{"Current User", "x"}, {"PowerPoint Document", "x"}, {"EncryptedSummary", "x"}}),
         encrypted},
        {"word document named as a deck", "Letter.ppt", BuildCompoundFile({{"WordDocument", QByteArray(64, '\6')}}),
         otherCompound},
        {"compound file of its root storage alone", "Empty.ppt", BuildCompoundFile({}), otherCompound},
        {"compound file cut short", "Cut.ppt", binaryDeck.first(binaryDeck.size() / 2), otherCompound},
        {"compound signature alone", "Cut.ppt", binaryDeck.first(8), otherCompound},
        {"package", "Deck.pptx", package, {Content::Package, Route::Package, Row("pptx")}},
        {"package named as an OpenDocument file", "Deck.odp", package, {Content::Package, Route::Package, Row("pptx")}},
        {"macro-enabled show", "Show.ppsm", Package("ppsm"), {Content::Package, Route::Package, Row("ppsm")}},
        {"template named as a presentation", "Deck.pptx", Package("potx"),
         {Content::Package, Route::Package, Row("potx")}},
        {"package naming no presentation", "Text.pptx",
         ZipOf({{"[Content_Types].xml",
                 ContentTypes("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")}}),
         damagedZip},
        {"ZIP of neither kind", "Deck.pptx", ZipOf({{"readme.txt", "hello"}}), damagedZip},
        {"package cut short", "Deck.pptx", package.first(package.size() / 2), damagedZip},
        {"ZIP header cut short", "Deck.pptx", QByteArray("PK\x03\x04\x14\x00", 6), damagedZip},
        {"OpenDocument presentation named as a package", "Talk.pptx", odp,
         {Content::OpenDocument, Route::OpenDocument, Row("odp")}},
        {"OpenDocument with its mimetype deflated", "Talk.odp", OpenDocument(kOdpMime, true),
         {Content::OpenDocument, Route::OpenDocument, Row("odp")}},
        {"OpenDocument template", "Talk.otp", OpenDocument(kOdpMime + "-template"),
         {Content::OpenDocument, Route::OpenDocument, Row("otp")}},
        {"OpenDocument text", "Talk.odp", OpenDocument("application/vnd.oasis.opendocument.text"), damagedZip},
        {"OpenDocument cut short", "Talk.odp", odp.first(odp.size() / 2), damagedZip},
        {"flat OpenDocument named as XML", "Talk.xml", "\xEF\xBB\xBF" + FlatDocument(kOdpMime), flat},
        {"flat OpenDocument without its namespace declared", "Talk.fodp",
         "<?xml version=\"1.0\"?>\n<office:document office:mimetype=\"" + kOdpMime + "\">", flat},
        {"flat OpenDocument text", "Talk.fodp", FlatDocument("application/vnd.oasis.opendocument.text"), {}},
        {"other XML", "Deck.pptx", "<?xml version=\"1.0\"?><root/>", {}},
        {"text", "Deck.ppt", "hello", {}},
        {"empty file", "Deck.pptx", QByteArray(), {}},
    };
}

TEST(Sniff, TellsFilesApartByContentInMemoryAndOnDisk) {
    QTemporaryDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sniff::SniffBytes(c.bytes), c.expected);
        // Several rows share a name such as Deck.pptx. Opening for writing truncates, so each row
        // replaces the file of the one before.
        const QString path = dir.filePath(QString::fromUtf8(c.fileName));
        WriteFile(path, c.bytes);
        EXPECT_EQ(sniff::SniffFile(path), c.expected);
    }
}

TEST(Sniff, AFileThatCannotBeReadIsUnknown) {
    QTemporaryDir dir;
    EXPECT_EQ(sniff::SniffFile(dir.filePath(QStringLiteral("missing.pptx"))), Sniffed{});
    // A folder exists but can't be opened as a file, and it has to give the same answer as a
    // missing path.
    EXPECT_EQ(sniff::SniffFile(dir.path()), Sniffed{});
}

// Bytes this process has read from files so far; -1 where the system does not count them.
qint64 BytesRead() {
    // The rchar counter covers the bytes handed over by read calls, including those served from
    // the page cache. A file that was written a moment ago is therefore still counted in full when
    // it is read.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("rchar: (\\d+)")).match(io.readAll());
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// A large file is sniffed from its directory or its start: reading it whole would cost as much as
// opening it.
TEST(Sniff, ReadsLittleOfALargeFile) {
    if (BytesRead() < 0) GTEST_SKIP() << "the system does not count the bytes a process reads";
    const QByteArray filler(4 << 20, 'x');
    struct Large {
        const char* fileName;
        QByteArray bytes;
        Content content;
    };
    const Large files[] = {
        {"Binary.ppt", BuildCompoundFile({{"Current User", "x"}, {"PowerPoint Document", filler}}),
         Content::Binary},
        {"Other.ppt", BuildCompoundFile({{"WordDocument", filler}}), Content::OtherCompound},
        {"Talk.odp", ZipOf({{"mimetype", kOdpMime}, {"content.xml", filler}}), Content::OpenDocument},
        {"Deck.pptx", ZipOf({{"[Content_Types].xml", ContentTypes(Row("pptx")->mainContentType)}, {"big", filler}}),
         Content::Package},
        {"Talk.fodp", FlatDocument(kOdpMime).replace("<office:body>", "<office:body>" + filler),
         Content::FlatOpenDocument},
    };
    QTemporaryDir dir;
    for (const Large& file : files) {
        SCOPED_TRACE(file.fileName);
        const QString path = dir.filePath(QString::fromUtf8(file.fileName));
        WriteFile(path, file.bytes);
        const qint64 before = BytesRead();
        EXPECT_EQ(sniff::SniffFile(path).content, file.content);
        EXPECT_LT(BytesRead() - before, qint64(1) << 20);
    }
}

QString CorpusFolder() { return testing::SourceDir() + QStringLiteral("/../shared/corpus"); }

// Real files, whatever their names say.
TEST(Sniff, KnowsTheCorpusFiles) {
    struct CorpusCase {
        const char* file;
        Sniffed expected;
    };
    const CorpusCase cases[] = {
        {"docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt",
         {Content::Binary, Route::Binary}},
        {"apache_poi__test-data_slideshow_cryptoapi-proc2356.ppt", {Content::EncryptedCompound, Route::Package}},
        {"apache_poi__test-data_slideshow_pp40only.ppt",
         {Content::Binary, Route::LibreOffice, nullptr, QStringLiteral("it is a PowerPoint 4 deck")}},
        {"docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp",
         {Content::OpenDocument, Route::OpenDocument, Row("odp")}},
        {"aspose-slides_Aspose.Slides-for-.NET__Examples_Data_Presentations_Properties_doc2.odp",
         {Content::Package, Route::Package, Row("pptx")}},
        {"Unstructured-IO_unstructured__example-docs_language-docs_eng_spa_mult.ppt",
         {Content::Package, Route::Package, Row("pptx")}},
        {"apache_tika__tika-parsers_tika-parsers-standard_tika-parsers-standard-modules_tika-parser-miscoffice-module_"
         "src_test_resources_test-documents_testODPMacro.fodp",
         {Content::FlatOpenDocument, Route::OpenDocument, Row("fodp")}},
        {"synthetic__zero-byte.pptx", {}},
    };
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = CorpusFolder() + QStringLiteral("/files/") + QString::fromUtf8(c.file);
        if (!QFile::exists(path)) GTEST_SKIP() << "no shared corpus beside the repository";
        EXPECT_EQ(sniff::SniffFile(path), c.expected);
    }
}

// The content each file's manifest status names; the corrupt files may sniff as anything.
TEST(Sniff, AgreesWithTheCorpusManifest) {
    QFile manifest(CorpusFolder() + QStringLiteral("/manifest.tsv"));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) GTEST_SKIP() << "no shared corpus beside the repository";
    QTextStream lines(&manifest);
    const QStringList header = lines.readLine().split(u'\t');
    const qsizetype fileColumn = header.indexOf(QStringLiteral("file"));
    const qsizetype statusColumn = header.indexOf(QStringLiteral("status"));
    ASSERT_GE(fileColumn, 0);
    ASSERT_GE(statusColumn, 0);
    while (!lines.atEnd()) {
        const QStringList row = lines.readLine().split(u'\t');
        if (row.size() <= std::max(fileColumn, statusColumn)) continue;
        const QString& status = row[statusColumn];
        SCOPED_TRACE(row[fileColumn].toStdString() + " (" + status.toStdString() + ")");
        const Sniffed sniffed = sniff::SniffFile(CorpusFolder() + QStringLiteral("/files/") + row[fileColumn]);
        if (status == QLatin1String("ok")) {
            EXPECT_EQ(sniffed.content, Content::Package);
            EXPECT_TRUE(sniffed.format && sniffed.format->family == formats::Family::Package);
        } else if (status == QLatin1String("legacy-ppt")) {
            EXPECT_EQ(sniffed.content, Content::Binary);
        } else if (status == QLatin1String("odp")) {
            EXPECT_EQ(sniffed.route, Route::OpenDocument);
        } else if (status == QLatin1String("encrypted")) {
            EXPECT_EQ(sniffed.content, Content::EncryptedCompound);
        } else if (status == QLatin1String("empty")) {
            EXPECT_EQ(sniffed, Sniffed{});
        }
    }
}

}  // namespace
}  // namespace drennic
