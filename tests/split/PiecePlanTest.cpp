#include "split/PiecePlan.h"

#include "core/Failure.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>
#include <limits>

namespace drennic {

// Found by argument-dependent lookup, so it lives in the namespace of Piece.
inline void PrintTo(const Piece& piece, std::ostream* os) {
    *os << piece.name.toStdString() << " [" << piece.first << "-" << piece.last << "]";
}

namespace {

Piece P(const char* name, int first, int last) { return {QString::fromLatin1(name), first, last}; }

TEST(PiecePlan, NamesEachPieceAndTheSlidesItHolds) {
    const PlannedPiece intro{1, 2, QStringLiteral("-Intro")};
    const PlannedPiece results{3, 3, QStringLiteral("-Results")};
    struct Case {
        const char* name;
        QString file;
        int slides;
        int every;
        std::vector<PlannedPiece> planned;
        QString extension;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"every N, the last piece shorter",
         QStringLiteral("Deck.pptx"),
         23,
         10,
         {},
         {},
         {P("Deck-0001.pptx", 1, 10), P("Deck-0002.pptx", 11, 20), P("Deck-0003.pptx", 21, 23)}},
        {"N dividing the count",
         QStringLiteral("Deck.pptx"),
         4,
         2,
         {},
         {},
         {P("Deck-0001.pptx", 1, 2), P("Deck-0002.pptx", 3, 4)}},
        {"N beyond the count", QStringLiteral("Deck.pptx"), 5, 7, {}, {}, {P("Deck-0001.pptx", 1, 5)}},
        {"N below 1: one piece", QStringLiteral("Deck.pptx"), 4, 0, {}, {}, {P("Deck-0001.pptx", 1, 4)}},
        {"negative N: one piece", QStringLiteral("Deck.pptx"), 4, -3, {}, {}, {P("Deck-0001.pptx", 1, 4)}},
        {"the largest N",
         QStringLiteral("Deck.pptx"),
         3,
         std::numeric_limits<std::int32_t>::max(),
         {},
         {},
         {P("Deck-0001.pptx", 1, 3)}},
        {"no slides", QStringLiteral("Deck.pptx"), 0, 10, {}, {}, {}},
        {"planned pieces in their order, numbered by position",
         QStringLiteral("Deck.pptx"),
         12,
         1,
         {{10, 12, {}}, {1, 5, {}}, {8, 8, {}}},
         {},
         {P("Deck-0001.pptx", 10, 12), P("Deck-0002.pptx", 1, 5), P("Deck-0003.pptx", 8, 8)}},
        {"planned pieces with name suffixes, N ignored",
         QStringLiteral("Talk.pptx"),
         3,
         1,
         {intro, results},
         {},
         {P("Talk-0001-Intro.pptx", 1, 2), P("Talk-0002-Results.pptx", 3, 3)}},
        {"the input's folder is not part of the name",
         QStringLiteral("in/sub/Deck.final.pptm"),
         1,
         1,
         {},
         {},
         {P("Deck.final-0001.pptm", 1, 1)}},
        {"the piece extension replaces the input's",
         QStringLiteral("in/Talk.odp"),
         2,
         1,
         {},
         QStringLiteral("pptx"),
         {P("Talk-0001.pptx", 1, 1), P("Talk-0002.pptx", 2, 2)}},
        {"the piece extension with a suffix",
         QStringLiteral("Talk.ppt"),
         3,
         1,
         {results},
         QStringLiteral("potx"),
         {P("Talk-0001-Results.potx", 3, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanPieces(c.file, c.slides, c.every, c.planned, c.extension), c.pieces);
    }
}

// A planned piece past the deck's end fails the whole plan, whichever piece it is.
TEST(PiecePlan, PlannedPiecePastTheEndFailsThePlan) {
    struct Case {
        std::vector<PlannedPiece> planned;
        int slides;
        QString problem;
    };
    const Case cases[] = {
        {{{1, 2, {}}, {10, 12, {}}},
         4,
         QStringLiteral("Slides 10-12: past the end of the presentation, which has 4 slide(s)")},
        {{{5, 5, {}}, {1, 1, {}}},
         4,
         QStringLiteral("Slide 5: past the end of the presentation, which has 4 slide(s)")},
        {{{1, 1, {}}}, 0, QStringLiteral("Slide 1: past the end of the presentation, which has 0 slide(s)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem.toStdString());
        try {
            PlanPieces(QStringLiteral("Deck.pptx"), c.slides, 1, c.planned, {});
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::OutsideDeck);
            EXPECT_EQ(failure.description(), c.problem);
        }
    }
}

NameTemplate Template(const char* text) { return std::get<NameTemplate>(NameTemplate::Parse(QString::fromUtf8(text))); }

// Every placeholder filled from the piece, the file and the slides; what a file name cannot hold
// replaced; long titles cut at a word.
TEST(PiecePlan, TemplateNamesEachPieceFromWhatItHolds) {
    const std::vector<PlannedPiece> planned{{1, 2, QStringLiteral("-Intro")}, {3, 12, {}}};
    PieceNaming naming;
    naming.titles = {QStringLiteral("Welcome"), QString(), QStringLiteral("Part 2: Costs / Risks?")};
    naming.sections = {QStringLiteral("Intro"), QStringLiteral("Intro"), QStringLiteral("Main")};
    const QString longTitle = QStringLiteral("A very long title that goes on and on about everything the chapter "
                                             "holds and more");
    struct Case {
        const char* nameTemplate;
        QString first;
        QString second;
    };
    const Case cases[] = {
        {"{stem}-{n}", QStringLiteral("Deck-0001.pptx"), QStringLiteral("Deck-0002.pptx")},
        {"{n:2} of {pieces}", QStringLiteral("01 of 2.pptx"), QStringLiteral("02 of 2.pptx")},
        {"{stem} {first}-{last} ({count:3})", QStringLiteral("Deck 1-2 (002).pptx"),
         QStringLiteral("Deck 3-12 (010).pptx")},
        {"{stem} {title}", QStringLiteral("Deck Welcome.pptx"), QStringLiteral("Deck Part 2_ Costs _ Risks_.pptx")},
        {"{section}/{n:1}", QStringLiteral("Intro_1.pptx"), QStringLiteral("Main_2.pptx")},
        {"{{{n:1}}}", QStringLiteral("{1}.pptx"), QStringLiteral("{2}.pptx")},
        {"{title}. ", QStringLiteral("Welcome.pptx"), QStringLiteral("Part 2_ Costs _ Risks_.pptx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameTemplate);
        naming.nameTemplate = Template(c.nameTemplate);
        const auto pieces = PlanPieces(QStringLiteral("Deck.pptx"), 12, 1, planned, {}, naming);
        EXPECT_EQ(pieces, (std::vector<Piece>{{c.first, 1, 2}, {c.second, 3, 12}}));
    }

    // A name of more bytes than Linux takes is shortened to fit.
    naming.nameTemplate = Template("{stem} {title}");
    naming.titles = {QString(50, QChar(0x00E9))};
    const QString stem(150, QChar(0x4E2D));
    const auto fitted = PlanPieces(stem + QStringLiteral(".pptx"), 1, 1, {}, {}, naming);
    EXPECT_LE(fitted.front().name.toUtf8().size(), 255);
    EXPECT_TRUE(fitted.front().name.startsWith(stem.left(80)));
    EXPECT_TRUE(fitted.front().name.endsWith(QStringLiteral(".pptx")));

    // Windows' device names, alone or before a dot, and an empty name.
    naming.titles = {QStringLiteral("con"), QString(), QStringLiteral("LPT1.notes"), longTitle};
    naming.nameTemplate = Template("{title}");
    EXPECT_EQ(PlanPieces(QStringLiteral("Deck.ppt"), 4, 1, {}, QStringLiteral("pptx"), naming),
              (std::vector<Piece>{P("con_.pptx", 1, 1), P("_.pptx", 2, 2), P("LPT1_.notes.pptx", 3, 3),
                                  P("A very long title that goes on and on about everything the.pptx", 4, 4)}));
}

// Two pieces of one file that would share a name (letter case aside) fail the plan, naming both.
TEST(PiecePlan, PiecesSharingANameFailThePlan) {
    PieceNaming naming;
    naming.nameTemplate = Template("{title}");
    naming.titles = {QStringLiteral("Agenda"), QStringLiteral("Costs"), QStringLiteral("agenda")};
    try {
        PlanPieces(QStringLiteral("Deck.pptx"), 3, 1, {}, {}, naming);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::CannotSave);
        EXPECT_EQ(failure.description(),
                  QStringLiteral("Pieces 1 (slide 1) and 3 (slide 3) would both be saved as \"agenda.pptx\"; no piece "
                                 "is written."));
    }
}

TEST(PiecePlan, TemplatesWithUnknownPlaceholdersOrLoneBracesAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"{stem}-{page}", "unknown placeholder {page}"},
        {"{Stem}", "unknown placeholder {Stem}"},
        {"{title:3}", "{title} takes no width"},
        {"{n:}", "unknown placeholder {n:}"},
        {"{stem", "'{' without '}' at character 1"},
        {"stem}", "'}' without '{' at character 5"},
        {"{stem}}", "'}' without '{' at character 7"},
    };
    for (const auto& [text, problem] : cases) {
        const auto parsed = NameTemplate::Parse(QString::fromUtf8(text));
        ASSERT_TRUE(std::holds_alternative<QString>(parsed)) << text;
        EXPECT_TRUE(std::get<QString>(parsed).contains(QString::fromUtf8(problem))) << std::get<QString>(parsed).toStdString();
    }
}

// K pieces: the slide counts of each, first to last.
TEST(PiecePlan, EqualPiecesDifferByOneSlideAtMostTheFirstTakingMore) {
    const struct {
        int slides, pieces;
        std::vector<std::pair<int, int>> ranges;
    } cases[] = {
        {10, 3, {{1, 4}, {5, 7}, {8, 10}}},
        {9, 3, {{1, 3}, {4, 6}, {7, 9}}},
        {5, 1, {{1, 5}}},
        {2, 4, {{1, 1}, {2, 2}}},  // fewer slides than pieces: one a slide
        {0, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.slides) + " slides in " + std::to_string(c.pieces));
        std::vector<std::pair<int, int>> ranges;
        for (const PlannedPiece& piece : EqualPieces(c.slides, c.pieces)) ranges.emplace_back(piece.first, piece.last);
        EXPECT_EQ(ranges, c.ranges);
    }
}

// A deck of five slides: every piece carries 100 bytes; slides 1-3 share a 400-byte picture,
// slide 4 alone is over 1000 bytes, slide 5 is small.
model::SlideCosts FiveSlides() {
    model::SlideCosts costs;
    costs.shared = 100;
    costs.resourceBytes = {400, 50, 60, 70, 1200, 30};
    costs.slideResources = {{0, 1}, {0, 2}, {0, 3}, {4}, {5}};
    return costs;
}

TEST(PiecePlan, EstimatedBytesCountSharedResourcesOncePerPiece) {
    const model::SlideCosts costs = FiveSlides();
    EXPECT_EQ(EstimatedBytes(costs, 1, 1), 100 + 400 + 50);
    EXPECT_EQ(EstimatedBytes(costs, 1, 3), 100 + 400 + 50 + 60 + 70);
    EXPECT_EQ(EstimatedBytes(costs, 4, 5), 100 + 1200 + 30);
}

// Each piece as long as it can be within the limit; a slide over it alone; pieces settled before
// stay as they are.
TEST(PiecePlan, PiecesBySizeTakeAsManySlidesAsFit) {
    const struct {
        const char* name;
        std::int64_t limit;
        std::vector<PlannedPiece> settled;
        std::vector<std::pair<int, int>> ranges;
        std::vector<PlannedPiece> chapters = {};
    } cases[] = {
        {"the shared picture counted once", 680, {}, {{1, 3}, {4, 4}, {5, 5}}},
        {"one byte short of three slides", 679, {}, {{1, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"every slide over the limit", 10, {}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"everything fits", 5000, {}, {{1, 5}}},
        {"after a settled piece", 680, {{1, 2, QString()}}, {{1, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"within chapters", 5000, {}, {{1, 2}, {3, 5}}, {{1, 2, QString()}, {3, 5, QString()}}},
        {"chapters cut further", 680, {}, {{1, 1}, {2, 3}, {4, 4}, {5, 5}}, {{1, 1, QString()}, {2, 5, QString()}}},
        {"settled inside a chapter", 5000, {{1, 1, QString()}}, {{1, 1}, {2, 2}, {3, 5}},
         {{1, 2, QString()}, {3, 5, QString()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> ranges;
        for (const PlannedPiece& piece : PiecesBySize(FiveSlides(), c.limit, c.settled, c.chapters))
            ranges.emplace_back(piece.first, piece.last);
        EXPECT_EQ(ranges, c.ranges);
    }
    EXPECT_TRUE(PiecesBySize(model::SlideCosts{}, 100).empty());
}

TEST(PiecePlan, PiecePathCollapsesADoubledSeparator) {
    const Piece piece = P("Deck-0001.pptx", 1, 1);
    const QString out = QStringLiteral("out") + QDir::separator();
    EXPECT_EQ(PiecePath(out, piece), out + piece.name);
    EXPECT_EQ(PiecePath(out + QDir::separator(), piece), out + piece.name);
}

}  // namespace
}  // namespace drennic
