// Links between pieces: the hyperlink rewrites on XML alone, and a split whose jumps across pieces
// become links to the other pieces' files at the right slides.

#include "engine/Engine.h"
#include "engine/package/LinkRewrites.h"
#include "engine/SplitLoop.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using engine::package::HyperlinkElements;
using fixtures::ReadPart;

const char* const kSlideXml =
    "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
    "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"T\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
    "<p:txBody><a:p><a:r><a:t>Results</a:t></a:r><a:br/><a:r><a:t>&amp; more</a:t></a:r></a:p></p:txBody></p:sp>"
    "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"J\"><a:hlinkClick r:id=\"\" action=\"ppaction://noaction\"/></p:cNvPr>"
    "<p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:txBody><a:p><a:r><a:rPr><a:hlinkHover r:id=\"rId4\"/></a:rPr>"
    "<a:t>x</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";

pugi::xml_document Parse(const char* xml) {
    pugi::xml_document doc;
    doc.load_string(xml);
    return doc;
}

TEST(LinkRewrites, HyperlinksAreFoundInDocumentOrderAndRewritten) {
    pugi::xml_document doc = Parse(kSlideXml);
    const auto links = HyperlinkElements(doc);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_STREQ(links[0].name(), "a:hlinkClick");
    EXPECT_STREQ(links[1].name(), "a:hlinkHover");

    EXPECT_EQ(engine::package::SlideTitle(doc), QStringLiteral("Results & more"));

    engine::package::LinkToPresentations(doc, {{0, QStringLiteral("rId9"), engine::package::PresentationLinkAction(2, "A&B")}});
    EXPECT_STREQ(links[0].attribute("r:id").value(), "rId9");
    EXPECT_STREQ(links[0].attribute("action").value(), "ppaction://hlinkpres?slideindex=2&slidetitle=A%26B");
    EXPECT_STREQ(links[1].attribute("r:id").value(), "rId4");  // the other link is left alone

    const int inert = engine::package::MakeLinksInert(doc, [](pugi::xml_node link, const engine::package::Prefixes&) {
        return std::string_view(link.name()) == "a:hlinkHover";
    });
    EXPECT_EQ(inert, 1);
    EXPECT_STREQ(links[1].attribute("action").value(), "ppaction://noaction");
}

TEST(LinkRewrites, ASlideWithoutTitlePlaceholderHasAnEmptyTitle) {
    const pugi::xml_document doc = Parse("<p:sld xmlns:p=\"p\"><p:cSld><p:spTree/></p:cSld></p:sld>");
    EXPECT_EQ(engine::package::SlideTitle(doc), QString());
    EXPECT_EQ(engine::package::PresentationLinkAction(1, QString()),
              QStringLiteral("ppaction://hlinkpres?slideindex=1&slidetitle="));
}

// The target of the relationship `id` of a part, and whether it is external.
std::pair<QString, bool> Target(const QString& package, const QString& part, const QString& id) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    const QByteArray rels = ReadPart(
        package, part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels"));
    pugi::xml_document doc;
    doc.load_buffer(rels.constData(), std::size_t(rels.size()));
    for (pugi::xml_node rel : doc.document_element().children())
        if (QString::fromUtf8(rel.attribute("Id").value()) == id)
            return {QString::fromUtf8(rel.attribute("Target").value()),
                    std::string_view(rel.attribute("TargetMode").value()) == "External"};
    return {};
}

// The jump link of a slide of the feature deck: its action and relationship id.
std::pair<QString, QString> JumpLink(const QString& package, const QString& part) {
    const QByteArray xml = ReadPart(package, part);
    pugi::xml_document doc;
    doc.load_buffer(xml.constData(), std::size_t(xml.size()));
    for (pugi::xml_node link : HyperlinkElements(doc))
        if (!QString::fromUtf8(link.attribute("action").value()).startsWith(QLatin1String("ppaction://customshow")))
            return {QString::fromUtf8(link.attribute("action").value()),
                    QString::fromUtf8(link.attribute("r:id").value())};
    return {};
}

QStringList Split(const fixtures::DeckSpec& spec, const QString& folder, int n, bool linkPieces) {
    const QString source = folder + QStringLiteral("/Deck.pptx");
    if (!QFileInfo::exists(source)) fixtures::BuildDeck(spec, source);
    const QString out = folder + (linkPieces ? QStringLiteral("/linked") : QStringLiteral("/plain"));
    QDir().mkpath(out);
    auto automation = engine::MakeEngineAutomation({.linkPieces = linkPieces});
    return testing::SplitThroughModel(*automation, source, n, out, {.carryBackgrounds = true});
}

// The feature deck's jumps: slide 1 to 2, 2 to 7, 4 to 1, 7 to 6. At two slides a piece the
// pieces hold 1-2, 3-4, 5-6 and 7.
TEST(PieceLinks, JumpsAcrossPiecesOpenTheOtherPieceAtTheSlide) {
    QTemporaryDir dir;
    const QStringList pieces = Split(fixtures::FeatureDeck(), dir.path(), 2, true);
    ASSERT_EQ(pieces.size(), 4);
    for (const QString& piece : pieces) {
        const fixtures::PackageCheck check = fixtures::CheckPackage(piece);
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QStringLiteral("; ")).toStdString();
    }
    struct Case {
        int piece, slide;  // where the jump is (0-based piece, slide position in it)
        QString action;    // empty: an internal jump
        const char* file;
    };
    const Case cases[] = {
        {0, 1, QString(), ""},
        {0, 2, QStringLiteral("ppaction://hlinkpres?slideindex=1&slidetitle="), "Deck-0004.pptx"},
        {1, 2, QStringLiteral("ppaction://hlinkpres?slideindex=1&slidetitle="), "Deck-0001.pptx"},
        {3, 1, QStringLiteral("ppaction://hlinkpres?slideindex=2&slidetitle="), "Deck-0003.pptx"},
    };
    for (const Case& c : cases) {
        const QString part = QStringLiteral("ppt/slides/slide%1.xml").arg(c.slide);
        SCOPED_TRACE(QStringLiteral("piece %1 %2").arg(c.piece + 1).arg(part).toStdString());
        const auto [action, relId] = JumpLink(pieces[c.piece], part);
        if (c.action.isEmpty()) {
            EXPECT_EQ(action, QStringLiteral("ppaction://hlinksldjump"));
            continue;
        }
        EXPECT_EQ(action, c.action);
        const auto [target, external] = Target(pieces[c.piece], part, relId);
        EXPECT_EQ(target, QString::fromLatin1(c.file));
        EXPECT_TRUE(external);
    }
}

TEST(PieceLinks, LinksOffGiveTheSavedPiecesAndDecksWithoutCrossJumpsAreTheSameEitherWay) {
    for (const bool plainDeck : {false, true}) {
        QTemporaryDir dir;
        const fixtures::DeckSpec spec = plainDeck ? fixtures::PlainDeck(5) : fixtures::FeatureDeck();
        const QStringList linked = Split(spec, dir.path(), 2, true);
        const QStringList plain = Split(spec, dir.path(), 2, false);
        ASSERT_EQ(linked.size(), plain.size());
        for (int p = 0; p < plain.size(); ++p) {
            // Entries by name and checksum: whole files differ in the entries' write times.
            const auto entries = [](const QString& path) {
                QStringList out;
                for (const fixtures::PackageEntry& e : fixtures::PackageEntries(path))
                    out << e.name + u' ' + QString::number(e.crc);
                return out;
            };
            // In the feature deck only the third piece (slides 5 and 6) has no jump leaving it.
            const bool same = plainDeck || p == 2;
            EXPECT_EQ(entries(linked[p]) == entries(plain[p]), same) << "piece " << p + 1;
        }
        if (plainDeck) continue;
        // Off: the jumps leaving a piece are links that do nothing, as the pieces were saved.
        EXPECT_EQ(JumpLink(plain[0], QStringLiteral("ppt/slides/slide2.xml")).first,
                  QStringLiteral("ppaction://noaction"));
    }
}

// Pieces of only some slides: a jump to a slide no piece holds stays a link that does nothing. The
// links are written when the job asks, after the source is closed, not by closing it.
TEST(PieceLinks, AJumpToASlideInNoPieceStaysInert) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Deck.pptx"));
    fixtures::BuildDeck(fixtures::FeatureDeck(), source);
    auto automation = engine::MakeEngineAutomation();
    auto app = automation->CreateObject(QString::fromLatin1(model::kPresentationClass));
    auto deck = app->Presentations()->Open(source);
    QStringList pieces;
    for (int first : {1, 3}) {  // slides 1-2 and 3-4
        auto piece = app->Presentations()->Add();
        for (int k = first; k < first + 2; ++k) {
            deck->Slides()->Item(k)->Copy();
            piece->Slides()->Paste();
        }
        pieces << dir.filePath(QStringLiteral("Part%1.pptx").arg(pieces.size() + 1));
        piece->SaveAs(pieces.back());
        piece->Close();
    }
    deck->Close();
    // Closing the source leaves the pieces as saved; the job's link step rewrites them.
    EXPECT_EQ(JumpLink(pieces[1], QStringLiteral("ppt/slides/slide2.xml")).first,
              QStringLiteral("ppaction://noaction"));
    automation->LinkPieces(source);
    EXPECT_EQ(JumpLink(pieces[0], QStringLiteral("ppt/slides/slide2.xml")).first,
              QStringLiteral("ppaction://noaction"));
    EXPECT_EQ(JumpLink(pieces[1], QStringLiteral("ppt/slides/slide2.xml")).first,
              QStringLiteral("ppaction://hlinkpres?slideindex=1&slidetitle="));
    for (const QString& piece : pieces) EXPECT_TRUE(fixtures::CheckPackage(piece).problems.isEmpty());
}

}  // namespace
}  // namespace drennic
