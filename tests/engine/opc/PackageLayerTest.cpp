// The package layer on its own: part names in their normal form, content types, relationships,
// and a package read and written without knowing what its parts mean.

#include "core/Failure.h"
#include "engine/opc/ContentTypes.h"
#include "engine/opc/PackageReader.h"
#include "engine/opc/PackageWriter.h"
#include "engine/opc/PartName.h"
#include "engine/opc/Relationships.h"
#include "engine/opc/Zip.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace drennic::engine::opc {
namespace {

using testing::ScopedEnvironmentVariable;

// Times given to written entries, at even seconds (ZIP keeps times in 2-second steps).
const std::time_t kWrittenAt = std::time_t(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)).toSecsSinceEpoch());
const std::time_t kCopiedAt = std::time_t(QDateTime(QDate(2011, 12, 13), QTime(14, 15, 16)).toSecsSinceEpoch());

struct NameCase {
    const char* written;  // a ZIP entry name or a content-type part name
    const char* normal;
    const char* encoded;  // the normal form written back
};

TEST(PartNames, EntryAndContentTypeNamesComeToOneNormalFormAndBack) {
    for (const NameCase& c : {
             NameCase{"ppt/slides/slide1.xml", "ppt/slides/slide1.xml", "ppt/slides/slide1.xml"},
             NameCase{"/ppt/slides/slide1.xml", "ppt/slides/slide1.xml", "ppt/slides/slide1.xml"},
             NameCase{"ppt/media/image%201.png", "ppt/media/image 1.png", "ppt/media/image%201.png"},
             NameCase{"/ppt/media/image%201.png", "ppt/media/image 1.png", "ppt/media/image%201.png"},
             NameCase{"ppt/media/caf%C3%A9.png", "ppt/media/caf\u00e9.png", "ppt/media/caf%C3%A9.png"},
             NameCase{"ppt/media/caf%c3%a9.png", "ppt/media/caf\u00e9.png", "ppt/media/caf%C3%A9.png"},
             NameCase{"ppt/media/100%25.png", "ppt/media/100%.png", "ppt/media/100%25.png"},
             NameCase{"ppt/embeddings/a(1)_b-c~d.bin", "ppt/embeddings/a(1)_b-c~d.bin",
                      "ppt/embeddings/a(1)_b-c~d.bin"},
         }) {
        SCOPED_TRACE(c.written);
        const QString normal = PartNameFromUri(QString::fromUtf8(c.written));
        EXPECT_EQ(normal, QString::fromUtf8(c.normal));
        EXPECT_EQ(PartNameToUri(normal), QString::fromUtf8(c.encoded));
    }
}

TEST(PartNames, NamesCompareWithoutRegardToCase) {
    EXPECT_EQ(PartKey(QStringLiteral("PPT/Slides/Slide1.XML")), PartKey(QStringLiteral("ppt/slides/slide1.xml")));
    EXPECT_EQ(PartKey(PartNameFromUri(QStringLiteral("ppt/media/CAF%C3%89.png"))),
              PartKey(PartNameFromUri(QStringLiteral("ppt/media/caf%c3%a9.PNG"))));
    EXPECT_NE(PartKey(QStringLiteral("ppt/slides/slide1.xml")), PartKey(QStringLiteral("ppt/slides/slide11.xml")));
}

struct TargetCase {
    const char* source;
    const char* target;
    const char* part;
    bool aboveRoot;
};

TEST(PartNames, TargetsResolveByTheUriRules) {
    for (const TargetCase& c : {
             TargetCase{"ppt/slides/slide1.xml", "../media/image1.png", "ppt/media/image1.png", false},
             TargetCase{"ppt/slides/slide1.xml", "slide2.xml", "ppt/slides/slide2.xml", false},
             TargetCase{"ppt/slides/slide1.xml", "./slide2.xml", "ppt/slides/slide2.xml", false},
             TargetCase{"ppt/slides/slide1.xml", ".././slides/./slide2.xml", "ppt/slides/slide2.xml", false},
             TargetCase{"ppt/slides/slide1.xml", "/ppt/media/image1.png", "ppt/media/image1.png", false},
             TargetCase{"ppt/slides/slide1.xml", "../media/image%201.png", "ppt/media/image 1.png", false},
             TargetCase{"ppt/slides/slide1.xml", "../media/%C3%A9t%C3%A9.png", "ppt/media/\u00e9t\u00e9.png", false},
             TargetCase{"ppt/slides/slide1.xml", "slide2.xml#anchor", "ppt/slides/slide2.xml", false},
             TargetCase{"", "ppt/presentation.xml", "ppt/presentation.xml", false},
             TargetCase{"", "../customXml/item1.xml", "customXml/item1.xml", true},
             TargetCase{"ppt/slides/slide1.xml", "../../../outside.png", "outside.png", true},
             TargetCase{"ppt/presentation.xml", "../../docProps/app.xml", "docProps/app.xml", true},
         }) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        EXPECT_EQ(ResolvePartName(QString::fromUtf8(c.source), QString::fromUtf8(c.target)), QString::fromUtf8(c.part));
        EXPECT_EQ(ClimbsAboveRoot(QString::fromUtf8(c.source), QString::fromUtf8(c.target)), c.aboveRoot);
    }
}

TEST(PartNames, RelativeTargetsAreEncodedAndResolveBack) {
    for (const auto& [source, part] : std::vector<std::pair<QString, QString>>{
             {"ppt/slides/slide1.xml", "ppt/media/image 1.png"},
             {"ppt/slides/slide1.xml", "ppt/slides/slide2.xml"},
             {"", "customXml/item1.xml"},
             {"ppt/pages/slide1.xml", "ppt/slideLayouts/slideLayout1.xml"},
         }) {
        const QString target = RelativeTarget(source, part);
        EXPECT_FALSE(target.contains(QLatin1Char(' '))) << target.toStdString();
        EXPECT_EQ(ResolvePartName(source, target), part) << target.toStdString();
    }
}

pugi::xml_document Parse(const char* xml) {
    pugi::xml_document doc;
    doc.load_string(xml);
    return doc;
}

TEST(ContentTypes, OverridesByNameThenDefaultsByExtension) {
    const auto doc = Parse(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"PNG\" ContentType=\"image/png\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/>"
        "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"main\"/>"
        "<Override PartName=\"/ppt/media/image%201.emf\" ContentType=\"image/x-emf\"/></Types>");
    const ContentTypes types = ContentTypes::Read(doc);
    struct Case {
        const char* part;
        const char* type;
        bool override;
    };
    for (const Case& c :
         {Case{"ppt/presentation.xml", "main", true}, Case{"PPT/Presentation.XML", "main", true},
          Case{"ppt/media/image 1.emf", "image/x-emf", true}, Case{"ppt/slides/slide1.xml", "application/xml", false},
          Case{"ppt/media/a.Png", "image/png", false}, Case{"ppt/media/a.gif", "", false}}) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(types.typeOf(QString::fromUtf8(c.part)), QString::fromUtf8(c.type));
        EXPECT_EQ(types.isOverride(QString::fromUtf8(c.part)), c.override);
    }
}

TEST(ContentTypes, ImagesGetTheirRegisteredTypes) {
    for (const auto& [extension, type] : std::vector<std::pair<QString, QString>>{{"png", "image/png"},
                                                                                  {"jpg", "image/jpeg"},
                                                                                  {"JPEG", "image/jpeg"},
                                                                                  {"emf", "image/x-emf"},
                                                                                  {"wmf", "image/x-wmf"},
                                                                                  {"svg", "image/svg+xml"},
                                                                                  {"tif", "image/tiff"},
                                                                                  {"bin", ""}})
        EXPECT_EQ(ImageContentType(extension), type) << extension.toStdString();
}

TEST(Relationships, TargetsResolveAndNewIdsAreFree) {
    const auto doc = Parse(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
        "Target=\"../slideLayouts/slideLayout1.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/image\" "
        "Target=\"../media/image%201.png\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
        "Target=\"https://example.com/a%20b\" TargetMode=\"External\"/></Relationships>");
    const Relationships rels = ParseRelationships(doc, QStringLiteral("ppt/pages/slide1.xml"));
    ASSERT_EQ(rels.size(), 3u);
    EXPECT_EQ(rels[0].part, QStringLiteral("ppt/slideLayouts/slideLayout1.xml"));
    EXPECT_EQ(rels[1].part, QStringLiteral("ppt/media/image 1.png"));
    EXPECT_TRUE(IsType(rels[1], RelationshipType::Image));  // strict and transitional types match by their last segment
    EXPECT_TRUE(rels[2].external);
    EXPECT_TRUE(rels[2].part.isEmpty());
    EXPECT_EQ(FindByType(rels, RelationshipType::SlideLayout)->id, QStringLiteral("rId1"));
    EXPECT_EQ(NewRelationshipId(rels), QStringLiteral("rId4"));
    EXPECT_EQ(RelsPartName(QStringLiteral("ppt/pages/slide1.xml")), QStringLiteral("ppt/pages/_rels/slide1.xml.rels"));
    EXPECT_EQ(RelsPartName(QString()), QStringLiteral("_rels/.rels"));
    // Written back and read again, the same relationships.
    const QByteArray bytes = RelationshipsPartBytes(rels);
    pugi::xml_document again;
    again.load_buffer(bytes.constData(), size_t(bytes.size()));
    const Relationships reread = ParseRelationships(again, QStringLiteral("ppt/pages/slide1.xml"));
    ASSERT_EQ(reread.size(), rels.size());
    for (std::size_t i = 0; i < rels.size(); ++i) {
        EXPECT_EQ(reread[i].id, rels[i].id);
        EXPECT_EQ(reread[i].target, rels[i].target);
        EXPECT_EQ(reread[i].external, rels[i].external);
    }
}

// Every named type matches under both of its names and under no other type's name; strict renamed
// extended-properties, whose strict name is left unmatched (the transitional segment decides).
TEST(Relationships, TypesMatchUnderTheirTransitionalAndStrictNames) {
    const auto relOfType = [](std::string_view name) {
        Relationship rel;
        rel.type = QString::fromLatin1(name.data(), qsizetype(name.size()));
        return rel;
    };
    for (const RelationshipTypeNames& names : kRelationshipTypes) {
        EXPECT_EQ(TypeName(names.type), relOfType(names.transitional).type);
        for (const RelationshipTypeNames& other : kRelationshipTypes) {
            const bool same = other.type == names.type;
            EXPECT_EQ(IsType(relOfType(names.transitional), other.type), same) << names.transitional;
            if (names.type != RelationshipType::ExtendedProperties) {
                EXPECT_EQ(IsType(relOfType(names.strict), other.type), same) << names.strict;
            }
        }
    }
    EXPECT_FALSE(IsType(relOfType(kRelationshipTypes[int(RelationshipType::ExtendedProperties)].strict),
                        RelationshipType::ExtendedProperties));
    // A new relationship takes the vocabulary of the one it is made beside.
    const Relationship strictLayout = relOfType(kRelationshipTypes[int(RelationshipType::SlideLayout)].strict);
    EXPECT_EQ(TypeNameLike(strictLayout, RelationshipType::Image),
              QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships/image"));
    EXPECT_EQ(TypeNameLike(std::nullopt, RelationshipType::Image), TypeName(RelationshipType::Image));
}

// A package read and written back whole, every part copied raw: a valid package with the same
// parts, also where its entries are stored under percent-encoded names.
TEST(PackageReaderAndWriter, APackageCopiedWholeIsTheSamePackage) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Source.pptx"));
    fixtures::DeckSpec spec = fixtures::FeatureDeck();
    spec.encodedPictureNames = true;
    fixtures::BuildDeck(spec, source);
    PackageReader reader(source, QStringLiteral("Source.pptx"), kMaxPartBytes);
    EXPECT_TRUE(reader.hasPart(QStringLiteral("ppt/media/picture 3.png")));
    EXPECT_TRUE(reader.hasPart(QStringLiteral("PPT/MEDIA/Picture 3.PNG")));
    EXPECT_EQ(reader.contentTypes().typeOf(QStringLiteral("ppt/media/picture 3.png")), QStringLiteral("image/png"));
    EXPECT_EQ(FindById(reader.relationships(QStringLiteral("ppt/slides/slide3.xml")), QStringLiteral("rIdPic"))->part,
              QStringLiteral("ppt/media/picture 3.png"));

    PackageWriter writer(reader);
    for (const ZipEntry& entry : reader.zip().entries()) {
        if (entry.part == QLatin1String(kContentTypesPart)) continue;
        PartToWrite part;
        part.name = entry.part;
        part.contentType = reader.contentTypes().typeOf(entry.part);
        part.override = reader.contentTypes().isOverride(entry.part);
        part.copiedFrom = &entry;
        part.order = entry.index;
        writer.add(part);
    }
    const QString copy = dir.filePath(QStringLiteral("Copy.pptx"));
    writer.save(copy, source);
    EXPECT_TRUE(fixtures::CheckPackage(copy).problems.isEmpty())
        << fixtures::CheckPackage(copy).problems.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(fixtures::ReadPart(copy, QStringLiteral("ppt/media/picture%203.png")),
              fixtures::ReadPart(source, QStringLiteral("ppt/media/picture%203.png")));
    EXPECT_EQ(fixtures::PackageEntries(copy).size(), fixtures::PackageEntries(source).size());
    EXPECT_THROW(writer.save(source, source), Failure);
    EXPECT_THROW(writer.save(dir.filePath(QStringLiteral("missing/Copy.pptx")), source), Failure);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& byte : bytes) byte = char(random.bounded(256));
    return bytes;
}

// Parts of sizes around the ZIP files' read window and write buffer (an empty one, a small one,
// one just over a window, one larger than the buffer that does not compress), written, copied raw
// into a second archive and read back from both the same.
TEST(ZipFiles, PartsOfAnySizeSurviveWritingAndRawCopies) {
    QTemporaryDir dir;
    const std::vector<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("empty.xml"), QByteArray()},
        {QStringLiteral("small.xml"), QByteArray(100, 'x')},
        {QStringLiteral("media/window.bin"), RandomBytes(70 << 10)},
        {QStringLiteral("media/large.bin"), RandomBytes(3 << 20)},
    };
    const QString first = dir.filePath(QStringLiteral("First.zip"));
    ZipWriter writer(first, QStringLiteral("First.zip"));
    for (const auto& [name, bytes] : parts) writer.addBytes(name, bytes, kWrittenAt);
    writer.commit();

    const ZipReader reader(first, QStringLiteral("First.zip"));
    const QString second = dir.filePath(QStringLiteral("Second.zip"));
    ZipWriter copier(second, QStringLiteral("Second.zip"));
    for (const ZipEntry& entry : reader.entries()) copier.addRawCopy(entry.name, reader, entry);
    copier.commit();

    const ZipReader copy(second, QStringLiteral("Second.zip"));
    for (const auto& [name, bytes] : parts) {
        EXPECT_EQ(reader.read(*reader.find(name), kMaxPartBytes), bytes) << name.toStdString();
        EXPECT_EQ(copy.read(*copy.find(name), kMaxPartBytes), bytes) << name.toStdString();
    }
}

// An archive's entries as another reader sees them: name, CRC, sizes, method, time and the
// attributes its central directory records.
QStringList EntriesOf(const QString& path) {
    QStringList lines;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!archive) return {QStringLiteral("unreadable")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes);
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(QString::fromUtf8(st.name))
                     .arg(st.crc)
                     .arg(st.size)
                     .arg(st.comp_size)
                     .arg(st.comp_method)
                     .arg(qint64(st.mtime))
                     .arg(system)
                     .arg(attributes);
    }
    zip_discard(archive);
    return lines;
}

// Archives sharing their deflated parts: a part with the same bytes is the entry a lone writer
// makes, and a part with bytes of its own is never taken for another.
TEST(ZipFiles, PartsDeflatedOnceForSeveralArchivesAreTheEntriesEachWouldWrite) {
    QTemporaryDir dir;
    const QByteArray shared = QByteArray("<list>") + QByteArray(3000, 'a') + QByteArray("</list>");
    DeflatedParts reused(kDeflatedPartsBytes);
    for (int piece : {1, 2}) {
        const QString name = QStringLiteral("Piece%1.zip").arg(piece);
        ZipWriter writer(dir.filePath(name), name, &reused);
        writer.addBytes(QStringLiteral("shared.xml"), shared, kWrittenAt);
        writer.addBytes(QStringLiteral("own.xml"), QByteArray(50 * piece, char('0' + piece)), kWrittenAt);
        writer.commit();
    }
    ZipWriter alone(dir.filePath(QStringLiteral("Alone.zip")), QStringLiteral("Alone.zip"));
    alone.addBytes(QStringLiteral("shared.xml"), shared, kWrittenAt);
    alone.commit();

    const QStringList aloneEntries = EntriesOf(dir.filePath(QStringLiteral("Alone.zip")));
    for (int piece : {1, 2}) {
        const QString name = QStringLiteral("Piece%1.zip").arg(piece);
        const QStringList entries = EntriesOf(dir.filePath(name));
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0], aloneEntries[0]) << name.toStdString();
        const ZipReader reader(dir.filePath(name), name);
        EXPECT_EQ(reader.read(*reader.find(QStringLiteral("shared.xml")), kMaxPartBytes), shared);
        EXPECT_EQ(reader.read(*reader.find(QStringLiteral("own.xml")), kMaxPartBytes),
                  QByteArray(50 * piece, char('0' + piece)));
    }
}

// Stored entries copied before and after their reader checked them come out the same; one whose
// bytes no longer match its CRC fails the copy while it has not been read, checked while copied
// (a small entry) or read back once written (one past kCheckedAfterWritingFrom).
TEST(ZipFiles, StoredEntriesCopyTheSameWhetherCheckedBeforeOrWhileCopied) {
    QTemporaryDir dir;
    const std::vector<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("one.bin"), QByteArray(1, 'x')},
        {QStringLiteral("two.bin"), QByteArray("ab")},
        {QStringLiteral("media/window.bin"), RandomBytes(70 << 10)},
        {QStringLiteral("media/large.bin"), RandomBytes(3 << 20)},
    };
    const QString source = dir.filePath(QStringLiteral("Stored.zip"));
    ZipWriter writer(source, QStringLiteral("Stored.zip"));
    for (const auto& [name, bytes] : parts) writer.addStored(name, bytes, kWrittenAt);
    writer.commit();

    const ZipReader reader(source, QStringLiteral("Stored.zip"));
    const auto copyAll = [&](const QString& name) {
        const QString path = dir.filePath(name);
        ZipWriter copier(path, name);
        for (const ZipEntry& entry : reader.entries()) copier.addRawCopy(entry.name, reader, entry);
        copier.commit();
        return path;
    };
    const QString checkedWhileCopied = copyAll(QStringLiteral("First.zip"));
    for (const ZipEntry& entry : reader.entries()) EXPECT_TRUE(reader.checked(entry)) << entry.name.toStdString();
    const QString checkedBefore = copyAll(QStringLiteral("Second.zip"));
    EXPECT_EQ(EntriesOf(checkedBefore), EntriesOf(source));
    EXPECT_EQ(EntriesOf(checkedWhileCopied), EntriesOf(source));
    const ZipReader copy(checkedBefore, QStringLiteral("Second.zip"));
    for (const auto& [name, bytes] : parts)
        EXPECT_EQ(copy.read(*copy.find(name), kMaxPartBytes), bytes) << name.toStdString();



    ASSERT_LT(parts[2].second.size(), kCheckedAfterWritingFrom);
    ASSERT_GE(parts[3].second.size(), kCheckedAfterWritingFrom);
    QFile damaged(source);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    const QByteArray all = damaged.readAll();
    // The two begin alike (the same random bytes): the first is stored before the second.
    for (const std::size_t part : {std::size_t(2), std::size_t(3)}) {
        const QByteArray start = parts[part].second.left(64);
        const qsizetype at = (part == 2 ? all.indexOf(start) : all.lastIndexOf(start)) + 1000;
        ASSERT_GE(at, 1000);
        damaged.seek(at);
        damaged.write(QByteArray(1, char(~all[at])));
    }
    damaged.close();
    const ZipReader unread(source, QStringLiteral("Stored.zip"));
    for (const std::size_t part : {std::size_t(2), std::size_t(3)}) {
        const QString name = QStringLiteral("Damaged%1.zip").arg(part);
        ZipWriter copier(dir.filePath(name), name);
        copier.addRawCopy(parts[part].first, unread, *unread.find(parts[part].first));
        EXPECT_THROW(copier.commit(), Failure) << parts[part].first.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(name)));
        EXPECT_FALSE(unread.checked(*unread.find(parts[part].first)));
    }
}

// The time a reader of the archive gives back for an entry stamped `seconds` read in UTC (ZIP
// stores a clock reading, which readers take as local time).
std::time_t UtcReading(qint64 seconds) {
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return std::time_t(QDateTime(utc.date(), utc.time(), Qt::LocalTime).toSecsSinceEpoch());
}

// An archive written by libzip itself, every entry modified at kCopiedAt: a part and a folder
// (an empty entry, stored).
bool WriteArchiveToCopy(const QString& path) {
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, nullptr);
    if (!archive) return false;
    static const char kPart[] = "<copied/>";
    zip_source_t* part = zip_source_buffer(archive, kPart, sizeof kPart - 1, 0);
    const bool added =
        part && zip_file_add(archive, "copied.xml", part, 0) == 0 && zip_dir_add(archive, "folder", 0) == 1;
    bool stamped = added;
    for (zip_uint64_t i = 0; added && i < 2; ++i)
        stamped = zip_file_set_mtime(archive, i, kCopiedAt, 0) == 0 && stamped;
    if (!stamped || zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

struct EpochCase {
    const char* value;            // SOURCE_DATE_EPOCH; null: unset
    std::optional<qint64> stamp;  // the time written entries carry, read in UTC; none: the time given
};

// A written entry carries the time it is given unless SOURCE_DATE_EPOCH holds a decimal number of
// seconds, read in UTC and held to the years ZIP can store; a copied entry, empty or not (a folder's),
// keeps its time either way.
TEST(ZipFiles, WrittenEntriesCarryTheTimeGivenOrSourceDateEpoch) {
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("Original.zip"));
    ASSERT_TRUE(WriteArchiveToCopy(original));
    const ZipReader source(original, QStringLiteral("Original.zip"));
    const qint64 first = QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58), Qt::UTC).toSecsSinceEpoch();
    int archives = 0;
    for (const EpochCase& c : {
             EpochCase{nullptr, std::nullopt},
             EpochCase{"1234567890", 1234567890},
             EpochCase{"0", first},
             EpochCase{"9999999999", last},
             EpochCase{"", std::nullopt},
             EpochCase{"soon", std::nullopt},
             EpochCase{"-86400", std::nullopt},
             EpochCase{"1234567890.5", std::nullopt},
             EpochCase{" 1234567890", std::nullopt},
             EpochCase{"99999999999999999999", std::nullopt},
         }) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const ScopedEnvironmentVariable epoch("SOURCE_DATE_EPOCH",
                                              c.value ? std::optional(QByteArray(c.value)) : std::nullopt);
        const QString path = dir.filePath(QStringLiteral("%1.zip").arg(++archives));
        ZipWriter writer(path, QStringLiteral("Written.zip"));
        writer.addBytes(QStringLiteral("written.xml"), QByteArray("<written/>"), kWrittenAt);
        for (const ZipEntry& entry : source.entries()) writer.addRawCopy(entry.name, source, entry);
        writer.commit();
        const ZipReader written(path, QStringLiteral("Written.zip"));
        EXPECT_EQ(written.entries()[0].modified, c.stamp ? UtcReading(*c.stamp) : kWrittenAt);
        for (const ZipEntry& copied : std::vector(written.entries().begin() + 1, written.entries().end()))
            EXPECT_EQ(copied.modified, kCopiedAt) << copied.name.toStdString();
    }
}

PartToWrite XmlPart(const QString& name) {
    PartToWrite part;
    part.name = name;
    part.contentType = QStringLiteral("application/xml");
    return part;
}

struct PartTimesCase {
    const char* epoch;                       // SOURCE_DATE_EPOCH; null: unset
    std::optional<std::time_t> newPartTime;  // given to the writer; none: its default
    std::time_t rewritten, added;            // what a rewritten part and a part the source lacks carry
};

// A package written from a source: a copied part keeps its entry's time, new bytes for a source part
// take that entry's time ([Content_Types].xml its own), a part the source lacks the time the source
// file was modified or the one the writer is given; SOURCE_DATE_EPOCH stands for all but the copied.
TEST(PackageReaderAndWriter, PartsTakeTheirTimesFromTheSource) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Source.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(1), source);
    ASSERT_TRUE(fixtures::SetEntryTimes(source, kCopiedAt));
    const std::time_t fileAt = kWrittenAt + 3600 * 24;
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(QDateTime::fromSecsSinceEpoch(fileAt), QFileDevice::FileModificationTime));
    }
    const PackageReader reader(source, QStringLiteral("Source.pptx"), kMaxPartBytes);
    const QString copied = QStringLiteral("ppt/slides/slide1.xml"), rewritten = QStringLiteral("ppt/presentation.xml"),
                  added = QStringLiteral("ppt/added.xml");
    const std::time_t epoch = UtcReading(1234567890);
    int written = 0;
    for (const PartTimesCase& c : {
             PartTimesCase{nullptr, std::nullopt, kCopiedAt, fileAt},
             PartTimesCase{nullptr, kWrittenAt, kCopiedAt, kWrittenAt},
             PartTimesCase{"1234567890", kWrittenAt, epoch, epoch},
         }) {
        SCOPED_TRACE(::testing::Message()
                     << (c.epoch ? c.epoch : "(unset)") << " new parts at " << c.newPartTime.value_or(0));
        const ScopedEnvironmentVariable variable("SOURCE_DATE_EPOCH",
                                                 c.epoch ? std::optional(QByteArray(c.epoch)) : std::nullopt);
        PackageWriter writer(reader);
        if (c.newPartTime) writer.setNewPartTime(*c.newPartTime);
        PartToWrite copy = XmlPart(copied), rewrite = XmlPart(rewritten), add = XmlPart(added);
        copy.copiedFrom = reader.entry(copied);
        rewrite.bytes = QByteArray("<rewritten/>");
        rewrite.rewrittenFrom = reader.entry(rewritten);
        add.bytes = QByteArray("<added/>");
        for (const PartToWrite& part : {copy, rewrite, add}) writer.add(part);
        const QString target = dir.filePath(QStringLiteral("%1.pptx").arg(++written));
        writer.save(target, source);
        const ZipReader zip(target, QStringLiteral("Written.pptx"));
        EXPECT_EQ(zip.find(QString::fromLatin1(kContentTypesPart))->modified, c.rewritten);
        EXPECT_EQ(zip.find(copied)->modified, kCopiedAt);
        EXPECT_EQ(zip.find(rewritten)->modified, c.rewritten);
        EXPECT_EQ(zip.find(added)->modified, c.added);
    }
}

// A writer refuses a path where a file already is, and leaves that file as it was.
TEST(ZipFiles, AWriterLeavesAnExistingFileAlone) {
    QTemporaryDir dir;
    QFile taken(dir.filePath(QStringLiteral("Taken.zip")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep me");
    taken.close();
    EXPECT_THROW(ZipWriter(taken.fileName(), QStringLiteral("Taken.zip")), Failure);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("keep me"));
}

}  // namespace
}  // namespace drennic::engine::opc
