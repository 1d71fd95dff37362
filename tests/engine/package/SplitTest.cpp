// Splitting fixture decks through the object model: every piece is a valid package and a replica
// of its source slides, with the lists that name slides rewritten for the piece.

#include "core/Failure.h"
#include "engine/Engine.h"
#include "engine/SplitLoop.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"
#include "split/CutFileByInterval.h"
#include "support/ScriptedHost.h"
#include "support/XmlQuery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace drennic {
namespace {

using fixtures::ReadPart;
using testing::XmlQuery;

std::string Text(const QString& package, const QString& part) { return ReadPart(package, part).toStdString(); }

QString Rels(const QString& part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// The target of the first relationship of `part` whose type ends in `type`, resolved to a part name.
QString Related(const QString& package, const QString& part, const QString& type) {
    pugi::xml_document doc;
    const QByteArray rels = ReadPart(package, Rels(part));
    doc.load_buffer(rels.constData(), size_t(rels.size()));
    for (pugi::xml_node rel : doc.document_element().children())
        if (QString::fromUtf8(rel.attribute("Type").value()).endsWith(QLatin1Char('/') + type)) {
            const QString folder = QFileInfo(part).path();
            return QDir::cleanPath(folder + QLatin1Char('/') + QString::fromUtf8(rel.attribute("Target").value()));
        }
    return {};
}

class FeatureDeckSplit : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        source_ = dir_.filePath(QStringLiteral("Deck.pptx"));
        fixtures::BuildDeck(fixtures::FeatureDeck(), source_);
        QDir(dir_.path()).mkdir(QStringLiteral("out"));
        // Pieces as saved, jumps leaving a piece inert (links between pieces: LinksTest).
        auto automation = engine::MakeEngineAutomation({.linkPieces = false});
        pieces_ = testing::SplitThroughModel(*automation, source_, GetParam(), dir_.filePath(QStringLiteral("out")),
                                             {.carryBackgrounds = true});
    }

    // Piece number (0-based) and the source slide numbers (1-based) it holds.
    std::vector<int> slidesOf(int piece) const {
        std::vector<int> slides;
        for (int s = piece * GetParam() + 1; s <= std::min(7, (piece + 1) * GetParam()); ++s) slides.push_back(s);
        return slides;
    }

    // A piece names its slides slide1.xml, slide2.xml, ... in their order.
    QString pieceSlide(int piece, int slide) const {
        const std::vector<int> kept = slidesOf(piece);
        const auto position = std::find(kept.begin(), kept.end(), slide) - kept.begin() + 1;
        return QStringLiteral("ppt/slides/slide%1.xml").arg(position);
    }

    QTemporaryDir dir_;
    QString source_;
    QStringList pieces_;
};

QList<QByteArray> SlideFingerprints(const QString& path) {
    QList<QByteArray> slides;
    for (const QString& part : fixtures::CheckPackage(path).slideParts)
        slides << fixtures::SlideFingerprint(ReadPart(path, part));
    return slides;
}

TEST_P(FeatureDeckSplit, PiecesAreValidAndHoldEverySlideOnceInOrder) {
    ASSERT_EQ(pieces_.size(), (7 + GetParam() - 1) / GetParam());
    QList<QByteArray> seen;
    for (int p = 0; p < pieces_.size(); ++p) {
        const fixtures::PackageCheck check = fixtures::CheckPackage(pieces_[p]);
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QStringLiteral("; ")).toStdString();
        QStringList names;
        for (int s : slidesOf(p)) names << pieceSlide(p, s);
        EXPECT_EQ(check.slideParts, names);
        seen += SlideFingerprints(pieces_[p]);
    }
    EXPECT_TRUE(seen == SlideFingerprints(source_));
}

// Slide 1 links to slide 2, slide 2 to slide 7, slide 4 to slide 1, slide 7 to slide 6.
const std::map<int, int> kJumps = {{1, 2}, {2, 7}, {4, 1}, {7, 6}};

bool JumpsOutside(int slide, const std::vector<int>& kept) {
    auto jump = kJumps.find(slide);
    return jump != kJumps.end() && std::find(kept.begin(), kept.end(), jump->second) == kept.end();
}

// Slide, layout, master, theme and notes parts are byte-identical to the source's: the backgrounds
// re-applied by the split leave the replicas untouched. (A slide whose jump leaves the piece, or
// whose custom show is gone, is rewritten; see the link tests.)
TEST_P(FeatureDeckSplit, SlidesAreExactReplicasOfTheSource) {
    for (int p = 0; p < pieces_.size(); ++p)
        for (int s : slidesOf(p)) {
            SCOPED_TRACE(QStringLiteral("piece %1 slide %2").arg(p + 1).arg(s).toStdString());
            const QString slide = QStringLiteral("ppt/slides/slide%1.xml").arg(s);
            const QString copy = pieceSlide(p, s);
            const bool showGone = s == 6 && slidesOf(p).front() > 2;  // its custom show link was made inert
            if (!JumpsOutside(s, slidesOf(p)) && !showGone) {
                EXPECT_EQ(Text(pieces_[p], copy), Text(source_, slide));
            }
            const QString layout = Related(source_, slide, QStringLiteral("slideLayout"));
            EXPECT_EQ(Related(pieces_[p], copy, QStringLiteral("slideLayout")), layout);
            const QString master = Related(source_, layout, QStringLiteral("slideMaster"));
            const QString theme = Related(source_, master, QStringLiteral("theme"));
            for (const QString& part : {layout, master, theme}) EXPECT_EQ(Text(pieces_[p], part), Text(source_, part));
            const QString notes = Related(source_, slide, QStringLiteral("notesSlide"));
            if (!notes.isEmpty()) {
                EXPECT_EQ(Text(pieces_[p], notes), Text(source_, notes));
            }
        }
}

TEST_P(FeatureDeckSplit, UnchangedPartsAreCopiedAsTheirCompressedBytes) {
    QHash<QString, fixtures::PackageEntry> source;
    for (const auto& entry : fixtures::PackageEntries(source_)) source.insert(entry.name, entry);
    for (const QString& piece : pieces_)
        for (const auto& entry : fixtures::PackageEntries(piece)) {
            if (!entry.name.startsWith(QLatin1String("ppt/media/")) &&
                !entry.name.startsWith(QLatin1String("ppt/theme/")))
                continue;
            ASSERT_TRUE(source.contains(entry.name)) << entry.name.toStdString();
            EXPECT_EQ(entry.crc, source[entry.name].crc);
            EXPECT_EQ(entry.compressedSize, source[entry.name].compressedSize);
            EXPECT_EQ(entry.method, source[entry.name].method);
        }
}

TEST_P(FeatureDeckSplit, MastersNoKeptSlideUsesAreDroppedWithTheirLayouts) {
    for (int p = 0; p < pieces_.size(); ++p) {
        bool usesSecond = false;
        for (int s : slidesOf(p)) usesSecond |= (s == 5 || s == 7);
        const QByteArray presentation = ReadPart(pieces_[p], QStringLiteral("ppt/presentation.xml"));
        EXPECT_EQ(!ReadPart(pieces_[p], QStringLiteral("ppt/slideMasters/slideMaster2.xml")).isEmpty(), usesSecond);
        EXPECT_EQ(!ReadPart(pieces_[p], QStringLiteral("ppt/slideLayouts/slideLayout3.xml")).isEmpty(), usesSecond);
        EXPECT_EQ(presentation.contains("2147483660"), usesSecond);
        // A kept master keeps all its layouts, also those no kept slide uses.
        if (!ReadPart(pieces_[p], QStringLiteral("ppt/slideMasters/slideMaster1.xml")).isEmpty()) {
            EXPECT_FALSE(ReadPart(pieces_[p], QStringLiteral("ppt/slideLayouts/slideLayout1.xml")).isEmpty());
            EXPECT_FALSE(ReadPart(pieces_[p], QStringLiteral("ppt/slideLayouts/slideLayout2.xml")).isEmpty());
        }
    }
}

TEST_P(FeatureDeckSplit, JumpsToSlidesOutsideThePieceBecomeLinksThatDoNothing) {
    const std::map<int, int>& jumps = kJumps;
    for (int p = 0; p < pieces_.size(); ++p) {
        const std::vector<int> kept = slidesOf(p);
        for (int s : kept) {
            auto jump = jumps.find(s);
            if (jump == jumps.end()) continue;
            const bool inside = std::find(kept.begin(), kept.end(), jump->second) != kept.end();
            const QString slide = pieceSlide(p, s);
            const XmlQuery xml(ReadPart(pieces_[p], slide));
            SCOPED_TRACE(slide.toStdString());
            EXPECT_EQ(xml.Has(QStringLiteral("//a:hlinkClick[@action='ppaction://hlinksldjump']")), inside);
            EXPECT_EQ(xml.Has(QStringLiteral("//a:hlinkClick[@r:id='' and @action='ppaction://noaction']")), !inside);
            EXPECT_EQ(XmlQuery(ReadPart(pieces_[p], Rels(slide)))
                          .Has(QStringLiteral("/Relationships/Relationship[@Id='rIdJump']")),
                      inside);
            // A jump kept inside the piece targets the slide under its name in the piece.
            if (inside) {
                EXPECT_EQ(Related(pieces_[p], slide, QStringLiteral("slide")), pieceSlide(p, jump->second));
            }
        }
    }
}

TEST_P(FeatureDeckSplit, SlideListsAndPropertiesAreRewrittenForThePiece) {
    for (int p = 0; p < pieces_.size(); ++p) {
        const std::vector<int> kept = slidesOf(p);
        const XmlQuery presentation(ReadPart(pieces_[p], QStringLiteral("ppt/presentation.xml")));
        SCOPED_TRACE(p);
        // Sections keep only kept slides and vanish when empty; the first section holds slides 1-4.
        EXPECT_EQ(presentation.Has(QStringLiteral("//p14:section[@name='First']")), kept.front() <= 4);
        EXPECT_EQ(presentation.Has(QStringLiteral("//p14:section[@name='Second']")), kept.back() >= 5);
        for (int s = 1; s <= 7; ++s) {
            const bool isKept = std::find(kept.begin(), kept.end(), s) != kept.end();
            EXPECT_EQ(presentation.Has(QStringLiteral("//p14:section/p14:sldIdLst/p14:sldId[@id='%1']").arg(255 + s)),
                      isKept);
            EXPECT_EQ(presentation.Has(QStringLiteral("/p:presentation/p:sldIdLst/p:sldId[@id='%1']").arg(255 + s)),
                      isKept);
        }
        // The custom show of slides 1 and 2 survives only where one of them is.
        EXPECT_EQ(presentation.Has(QStringLiteral("//p:custShow")), kept.front() <= 2);
        EXPECT_TRUE(presentation.Has(QStringLiteral("/p:presentation/p:sldSz[@cx='9144000' and @cy='6858000']")));
        EXPECT_TRUE(presentation.Has(QStringLiteral("/p:presentation/p:defaultTextStyle")));
        const XmlQuery props(ReadPart(pieces_[p], QStringLiteral("ppt/presProps.xml")));
        EXPECT_TRUE(props.Has(QStringLiteral("/p:presentationPr/p:showPr/p:sldAll")));
        const XmlQuery app(ReadPart(pieces_[p], QStringLiteral("docProps/app.xml")));
        EXPECT_EQ(app.Value(QStringLiteral("/Properties/Slides")), QString::number(kept.size()));
        const QString titles = QStringLiteral("/Properties/TitlesOfParts/vt:vector");
        EXPECT_EQ(app.Value(titles + QStringLiteral("/@size")), QString::number(kept.size() + 2));
        QStringList keptTitles = {QStringLiteral("Theme 1"), QStringLiteral("Theme 2")};
        for (int s : kept) keptTitles << QStringLiteral("Slide %1").arg(s);
        EXPECT_EQ(app.Values(titles + QStringLiteral("/vt:lpstr")), keptTitles);
        // The source's thumbnail (of its first slide) stays with the piece that starts with that slide.
        EXPECT_EQ(ReadPart(pieces_[p], QStringLiteral("docProps/thumbnail.jpeg")).isEmpty(), kept.front() != 1);
        const XmlQuery view(ReadPart(pieces_[p], QStringLiteral("ppt/viewProps.xml")));
        EXPECT_EQ(view.Count(QStringLiteral("//p:sldLst/p:sld")), int(kept.size()));
    }
}

// Slide 6 starts the custom show of slides 1 and 2; where the show is gone the link does nothing.
TEST_P(FeatureDeckSplit, LinksToACustomShowThatIsGoneDoNothing) {
    for (int p = 0; p < pieces_.size(); ++p) {
        const std::vector<int> kept = slidesOf(p);
        if (std::find(kept.begin(), kept.end(), 6) == kept.end()) continue;
        const bool showKept = kept.front() <= 2;
        const XmlQuery slide(ReadPart(pieces_[p], pieceSlide(p, 6)));
        EXPECT_EQ(slide.Has(QStringLiteral("//a:hlinkClick[starts-with(@action, 'ppaction://customshow?id=0')]")), showKept);
        EXPECT_EQ(slide.Has(QStringLiteral("//a:hlinkClick[@action='ppaction://noaction']")), !showKept);
    }
}

TEST(EngineShowSettings, ShowSettingsNamingAGoneCustomShowPlayAllSlides) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Show.pptx"));
    fixtures::DeckSpec spec = fixtures::FeatureDeck();
    spec.showsCustomShow = true;
    fixtures::BuildDeck(spec, source);
    auto automation = engine::MakeEngineAutomation();
    const QStringList pieces = testing::SplitThroughModel(*automation, source, 4, dir.path());
    ASSERT_EQ(pieces.size(), 2);
    const QString showPr = QStringLiteral("/p:presentationPr/p:showPr");
    EXPECT_TRUE(XmlQuery(ReadPart(pieces[0], QStringLiteral("ppt/presProps.xml")))
                    .Has(showPr + QStringLiteral("/p:custShow[@id='0']")));
    EXPECT_TRUE(
        XmlQuery(ReadPart(pieces[1], QStringLiteral("ppt/presProps.xml"))).Has(showPr + QStringLiteral("/p:sldAll")));
    for (const QString& piece : pieces) EXPECT_TRUE(fixtures::CheckPackage(piece).problems.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engine, FeatureDeckSplit, ::testing::Values(1, 2, 3, 7));

// Decks as other producers write them (valid packages that other readers open) split into valid
// pieces holding the source's slides.
class ProducerDeckSplit : public ::testing::TestWithParam<fixtures::ProducerDeck> {};

TEST_P(ProducerDeckSplit, SplitsIntoValidPiecesHoldingTheSourceSlides) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Producer deck.pptx"));
    fixtures::BuildDeck(GetParam().spec, source);
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        QTemporaryDir out;
        auto automation = engine::MakeEngineAutomation();
        const QStringList pieces =
            testing::SplitThroughModel(*automation, source, n, out.path(), {.carryBackgrounds = true});
        ASSERT_EQ(pieces.size(), (7 + n - 1) / n);
        QList<QByteArray> seen;
        for (const QString& piece : pieces) {
            const fixtures::PackageCheck check = fixtures::CheckPackage(piece);
            EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QStringLiteral("; ")).toStdString();
            seen += SlideFingerprints(piece);
        }
        EXPECT_TRUE(seen == SlideFingerprints(source));
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, ProducerDeckSplit, ::testing::ValuesIn(fixtures::ProducerDecks()),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// The split's background steps over every fill kind the package route reads (a texture, a picture,
// a pattern among them; slides 2, 4 and 5 showing one picture part): each pasted slide is left as
// it was, its slide part and pictures byte for byte the source's, and no picture is added.
TEST(EngineBackgrounds, TheCarryOverLeavesEveryPastedSlideAsItsSource) {
    QTemporaryDir dir;
    const QString built = dir.filePath(QStringLiteral("Built.pptx")),
                  source = dir.filePath(QStringLiteral("Backgrounds.pptx"));
    fixtures::DeckSpec spec = fixtures::PlainDeck(7);
    const fixtures::Background kinds[] = {fixtures::Background::Texture,  fixtures::Background::Picture,
                                          fixtures::Background::Pattern,  fixtures::Background::Picture,
                                          fixtures::Background::Picture,  fixtures::Background::Gradient,
                                          fixtures::Background::Solid};
    for (int n = 0; n < 7; ++n) spec.slides[size_t(n)].background = kinds[n];
    fixtures::BuildDeck(spec, built);
    std::map<QString, QByteArray> shared;
    for (int n : {4, 5}) {
        const QString rels = QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(n);
        shared[rels] =
            ReadPart(built, rels).replace(QStringLiteral("background%1.png").arg(n).toUtf8(), "background2.png");
        shared[QStringLiteral("ppt/media/background%1.png").arg(n)] = {};
    }
    fixtures::RewriteDeck(built, source, shared);
    QStringList sourceEntries;
    for (const fixtures::PackageEntry& entry : fixtures::PackageEntries(source)) sourceEntries << entry.name;

    for (int every : {1, 3}) {
        SCOPED_TRACE(every);
        const QString out = dir.filePath(QStringLiteral("out%1/").arg(every));
        QDir().mkpath(out);
        auto automation = engine::MakeEngineAutomation();
        testing::ScriptedHost host;
        const CutResult result = CutFileByInterval(host, *automation, source, every, out);
        for (const StepReport& report : host.reports) ADD_FAILURE() << report.step << ": " << report.description.toStdString();
        ASSERT_EQ(result.piecesSaved.size(), (7 + every - 1) / every);
        int slide = 1;
        for (const QString& piece : result.piecesSaved) {
            EXPECT_TRUE(fixtures::CheckPackage(piece).problems.isEmpty());
            for (const fixtures::PackageEntry& entry : fixtures::PackageEntries(piece))
                EXPECT_TRUE(sourceEntries.contains(entry.name)) << entry.name.toStdString() << " was added";
            for (int at = 1; at <= every && slide <= 7; ++at, ++slide) {
                SCOPED_TRACE(slide);
                const QString part = QStringLiteral("ppt/slides/slide%1.xml").arg(at);
                const QString original = QStringLiteral("ppt/slides/slide%1.xml").arg(slide);
                EXPECT_EQ(ReadPart(piece, part), ReadPart(source, original));
                const QString picture = Related(piece, part, QStringLiteral("image"));
                EXPECT_EQ(picture, Related(source, original, QStringLiteral("image")));
                if (!picture.isEmpty()) EXPECT_EQ(ReadPart(piece, picture), ReadPart(source, picture));
            }
        }
    }
}

TEST(EngineSaveFormat, TheTargetExtensionChoosesTheMainTypeAndWhetherMacrosStay) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Macros.pptm"));
    fixtures::DeckSpec spec = fixtures::PlainDeck(2);
    spec.macros = true;
    fixtures::BuildDeck(spec, source);
    struct Case {
        const char* extension;
        const char* mainType;
        bool macros;
    };
    for (const Case& c : {Case{"pptm", "presentation.macroEnabled.main+xml", true},
                          Case{"pptx", "presentationml.presentation.main+xml", false},
                          Case{"ppsx", "presentationml.slideshow.main+xml", false},
                          Case{"potm", "template.macroEnabled.main+xml", true}}) {
        SCOPED_TRACE(c.extension);
        auto automation = engine::MakeEngineAutomation();
        auto app = automation->CreateObject(QStringLiteral("PowerPoint.Application"));
        auto deck = app->Presentations()->Open(source);
        const QString target = dir.filePath(QStringLiteral("Out.") + QLatin1String(c.extension));
        deck->SaveAs(target);
        const QByteArray types = ReadPart(target, QStringLiteral("[Content_Types].xml"));
        EXPECT_TRUE(types.contains(c.mainType)) << types.toStdString();
        EXPECT_EQ(!ReadPart(target, QStringLiteral("ppt/vbaProject.bin")).isEmpty(), c.macros);
        EXPECT_EQ(types.contains("vbaProject"), c.macros);
        EXPECT_TRUE(fixtures::CheckPackage(target).problems.isEmpty());
        app->Quit();
    }
}

// A package opened under a binary deck's name (as some real decks are) gives pieces of its own package
// format under its own extension.
TEST(EngineSaveFormat, APackageNamedLikeABinaryDeckKeepsItsOwnFormat) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Deck.ppt"));
    fixtures::DeckSpec spec = fixtures::PlainDeck(2);
    spec.macros = true;
    fixtures::BuildDeck(spec, source);
    auto automation = engine::MakeEngineAutomation();
    auto app = automation->CreateObject(QStringLiteral("PowerPoint.Application"));
    auto deck = app->Presentations()->Open(source);
    for (const char* name : {"Deck-0001.ppt", "Deck-0002.PPT"}) {
        const QString target = dir.filePath(QLatin1String(name));
        deck->SaveAs(target);
        const QByteArray types = ReadPart(target, QStringLiteral("[Content_Types].xml"));
        EXPECT_TRUE(types.contains("presentation.macroEnabled.main+xml")) << name;
        EXPECT_FALSE(ReadPart(target, QStringLiteral("ppt/vbaProject.bin")).isEmpty()) << name;
        EXPECT_TRUE(fixtures::CheckPackage(target).problems.isEmpty()) << name;
    }
    app->Quit();
}

TEST(EngineSaveFormat, AFailedSaveLeavesNoFileBehind) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Deck.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(1), source);
    auto automation = engine::MakeEngineAutomation();
    auto app = automation->CreateObject(QStringLiteral("PowerPoint.Application"));
    auto deck = app->Presentations()->Open(source);
    for (const QString& target : {dir.filePath(QStringLiteral("missing/Deck-0001.pptx")), source}) {
        try {
            deck->SaveAs(target);
            ADD_FAILURE() << "saved " << target.toStdString();
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::CannotSave) << failure.description().toStdString();
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Deck.pptx")});
}

}  // namespace
}  // namespace drennic
