// Custom shows and jumps to slides in the pieces of a PowerPoint 97-2003 deck: a deck LibreOffice
// writes from a small OpenDocument file (four slides; jumps One->Three, Two->One, Three->Four and a
// "next slide" on Four; shows "Odd" = One, Three and "Second" = Two), cut in several ways, read back
// by the module and by LibreOffice.

#include "engine/Engine.h"
#include "engine/package/Document.h"
#include "engine/binary/Document.h"
#include "engine/binary/Piece.h"
#include "engine/binary/Summary.h"
#include "office/OfficeConverter.h"
#include "office/OfficeSettings.h"
#include "split/CutFileByInterval.h"
#include "support/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <cstring>
#include <map>

namespace drennic::engine::binary {
void PrintTo(const LinkAddress& address, std::ostream* out) {
    *out << '"' << address.target.toStdString() << "#" << address.location.toStdString() << '"';
}
}  // namespace drennic::engine::binary

namespace {

using namespace drennic;
using namespace drennic::engine::binary;

constexpr char kDeck[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dom="http://www.w3.org/2001/xml-events" xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" office:version="1.3"
 office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:master-styles><style:master-page style:name="Default"/></office:master-styles>
<office:body><office:presentation>%1
<presentation:settings%2>
 <presentation:show presentation:name="Odd" presentation:pages="One,Three"/>
 <presentation:show presentation:name="Second" presentation:pages="Two"/>
</presentation:settings>
</office:presentation></office:body></office:document>
)";

// A page with one shape whose click does `action` (to `target`, a page name, for "show").
QString Page(const char* name, const char* action, const char* target) {
    const QString href =
        target ? QStringLiteral(R"( xlink:href="#%1" xlink:type="simple")").arg(QLatin1String(target)) : QString();
    return QStringLiteral(R"(<draw:page draw:name="%1" draw:master-page-name="Default">
<draw:custom-shape svg:x="2cm" svg:y="2cm" svg:width="6cm" svg:height="2cm">
<office:event-listeners><presentation:event-listener script:event-name="dom:click" presentation:action="%2"%3/>
</office:event-listeners><text:p>%1</text:p><draw:enhanced-geometry draw:type="rectangle"/></draw:custom-shape>
</draw:page>)")
        .arg(QLatin1String(name), QLatin1String(action), href);
}

// The deck's slide ids, as LibreOffice numbers them: 256 for the first slide on.
constexpr std::uint32_t kOne = 256, kTwo = 257, kThree = 258, kFour = 259;

// What a piece of the deck holds: its shows (name -> slide ids), its jumps' locations (empty:
// inert) in the order of the source's ExHyperlinks, and how many of them lead out of it (the list
// keeps the jumps of the slides left out too).
struct PieceCase {
    std::vector<int> slides;
    std::map<QString, std::vector<std::uint32_t>> shows;
    std::vector<QString> locations;  // One->Three, Two->One, Three->Four
    int jumpsOutside;
};
const PieceCase kPieces[] = {
    {{0, 1, 2, 3},
     {{"Odd", {kOne, kThree}}, {"Second", {kTwo}}},
     {"258,3,Slide 3", "256,1,Slide 1", "259,4,Slide 4"},
     0},
    {{0, 1}, {{"Odd", {kOne}}, {"Second", {kTwo}}}, {"", "256,1,Slide 1", ""}, 2},
    {{2, 3}, {{"Odd", {kThree}}}, {"258,1,Slide 3", "", "259,2,Slide 4"}, 1},
    // Two's jump to One reads "slide 1" out of context: it must not land on the piece's first slide.
    {{1, 2}, {{"Odd", {kThree}}, {"Second", {kTwo}}}, {"258,2,Slide 3", "", ""}, 2},
    {{1}, {{"Second", {kTwo}}}, {"", "", ""}, 3},
    {{3}, {}, {"", "", "259,1,Slide 4"}, 2},
};

// The records inside a container (none when they do not parse), held by value.
std::vector<Record> Inside(const Document& doc, const Record& container) {
    return Children(doc.stream(), container).value_or(std::vector<Record>{});
}

std::optional<Record> Child(const Document& doc, std::uint16_t type) {
    for (const Record& child : doc.documentChildren())
        if (child.type == type) return child;
    return std::nullopt;
}

QString Text(const Document& doc, const Record& atom) {
    return QString(reinterpret_cast<const QChar*>(doc.stream().constData() + atom.body()), qsizetype(atom.length / 2));
}

std::map<QString, std::vector<std::uint32_t>> Shows(const Document& doc) {
    std::map<QString, std::vector<std::uint32_t>> shows;
    const auto list = Child(doc, rt::kNamedShows);
    if (!list) return shows;
    for (const Record& show : Inside(doc, *list)) {
        QString name;
        std::vector<std::uint32_t> ids;
        for (const Record& part : Inside(doc, show)) {
            if (part.type == rt::kCString) name = Text(doc, part);
            for (qsizetype at = 0; part.type == rt::kNamedShowSlides && at < qsizetype(part.length); at += 4)
                ids.push_back(U32(doc.stream(), part, at));
        }
        shows[name] = ids;
    }
    return shows;
}

// The ExHyperlinks' target files and locations, in order.
std::vector<LinkAddress> Addresses(const Document& doc) {
    std::vector<LinkAddress> addresses;
    for (const Record& link : Inside(doc, *Child(doc, rt::kExObjList))) {
        if (link.type != rt::kExHyperlink) continue;
        addresses.emplace_back();
        for (const Record& part : Inside(doc, link)) {
            if (part.type == rt::kCString && part.instance == 1) addresses.back().target = Text(doc, part);
            if (part.type == rt::kCString && part.instance == 3) addresses.back().location = Text(doc, part);
        }
    }
    return addresses;
}

std::vector<QString> Locations(const Document& doc) {
    std::vector<QString> locations;
    for (const LinkAddress& address : Addresses(doc)) locations.push_back(address.location);
    return locations;
}

class PptJumps : public ::testing::Test {
protected:
    // The deck as Jumps.ppt, and as Named.ppt and Range.ppt with a show setting: the custom show
    // "Second", the slides from Three on.
    static void SetUpTestSuite() {
        if (office::OfficeSettings::FromEnvironment().soffice.isEmpty()) return;
        folder = new QTemporaryDir;
        const QString pages = Page("One", "show", "Three") + Page("Two", "show", "One") +
                              Page("Three", "show", "Four") + Page("Four", "next-page", nullptr);
        QStringList arguments = {QStringLiteral("--headless"),
                                 QStringLiteral("--norestore"),
                                 QStringLiteral("-env:UserInstallation=") +
                                     QUrl::fromLocalFile(folder->filePath(QStringLiteral("profile"))).toString(),
                                 QStringLiteral("--convert-to"),
                                 QStringLiteral("ppt"),
                                 QStringLiteral("--outdir"),
                                 folder->path()};
        for (const auto& [name, setting] :
             {std::pair{"Jumps", ""}, std::pair{"Named", R"( presentation:show="Second")"},
              std::pair{"Range", R"( presentation:start-page="Three")"}}) {
            arguments << folder->filePath(QLatin1String(name) + QStringLiteral(".fodp"));
            QFile file(arguments.back());
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(QString::fromLatin1(kDeck).arg(pages, QLatin1String(setting)).toUtf8()) < 0)
                return;
        }
        QProcess soffice;
        soffice.start(office::OfficeSettings::FromEnvironment().soffice, arguments);
        soffice.waitForFinished(120000);
        deck = folder->filePath(QStringLiteral("Jumps.ppt"));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        if (!folder) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs libreoffice-impress)";
        ASSERT_TRUE(QFile::exists(deck)) << "LibreOffice did not write the deck";
        source = Document::Open(deck, QStringLiteral("Jumps.ppt"));
        ASSERT_EQ(source->slides().size(), 4u);
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline QString deck;
    std::shared_ptr<const Document> source;
    QTemporaryDir dir;
};

// Each piece's shows list its slides only, a show left empty (and a list left empty) goes; a jump
// to a kept slide names its number in the piece, one to a slide left out does nothing, in the
// ExObjList and in the summary's copy of the hyperlinks alike; the slides are the source's bytes.
TEST_F(PptJumps, PiecesKeepTheirShowsAndJumpsToTheirSlides) {
    ASSERT_EQ(Locations(*source), kPieces[0].locations);
    ASSERT_EQ(Shows(*source), kPieces[0].shows);
    int number = 0;
    for (const PieceCase& c : kPieces) {
        const QString path = dir.filePath(QStringLiteral("piece%1.ppt").arg(++number));
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(WritePiece(*source, c.slides, path), c.jumpsOutside);
        const auto piece = Document::Open(path, QStringLiteral("piece"));
        EXPECT_EQ(Shows(*piece), c.shows);
        EXPECT_EQ(Child(*piece, rt::kNamedShows).has_value(), !c.shows.empty());
        EXPECT_EQ(Locations(*piece), c.locations);
        std::vector<QString> summaryLocations;
        for (const LinkAddress& link : Hyperlinks(*piece->compound().rootStream(kDocumentSummaryStream))) {
            EXPECT_EQ(link.target, QString());
            summaryLocations.push_back(link.location);
        }
        EXPECT_EQ(summaryLocations, c.locations);
        for (size_t i = 0; i < c.slides.size(); ++i)
            EXPECT_EQ(piece->recordBytes(piece->slides()[i].record),
                      source->recordBytes(source->slides()[size_t(c.slides[i])].record));
    }
}

// In LibreOffice's eyes (the piece converted to a package): the shows hold the piece's slides, a
// kept jump lands on its slide, a jump out of the piece does nothing.
TEST_F(PptJumps, LibreOfficeFollowsTheKeptJumpsAndShows) {
    office::OfficeConverter office;
    int number = 0;
    for (const PieceCase& c : kPieces) {
        const QString path = dir.filePath(QStringLiteral("lo%1.ppt").arg(++number));
        SCOPED_TRACE(path.toStdString());
        WritePiece(*source, c.slides, path);
        const auto package =
            engine::package::Document::Open(office.ToPackage(path, sniff::Content::Binary));
        // Each slide's jump as LibreOffice reads it: the piece's slide it lands on, -1 for none.
        std::vector<int> jumps;
        for (const engine::package::SourceSlide& slide : package->slides()) {
            jumps.push_back(-1);
            const auto doc = package->readXml(slide.part);
            for (pugi::xpath_node node : doc->select_nodes("//*[local-name()='hlinkClick']")) {
                if (std::string(node.node().attribute("action").value()) != "ppaction://hlinksldjump") continue;
                const int at = package->relationshipPosition(slide.part, node.node().attribute("r:id").value());
                if (at >= 0) jumps.back() = package->slideTargets(slide.part)[size_t(at)];
            }
        }
        std::vector<int> expected;
        for (int s : c.slides) {
            const QString& location = c.locations[size_t(std::min(s, 2))];
            expected.push_back(s == 3 || location.isEmpty() ? -1 : location.section(u',', 1, 1).toInt() - 1);
        }
        EXPECT_EQ(jumps, expected);
        std::map<QString, std::vector<std::uint32_t>> shows;
        const auto presentation = package->readXml(package->mainPart());
        for (pugi::xpath_node show : presentation->select_nodes("//*[local-name()='custShow']")) {
            auto& ids = shows[QString::fromUtf8(show.node().attribute("name").value())];
            for (pugi::xpath_node slide : show.node().select_nodes(".//*[local-name()='sld']"))
                ids.push_back(
                    kOne + std::uint32_t(
                               c.slides[size_t(package->slideIndexOfRelId(slide.node().attribute("r:id").value()))]));
        }
        EXPECT_EQ(shows, c.shows);
    }
    office.Stop();
}

// A show setting naming a custom show the piece dropped, or a range of slides, becomes "all
// slides" (as in the package engine); one naming a kept show stays, and LibreOffice starts with it.
TEST_F(PptJumps, ShowSettingsThatNoLongerFitBecomeAllSlides) {
    constexpr std::uint16_t kAll = 0x0001, kNamed = 0x0009, kRange = 0x0005;  // as LibreOffice writes them
    struct Case {
        const char* deck;
        std::vector<int> slides;
        std::uint16_t flags;
    };
    const Case cases[] = {
        {"Jumps", {0, 1}, kAll}, {"Named", {0, 1, 2, 3}, kNamed}, {"Named", {1}, kNamed},
        {"Named", {0, 2}, kAll}, {"Range", {0, 1, 2, 3}, kAll},   {"Range", {2, 3}, kAll},
    };
    const auto flags = [](const Document& doc) {
        const auto atom = Child(doc, rt::kSlideShowDocInfoAtom);
        return atom ? U16(doc.stream(), *atom, 76) : std::uint16_t(0xFFFF);
    };
    EXPECT_EQ(flags(*Document::Open(folder->filePath(QStringLiteral("Range.ppt")), QStringLiteral("Range"))),
              kRange);
    office::OfficeConverter office;
    int number = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("settings%1.ppt").arg(++number));
        SCOPED_TRACE(path.toStdString());
        const auto from =
            Document::Open(folder->filePath(QLatin1String(c.deck) + QStringLiteral(".ppt")), QStringLiteral("deck"));
        WritePiece(*from, c.slides, path);
        EXPECT_EQ(flags(*Document::Open(path, QStringLiteral("piece"))), c.flags);
        if (std::strcmp(c.deck, "Named") != 0) continue;
        // LibreOffice starts the show with the custom show, or with all slides.
        const auto package =
            engine::package::Document::Open(office.ToPackage(path, sniff::Content::Binary));
        const QByteArray settings = package->readBytes(QStringLiteral("ppt/presProps.xml"));
        EXPECT_EQ(settings.contains("custShow"), c.flags == kNamed) << settings.toStdString();
    }
    office.Stop();
}

// Split by the engine in pieces of two: once the source is closed, the link step makes the jumps
// out of a piece lead to the sibling piece at their slide (in the ExObjList and the summary alike;
// the shape's action marked as one to another presentation, the slide's only change); with links
// turned off (`--links none`) they stay inert. LibreOffice reads such a jump as opening the sibling.
TEST_F(PptJumps, TheLinkStepLeadsJumpsOutToTheSiblingPiece) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "linked" : "not linked");
        engine::EngineOptions options;
        options.linkPieces = link;
        auto automation = engine::MakeEngineAutomation(options);
        const QString out = dir.filePath(link ? QStringLiteral("linked/") : QStringLiteral("inert/"));
        QDir().mkpath(out);
        drennic::testing::ScriptedHost host;
        const CutResult result = CutFileByInterval(host, *automation, deck, 2, out);
        LinkPiecesOf(host, *automation, deck);
        ASSERT_EQ(result.piecesSaved.size(), 2);
        const auto first = Document::Open(result.piecesSaved[0], QStringLiteral("first"));
        const auto second = Document::Open(result.piecesSaved[1], QStringLiteral("second"));
        const QString firstName = QFileInfo(result.piecesSaved[0]).fileName();
        const QString secondName = QFileInfo(result.piecesSaved[1]).fileName();
        // One->Three, Two->One, Three->Four.
        const std::vector<LinkAddress> firstLinks = {
            {link ? secondName : QString(), link ? QStringLiteral("258,1,Slide 3") : QString()},
            {QString(), QStringLiteral("256,1,Slide 1")},
            {link ? secondName : QString(), link ? QStringLiteral("259,2,Slide 4") : QString()}};
        const std::vector<LinkAddress> secondLinks = {
            {QString(), QStringLiteral("258,1,Slide 3")},
            {link ? firstName : QString(), link ? QStringLiteral("256,1,Slide 1") : QString()},
            {QString(), QStringLiteral("259,2,Slide 4")}};
        EXPECT_EQ(Addresses(*first), firstLinks);
        EXPECT_EQ(Addresses(*second), secondLinks);
        EXPECT_EQ(Hyperlinks(*first->compound().rootStream(kDocumentSummaryStream)), Addresses(*first));
        EXPECT_EQ(Hyperlinks(*second->compound().rootStream(kDocumentSummaryStream)), Addresses(*second));
        // One's action now opens another presentation: one byte of it; Two and the second piece's
        // slides are the source's.
        const QByteArray one = first->recordBytes(first->slides()[0].record);
        const QByteArray sourceOne = source->recordBytes(source->slides()[0].record);
        ASSERT_EQ(one.size(), sourceOne.size());
        int changed = 0;
        for (qsizetype i = 0; i < one.size(); ++i) changed += one[i] != sourceOne[i];
        EXPECT_EQ(changed, link ? 1 : 0);
        EXPECT_EQ(first->recordBytes(first->slides()[1].record), source->recordBytes(source->slides()[1].record));
        for (int i : {0, 1})
            EXPECT_EQ(second->recordBytes(second->slides()[size_t(i)].record),
                      source->recordBytes(source->slides()[size_t(i + 2)].record));
        // LibreOffice: One's click opens the second piece (its reader resolves the name from the
        // root, not the piece's folder, and takes no slide of another file), or does nothing.
        office::OfficeConverter office;
        const auto package = engine::package::Document::Open(
            office.ToPackage(result.piecesSaved[0], sniff::Content::Binary));
        const QString part = package->slides().front().part;
        QStringList opened;
        const auto slideXml = package->readXml(part);  // held: the nodes selected live in it
        for (pugi::xpath_node click : slideXml->select_nodes("//*[local-name()='hlinkClick']")) {
            const int at = package->relationshipPosition(part, click.node().attribute("r:id").value());
            if (at >= 0) opened << package->relationships(part)[size_t(at)].target;
        }
        ASSERT_EQ(opened.size(), link ? 1 : 0);
        if (link) {
            EXPECT_TRUE(opened.front().endsWith(u'/' + secondName)) << opened.front().toStdString();
        }
        office.Stop();
    }
}

}  // namespace
