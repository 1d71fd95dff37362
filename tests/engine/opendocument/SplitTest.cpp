// OpenDocument presentations split by the engine itself: the corpus's .odp and .fodp decks, a
// deck with custom shows, jumps and embedded objects, and the bad inputs the native route meets.
// Without LibreOffice (pointed at a program that does not exist) except where a test says so.

#include "engine/Engine.h"
#include "office/OfficeSettings.h"
#include "sniff/Sniff.h"
#include "split/CutFileByInterval.h"
#include "split/SplitTestSupport.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

namespace {

using namespace drennic;
namespace dt = drennic::testing;

QString CorpusFolder() { return dt::SourceDir() + QStringLiteral("/../shared/corpus/files"); }

// ---- Reading a written piece, independently of the engine ----

std::string_view Local(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node ChildNamed(pugi::xml_node parent, std::string_view local) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && Local(child.name()) == local) return child;
    return {};
}

pugi::xml_attribute AttributeNamed(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_attribute a : node.attributes())
        if (Local(a.name()) == local) return a;
    return {};
}

// The text a page shows (its notes left out), whitespace simplified.
QString PageText(pugi::xml_node page) {
    QString text;
    std::vector<pugi::xml_node> pending{page};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() == pugi::node_pcdata) text += QString::fromUtf8(node.value()) + u' ';
        if (node.type() == pugi::node_element && Local(node.name()) == "notes") continue;
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            pending.push_back(child);
    }
    return text.simplified();
}

// A page as written, its notes' thumbnail number aside (a piece numbers its own pages).
QByteArray PageXml(pugi::xml_node page) {
    pugi::xml_document copy;
    const pugi::xml_node node = copy.append_copy(page);
    for (pugi::xpath_node thumbnail : node.select_nodes(".//draw:page-thumbnail"))
        thumbnail.node().attribute("draw:page-number").set_value("0");
    std::ostringstream out;
    copy.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return QByteArray::fromStdString(out.str());
}

struct OdfFile {
    QStringList problems;  // what makes the file an invalid OpenDocument package
    QStringList entries;   // package entries, in order
    QStringList pageNames, pageTexts;
    QList<QByteArray> pageXml;
    pugi::xml_document content;  // content.xml, or the flat document
    pugi::xml_document manifest;
    pugi::xml_document meta;
    pugi::xml_node presentation() const {
        return ChildNamed(ChildNamed(content.document_element(), "body"), "presentation");
    }
};

QByteArray ReadEntry(zip_t* archive, const char* name) {
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0) return {};
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file) return {};
    const zip_int64_t n = zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    return n == zip_int64_t(st.size) ? bytes : QByteArray();
}

// A package's entries against its manifest: the mimetype first, stored and without extra field;
// every file entry listed, every listed path present.
void CheckPackage(const QString& path, OdfFile& odf) {
    QFile raw(path);
    raw.open(QIODevice::ReadOnly);
    const QByteArray head = raw.read(64);
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    if (head.size() < 38 || qFromLittleEndian<quint16>(h + 8) != 0 || head.mid(30, 8) != "mimetype" ||
        qFromLittleEndian<quint16>(h + 28) != 0)
        odf.problems << QStringLiteral("the mimetype entry is not first, stored and without extra field");
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        odf.problems << QStringLiteral("not a ZIP (%1)").arg(error);
        return;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        odf.entries << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    const QByteArray content = ReadEntry(archive, "content.xml");
    const QByteArray manifest = ReadEntry(archive, "META-INF/manifest.xml");
    const QByteArray meta = ReadEntry(archive, "meta.xml");
    zip_close(archive);
    if (!odf.content.load_buffer(content.constData(), content.size())) odf.problems << "content.xml";
    if (!odf.manifest.load_buffer(manifest.constData(), manifest.size())) odf.problems << "manifest.xml";
    if (!meta.isEmpty() && !odf.meta.load_buffer(meta.constData(), meta.size())) odf.problems << "meta.xml";
    QStringList listed;
    for (pugi::xml_node entry : odf.manifest.document_element().children())
        if (Local(entry.name()) == "file-entry")
            listed << QString::fromUtf8(AttributeNamed(entry, "full-path").value());
    for (const QString& entry : odf.entries)
        if (!entry.endsWith(u'/') && entry != QLatin1String("mimetype") &&
            !entry.startsWith(QLatin1String("META-INF/")) && !listed.contains(entry))
            odf.problems << QStringLiteral("%1 is not in the manifest").arg(entry);
    for (const QString& full : listed) {
        const bool present = full == QLatin1String("/") ||
                             std::any_of(odf.entries.begin(), odf.entries.end(), [&](const QString& entry) {
                                 return full.endsWith(u'/') ? entry.startsWith(full) : entry == full;
                             });
        if (!present) odf.problems << QStringLiteral("the manifest lists %1, which is absent").arg(full);
    }
}

std::unique_ptr<OdfFile> ReadOdf(const QString& path) {
    auto odf = std::make_unique<OdfFile>();
    if (sniff::SniffFile(path).content == sniff::Content::FlatOpenDocument) {
        if (!odf->content.load_file(QFile::encodeName(path).constData())) odf->problems << "not well-formed";
    } else {
        CheckPackage(path, *odf);
    }
    for (pugi::xml_node page : odf->presentation().children())
        if (Local(page.name()) == "page") {
            odf->pageNames << QString::fromUtf8(AttributeNamed(page, "name").value());
            odf->pageTexts << PageText(page);
            odf->pageXml << PageXml(page);
        }
    return odf;
}

// ---- Writing test packages ----

struct Entry {
    const char* name;
    QByteArray bytes;
    bool stored = false;
};

void WriteZip(const QString& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(archive);
    for (const Entry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name, source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        if (entry.stored) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

constexpr const char* kNamespaces =
    R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
    R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
    R"(xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" )"
    R"(xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
    R"(xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" office:version="1.3")";

QByteArray Page(const char* name, const QByteArray& inside) {
    return QByteArray("<draw:page draw:name=\"") + name + "\" draw:master-page-name=\"Default\">" +
           "<draw:frame><draw:text-box><text:p>Page " + name + "</text:p></draw:text-box></draw:frame>" + inside +
           "<presentation:notes><draw:page-thumbnail draw:page-number=\"0\"/></presentation:notes></draw:page>";
}

QByteArray Content(const QByteArray& pages, const QByteArray& settings = {}) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content ") + kNamespaces +
           "><office:body><office:presentation>" + pages + settings +
           "</office:presentation></office:body></office:document-content>";
}

// A manifest of the paths; `encryption` goes inside content.xml's entry.
QByteArray Manifest(const QStringList& paths, const QByteArray& encryption = {}) {
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.presentation\"/>";
    for (const QString& path : paths)
        xml +=
            "<manifest:file-entry manifest:full-path=\"" + path.toUtf8() + "\" manifest:media-type=\"\"" +
            (path == QLatin1String("content.xml") && !encryption.isEmpty() ? ">" + encryption + "</manifest:file-entry>"
                                                                           : QByteArray("/>"));
    return xml + "</manifest:manifest>";
}

const QByteArray kMime = "application/vnd.oasis.opendocument.presentation";

QByteArray Meta(int pages) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta ") + kNamespaces +
           "><office:meta><meta:document-statistic meta:page-count=\"" + QByteArray::number(pages) +
           "\" meta:object-count=\"4\"/></office:meta></office:document-meta>";
}

// A four-page deck: page A holds a picture, jumps to B (same piece at 2), to D (a shape's link) and
// to C (an event); page C holds another picture, D an embedded object; a custom show of A and C,
// another of D alone, which the show settings run from D.
std::vector<Entry> ShowsAndJumpsDeck() {
    const QByteArray pages =
        Page("A",
             "<draw:frame><draw:image xlink:href=\"Pictures/a.png\" xlink:type=\"simple\"/></draw:frame>"
             "<draw:a xlink:href=\"#D\" xlink:type=\"simple\"><draw:rect draw:name=\"toD\"/></draw:a>"
             "<draw:frame><draw:text-box><text:p><text:a xlink:href=\"#B\">to B</text:a></text:p></draw:text-box>"
             "</draw:frame>"
             "<draw:rect draw:name=\"toC\"><office:event-listeners><presentation:event-listener "
             "script:event-name=\"dom:click\" presentation:action=\"show\" xlink:href=\"#C\" xlink:type=\"simple\" "
             "xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\"/></office:event-listeners>"
             "</draw:rect>") +
        Page("B", "") + Page("C", "<draw:frame><draw:image xlink:href=\"Pictures/c.png\"/></draw:frame>") +
        Page("D",
             "<draw:frame><draw:object xlink:href=\"./Object 1\"/>"
             "<draw:image xlink:href=\"./ObjectReplacements/Object 1\"/></draw:frame>");
    const QByteArray settings =
        "<presentation:settings presentation:start-page=\"D\" presentation:show=\"Last\">"
        "<presentation:show presentation:name=\"Odd\" presentation:pages=\"A,C\"/>"
        "<presentation:show presentation:name=\"Last\" presentation:pages=\"D\"/></presentation:settings>";
    return {
        {"mimetype", kMime, true},
        {"content.xml", Content(pages, settings)},
        {"styles.xml", "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>"},
        {"meta.xml", Meta(4)},
        {"Pictures/a.png", "picture a", true},
        {"Pictures/c.png", "picture c", true},
        {"Object 1/content.xml", "<office:document-content/>"},
        {"ObjectReplacements/Object 1", "replacement"},
        {"Thumbnails/thumbnail.png", "preview of A", true},
        {"META-INF/manifest.xml", Manifest({"content.xml", "styles.xml", "meta.xml", "Pictures/a.png", "Pictures/c.png",
                                            "Object 1/", "Object 1/content.xml", "ObjectReplacements/Object 1",
                                            "Thumbnails/thumbnail.png"})},
    };
}

class OdfSplit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("DRENNIC_SOFFICE", dir_.filePath(QStringLiteral("no/such/soffice")).toUtf8());
    }
    void TearDown() override { qunsetenv("DRENNIC_SOFFICE"); }

    QString Copy(const QString& corpusName, const QString& asName) {
        const QString target = dir_.filePath(QStringLiteral("in/") + asName);
        QDir().mkpath(QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFile::copy(CorpusFolder() + u'/' + corpusName, target));
        return target;
    }
    QString Path(const QString& name) {
        const QString path = dir_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return path;
    }

    CutResult Cut(const QString& input, int n, const QString& outName) {
        const QString out = Path(outName + QStringLiteral("/x"));
        const CutResult result = CutFileByInterval(host_, *automation_, input, n, QFileInfo(out).absolutePath() + u'/');
        LinkPiecesOf(host_, *automation_, input);
        return result;
    }

    QTemporaryDir dir_;
    dt::ScriptedHost host_;
    std::unique_ptr<model::Automation> automation_ = engine::MakeEngineAutomation();
};

// A package whose mimetype entry is deflated (some producers write it so, and LibreOffice reads it)
// splits natively, and each piece has its mimetype first and stored, as the format asks.
TEST_F(OdfSplit, DeflatedMimetypeIsReadAndWrittenStored) {
    std::vector<Entry> entries = ShowsAndJumpsDeck();
    entries.front().stored = false;
    const QString input = Path(QStringLiteral("in/Deflated.odp"));
    WriteZip(input, entries);
    const CutResult result = Cut(input, 2, QStringLiteral("out"));
    EXPECT_EQ(dt::ReportTexts(host_), std::vector<QString>{});
    EXPECT_EQ(result.openedBy.route, QStringLiteral("native"));
    ASSERT_EQ(result.piecesSaved.size(), 2);
    for (const QString& piece : result.piecesSaved) EXPECT_EQ(ReadOdf(piece)->problems, QStringList());
}

// The corpus's OpenDocument decks (told by content) at 1 and 3 pages a piece: valid pieces of the
// input's own format holding the source's pages as they are written there, once each and in order.
TEST_F(OdfSplit, CorpusDecksSplitIntoValidPiecesOfTheirOwnFormatWithEveryPageOnceInOrder) {
    const QStringList files = QDir(CorpusFolder()).entryList(QDir::Files);
    if (files.isEmpty()) GTEST_SKIP() << "no shared corpus beside the repository";
    int decks = 0;
    for (const QString& file : files) {
        const sniff::Content content = sniff::SniffFile(CorpusFolder() + u'/' + file).content;
        if (content != sniff::Content::OpenDocument && content != sniff::Content::FlatOpenDocument) continue;
        ++decks;
        const QString input = Copy(file, file);
        const auto source = ReadOdf(input);
        for (int n : {1, 3}) {
            SCOPED_TRACE((file + QStringLiteral(" every %1").arg(n)).toStdString());
            const CutResult result = Cut(input, n, QStringLiteral("out-%1-%2").arg(decks).arg(n));
            EXPECT_EQ(dt::ReportTexts(host_), std::vector<QString>{});
            host_.messages.clear();
            EXPECT_EQ(result.piecesSaved.size(), (source->pageNames.size() + n - 1) / n);
            QStringList names, texts;
            QList<QByteArray> pages;
            for (const QString& piece : result.piecesSaved) {
                EXPECT_EQ(QFileInfo(piece).suffix(), QFileInfo(input).suffix());
                EXPECT_EQ(sniff::SniffFile(piece).content, content);
                const auto odf = ReadOdf(piece);
                EXPECT_EQ(odf->problems, QStringList()) << QFileInfo(piece).fileName().toStdString();
                EXPECT_LE(odf->pageNames.size(), n);
                names += odf->pageNames;
                texts += odf->pageTexts;
                pages += odf->pageXml;
            }
            EXPECT_TRUE(pages == source->pageXml) << "a page differs from its source";
            EXPECT_EQ(names, source->pageNames);
            EXPECT_EQ(texts, source->pageTexts);
        }
    }
    EXPECT_GE(decks, 4);
}

// Custom shows, the start page and jumps follow the piece; pictures and objects only left-out
// pages use go from the package and the manifest; the page count and thumbnails are the piece's,
// and the package's preview (of the source's first page) stays with the piece that starts with it.
TEST_F(OdfSplit, ShowsJumpsAndEntriesFollowThePiece) {
    const QString input = Path(QStringLiteral("in/Deck.odp"));
    WriteZip(input, ShowsAndJumpsDeck());
    automation_ = engine::MakeEngineAutomation({.linkPieces = false});
    const CutResult result = Cut(input, 2, QStringLiteral("out"));
    EXPECT_EQ(dt::ReportTexts(host_), std::vector<QString>{});
    ASSERT_EQ(result.piecesSaved.size(), 2);
    const auto first = ReadOdf(result.piecesSaved[0]);
    const auto second = ReadOdf(result.piecesSaved[1]);
    EXPECT_EQ(first->problems, QStringList());
    EXPECT_EQ(second->problems, QStringList());
    EXPECT_EQ(first->pageNames, (QStringList{"A", "B"}));
    EXPECT_EQ(second->pageNames, (QStringList{"C", "D"}));

    EXPECT_EQ(first->entries, (QStringList{"mimetype", "content.xml", "styles.xml", "meta.xml", "Pictures/a.png",
                                           "Thumbnails/thumbnail.png", "META-INF/manifest.xml"}));
    EXPECT_EQ(second->entries,
              (QStringList{"mimetype", "content.xml", "styles.xml", "meta.xml", "Pictures/c.png",
                           "Object 1/content.xml", "ObjectReplacements/Object 1", "META-INF/manifest.xml"}));

    const pugi::xml_node settings1 = ChildNamed(first->presentation(), "settings");
    EXPECT_FALSE(AttributeNamed(settings1, "start-page"));
    EXPECT_FALSE(AttributeNamed(settings1, "show"));
    EXPECT_EQ(std::string(AttributeNamed(ChildNamed(settings1, "show"), "pages").value()), "A");
    EXPECT_EQ(std::string(AttributeNamed(ChildNamed(settings1, "show"), "name").value()), "Odd");
    EXPECT_FALSE(ChildNamed(settings1, "show").next_sibling());
    const pugi::xml_node settings2 = ChildNamed(second->presentation(), "settings");
    EXPECT_EQ(std::string(AttributeNamed(settings2, "start-page").value()), "D");
    EXPECT_EQ(std::string(AttributeNamed(settings2, "show").value()), "Last");

    // Page A: the jump to B stays, the shape's link to D is gone (the shape stays), the event
    // that went to C does nothing.
    const pugi::xml_node pageA = ChildNamed(first->presentation(), "page");
    EXPECT_TRUE(first->content.select_node("//text:a[@xlink:href='#B']"));
    EXPECT_FALSE(first->content.select_node("//draw:a"));
    EXPECT_TRUE(pageA.select_node("draw:rect[@draw:name='toD']"));
    const pugi::xml_node event = first->content.select_node("//presentation:event-listener").node();
    EXPECT_EQ(std::string(AttributeNamed(event, "action").value()), "none");
    EXPECT_FALSE(AttributeNamed(event, "href"));

    for (const OdfFile* piece : {first.get(), second.get()}) {
        int number = 0;
        for (pugi::xml_node page : piece->presentation().children()) {
            if (Local(page.name()) != "page") continue;
            EXPECT_EQ(page.select_node(".//draw:page-thumbnail").node().attribute("draw:page-number").as_int(),
                      ++number);
        }
        EXPECT_EQ(piece->meta.select_node("//meta:document-statistic").node().attribute("meta:page-count").as_int(), 2);
    }
}

// Pages the model is asked to paste out of order, or twice, come in that order; every other
// object-model step on an OpenDocument page leaves the page as it is.
TEST_F(OdfSplit, PiecesHoldThePagesPastedInTheOrderPasted) {
    const QString input = Path(QStringLiteral("in/Deck.odp"));
    WriteZip(input, ShowsAndJumpsDeck());
    auto source = automation_->CreateObject(QString::fromLatin1(model::kPresentationClass));
    auto deck = source->Presentations()->Open(input);
    auto pieceApp = automation_->CreateObject(QString::fromLatin1(model::kPresentationClass));
    auto piece = pieceApp->Presentations()->Add();
    for (int index : {4, 2, 4}) {
        auto slide = deck->Slides()->Item(index);
        slide->Copy();
        auto pasted = piece->Slides()->Paste();
        pasted->SetDesign(slide->Design());
        pasted->SetColorScheme(slide->ColorScheme());
        EXPECT_EQ(slide->FollowMasterBackground(), model::kTrue);
        pasted->SetFollowMasterBackground(model::kTrue);
    }
    EXPECT_EQ(piece->Slides()->Count(), 3);
    const QString target = Path(QStringLiteral("out/Mixed.odp"));
    piece->SaveAs(target);
    pieceApp->Quit();
    source->Quit();
    const auto odf = ReadOdf(target);
    EXPECT_EQ(odf->problems, QStringList());
    EXPECT_EQ(odf->pageNames, (QStringList{"D", "B", "D"}));
}

// What the native route cannot take fails naming the file and the reason, and writes nothing; a
// manifest naming absent files and a picture that would unpack to far more than allowed still split.
TEST_F(OdfSplit, BadPackagesFailCleanlyOrSplitSoundly) {
    const QByteArray content =
        Content(Page("A", "<draw:frame><draw:image xlink:href=\"Pictures/big.png\"/></draw:frame>") + Page("B", ""));
    const QByteArray encryption =
        "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" manifest:checksum=\"x\"/>";
    // Deflated zeros: a few hundred kilobytes that unpack to 64 MiB.
    const QByteArray bomb(64 << 20, '\0');
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        const char* failure;  // "" when the deck splits
    };
    const Case cases[] = {
        {"no content", {{"mimetype", kMime, true}, {"META-INF/manifest.xml", Manifest({})}}, "damaged.*content.xml"},
        {"broken content",
         {{"mimetype", kMime, true},
          {"content.xml", content.left(200)},
          {"META-INF/manifest.xml", Manifest({"content.xml"})}},
         "damaged.*content.xml.*not well-formed"},
        {"encrypted",
         {{"mimetype", kMime, true},
          {"content.xml", "\x01\x02 encrypted"},
          {"META-INF/manifest.xml", Manifest({"content.xml"}, encryption)}},
         "password-protected"},
        {"no presentation body",
         {{"mimetype", kMime, true},
          {"content.xml", QByteArray("<office:document-content ") + kNamespaces +
                              "><office:body><office:drawing/></office:body></office:document-content>"},
          {"META-INF/manifest.xml", Manifest({"content.xml"})}},
         "LibreOffice"},
        {"manifest naming absent files",
         {{"mimetype", kMime, true},
          {"content.xml", content},
          {"META-INF/manifest.xml", Manifest({"content.xml", "Pictures/gone.png", "Object 9/"})}},
         ""},
        {"zip bomb picture",
         {{"mimetype", kMime, true},
          {"content.xml", content},
          {"Pictures/big.png", bomb},
          {"META-INF/manifest.xml", Manifest({"content.xml", "Pictures/big.png"})}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = Path(QStringLiteral("in/%1.odp").arg(QString::fromLatin1(c.name)));
        WriteZip(input, c.entries);
        const QString out = QStringLiteral("out-%1").arg(QString::fromLatin1(c.name));
        const CutResult result = Cut(input, 1, out);
        const std::vector<QString> reports = dt::ReportTexts(host_);
        host_.messages.clear();
        if (*c.failure) {
            ASSERT_FALSE(reports.empty());
            // A file the native route does not take goes the LibreOffice way, absent here.
            if (QLatin1String(c.failure) != QLatin1String("LibreOffice")) {
                EXPECT_TRUE(reports[0].contains(QFileInfo(input).fileName())) << reports[0].toStdString();
            }
            EXPECT_TRUE(reports[0].contains(QRegularExpression(QString::fromLatin1(c.failure))))
                << reports[0].toStdString();
            EXPECT_TRUE(QDir(dir_.filePath(out)).isEmpty());
            continue;
        }
        EXPECT_EQ(reports, std::vector<QString>{});
        ASSERT_EQ(result.piecesSaved.size(), 2);
        for (const QString& piece : result.piecesSaved) EXPECT_EQ(ReadOdf(piece)->problems, QStringList());
        EXPECT_LT(QFileInfo(result.piecesSaved[0]).size(), 1 << 20);
    }
}

}  // namespace

namespace {

// The texts of a package's slides in order, as LibreOffice read them.
QStringList PackageSlideTexts(const QString& packagePath) {
    QStringList texts;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(packagePath).constData(), ZIP_RDONLY, &error);
    if (!archive) return texts;
    for (int i = 1;; ++i) {
        const QByteArray xml = ReadEntry(archive, QStringLiteral("ppt/slides/slide%1.xml").arg(i).toUtf8().constData());
        if (xml.isEmpty()) break;
        pugi::xml_document doc;
        doc.load_buffer(xml.constData(), xml.size());
        QString text;
        for (pugi::xpath_node node : doc.select_nodes("//*[local-name()='t']"))
            text += QString::fromUtf8(node.node().child_value()) + u' ';
        texts << text.simplified();
    }
    zip_close(archive);
    return texts;
}

// LibreOffice opens the pieces written natively (the first, one in the middle and the last of each
// split, at 3 pages a piece): each holds its pages, with the texts LibreOffice reads from the
// source's pages at those places.
TEST(OdfSplitInLibreOffice, PiecesOpenWithTheirPagesAndTexts) {
    if (office::OfficeSettings::FromEnvironment().soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs libreoffice-impress)";
    const QStringList files = QDir(CorpusFolder()).entryList(QDir::Files);
    if (files.isEmpty()) GTEST_SKIP() << "no shared corpus beside the repository";
    QTemporaryDir dir;
    auto native = engine::MakeEngineAutomation();
    auto throughOffice = engine::MakeEngineAutomation({.openDocumentNatively = false});
    int reads = 0;
    // What LibreOffice reads from a file: it converts the file into a package, saved here as is.
    const auto textsInOffice = [&](const QString& file) {
        const QString package = dir.filePath(QStringLiteral("read-%1.pptx").arg(++reads));
        auto app = throughOffice->CreateObject(QString::fromLatin1(model::kPresentationClass));
        app->Presentations()->Open(file)->SaveAs(package);
        app->Quit();
        return PackageSlideTexts(package);
    };
    for (const QString& file : files) {
        const QString input = CorpusFolder() + u'/' + file;
        const sniff::Content content = sniff::SniffFile(input).content;
        if (content != sniff::Content::OpenDocument && content != sniff::Content::FlatOpenDocument) continue;
        SCOPED_TRACE(file.toStdString());
        const QStringList sourceTexts = textsInOffice(input);
        const QString out = dir.filePath(QStringLiteral("out-%1/").arg(reads));
        QDir().mkpath(out);
        dt::ScriptedHost host;
        const CutResult result = CutFileByInterval(host, *native, input, 3, out);
        LinkPiecesOf(host, *native, input);
        EXPECT_EQ(dt::ReportTexts(host), std::vector<QString>{});
        ASSERT_EQ(result.piecesSaved.size(), (sourceTexts.size() + 2) / 3);
        for (qsizetype k : {qsizetype(0), result.piecesSaved.size() / 2, result.piecesSaved.size() - 1}) {
            SCOPED_TRACE(k);
            EXPECT_EQ(textsInOffice(result.piecesSaved[k]), sourceTexts.mid(k * 3, 3));
        }
    }
    native->EndJob();
    throughOffice->EndJob();
}

}  // namespace

namespace {

// With links between pieces, a jump to a page of another piece opens that piece at that page; the
// piece's own jumps stay as they were.
TEST_F(OdfSplit, JumpsIntoOtherPiecesBecomeLinksToThem) {
    const QString input = Path(QStringLiteral("in/Deck.odp"));
    WriteZip(input, ShowsAndJumpsDeck());
    const CutResult result = Cut(input, 2, QStringLiteral("out"));
    EXPECT_EQ(dt::ReportTexts(host_), std::vector<QString>{});
    ASSERT_EQ(result.piecesSaved.size(), 2);
    const auto first = ReadOdf(result.piecesSaved[0]);
    EXPECT_EQ(first->problems, QStringList());
    EXPECT_TRUE(first->content.select_node("//draw:a[@xlink:href='../Deck-0002.odp#D']/draw:rect"));
    EXPECT_TRUE(first->content.select_node("//text:a[@xlink:href='#B']"));
    const pugi::xml_node event = first->content.select_node("//presentation:event-listener").node();
    EXPECT_EQ(std::string(AttributeNamed(event, "action").value()), "show");
    EXPECT_EQ(std::string(AttributeNamed(event, "href").value()), "../Deck-0002.odp#C");
}

}  // namespace

namespace {

// The deck of ShowsAndJumpsDeck as one flat XML file (its pictures and object left out).
QByteArray FlatDeck() {
    QByteArray content = ShowsAndJumpsDeck()[1].bytes;
    content.replace("office:document-content ",
                    "office:document office:mimetype=\"application/vnd.oasis.opendocument.presentation\" ");
    content.replace("</office:document-content>", "</office:document>");
    content.replace("<office:body>",
                    "<office:meta><meta:document-statistic meta:page-count=\"4\"/></office:meta><office:body>");
    return content;
}

// A template gives template pieces and a flat file flat pieces, each with the piece's page count,
// shows and links (a flat file's links are relative to its folder).
TEST_F(OdfSplit, TemplatesAndFlatFilesKeepTheirKind) {
    std::vector<Entry> templateDeck = ShowsAndJumpsDeck();
    templateDeck[0].bytes = kMime + "-template";
    const QString otp = Path(QStringLiteral("in/Deck.otp"));
    WriteZip(otp, templateDeck);
    const QString fodp = Path(QStringLiteral("in/Flat.fodp"));
    dt::TouchFile(fodp, FlatDeck());
    for (const QString& input : {otp, fodp}) {
        SCOPED_TRACE(input.toStdString());
        const CutResult result = Cut(input, 2, QStringLiteral("out"));
        EXPECT_EQ(dt::ReportTexts(host_), std::vector<QString>{});
        ASSERT_EQ(result.piecesSaved.size(), 2);
        for (const QString& piece : result.piecesSaved) {
            EXPECT_EQ(QFileInfo(piece).suffix(), QFileInfo(input).suffix());
            EXPECT_EQ(sniff::SniffFile(piece).content, sniff::SniffFile(input).content);
            const auto odf = ReadOdf(piece);
            EXPECT_EQ(odf->problems, QStringList());
            EXPECT_EQ(odf->pageNames.size(), 2);
            const pugi::xml_document& meta = input == fodp ? odf->content : odf->meta;
            EXPECT_EQ(meta.select_node("//meta:document-statistic").node().attribute("meta:page-count").as_int(), 2);
        }
        const auto first = ReadOdf(result.piecesSaved[0]);
        const QString link = input == fodp ? QStringLiteral("Flat-0002.fodp#D") : QStringLiteral("../Deck-0002.otp#D");
        EXPECT_TRUE(
            first->content.select_node(QStringLiteral("//draw:a[@xlink:href='%1']").arg(link).toUtf8().constData()))
            << link.toStdString();
        EXPECT_EQ(
            std::string(first->content.select_node("//presentation:show/@presentation:pages").attribute().value()),
            "A");
    }
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(dir_.filePath(QStringLiteral("out/Deck-0001.otp"))).constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    EXPECT_EQ(ReadEntry(archive, "mimetype"), kMime + "-template");
    zip_close(archive);
}

}  // namespace

namespace {

// LibreOffice follows a link between pieces to the sibling file: it resolves the piece's reference
// to the file beside it, at the page.
TEST(OdfSplitInLibreOffice, LinksBetweenPiecesLeadToTheSiblingPiece) {
    if (office::OfficeSettings::FromEnvironment().soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs libreoffice-impress)";
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("Deck.odp"));
    std::vector<Entry> deck = ShowsAndJumpsDeck();
    deck[1].bytes.replace("<text:a xlink:href=\"#B\">to B</text:a>", "<text:a xlink:href=\"#D\">to D</text:a>");
    WriteZip(input, deck);
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    dt::ScriptedHost host;
    auto native = engine::MakeEngineAutomation();
    const CutResult result = CutFileByInterval(host, *native, input, 2, dir.filePath(QStringLiteral("out/")));
    LinkPiecesOf(host, *native, input);
    ASSERT_EQ(result.piecesSaved.size(), 2);

    auto throughOffice = engine::MakeEngineAutomation({.openDocumentNatively = false});
    const QString package = dir.filePath(QStringLiteral("read.pptx"));
    auto app = throughOffice->CreateObject(QString::fromLatin1(model::kPresentationClass));
    app->Presentations()->Open(result.piecesSaved[0])->SaveAs(package);
    app->Quit();
    throughOffice->EndJob();
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    const QByteArray relationships = ReadEntry(archive, "ppt/slides/_rels/slide1.xml.rels");
    zip_close(archive);
    const QByteArray sibling = QUrl::fromLocalFile(dir.filePath(QStringLiteral("out/Deck-0002.odp"))).toEncoded();
    EXPECT_TRUE(relationships.contains("Target=\"" + sibling + "#D\"")) << relationships.toStdString();
}

}  // namespace
