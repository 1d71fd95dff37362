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

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic::engine::opc {
namespace {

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
    for (const auto& [name, bytes] : parts) writer.addBytes(name, bytes);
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
