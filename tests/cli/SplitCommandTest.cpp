#include "cli/SplitCommand.h"

#include "cli/FilesAtOnce.h"

#include "split/FakeModel.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic::cli {
namespace {

using testing::FakeAutomation;
using testing::PlainDeck;

QStringList Args(std::initializer_list<const char*> args) {
    QStringList list;
    for (const char* a : args) list << QString::fromUtf8(a);
    return list;
}

TEST(ParseArguments, AcceptsEveryFormOfTheOptions) {
    const auto parsed = ParseArguments(
        Args({"-n", "5", "--out=pieces", "--ext", ".PPTM", "--dry-run", "--json", "-q", "a.pptx", "--", "-odd.pptx"}));
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.every, 5);
    EXPECT_EQ(o.outFolder, QStringLiteral("pieces"));
    EXPECT_EQ(o.extension, QStringLiteral("PPTM"));
    EXPECT_TRUE(o.dryRun && o.json && o.quiet);
    EXPECT_EQ(o.paths, Args({"a.pptx", "-odd.pptx"}));

    for (const QStringList& every :
         {Args({"--every", "7", "x"}), Args({"--every=7", "x"}), Args({"-n7", "x"}), Args({"x", "-n", "+7"})}) {
        const auto p = ParseArguments(every);
        ASSERT_TRUE(std::holds_alternative<Options>(p)) << every.join(u' ').toStdString();
        EXPECT_EQ(std::get<Options>(p).every, 7);
    }
    const auto defaults = std::get<Options>(ParseArguments(Args({"deck.pptx"})));
    EXPECT_EQ(defaults.every, 1);
    EXPECT_TRUE(defaults.outFolder.isEmpty());
    EXPECT_EQ(defaults.links, LinkMode::Pieces);
    EXPECT_TRUE(defaults.ranges.empty() && !defaults.bySection && !defaults.verbose);
    EXPECT_EQ(defaults.jobs, 0);  // the number of cores
    for (const QStringList& jobs : {Args({"-j", "3", "x"}), Args({"--jobs=3", "x"}), Args({"-j3", "x"})})
        EXPECT_EQ(std::get<Options>(ParseArguments(jobs)).jobs, 3) << jobs.join(u' ').toStdString();

    const auto modes =
        std::get<Options>(ParseArguments(Args({"--ranges", "10-12, 1-5,8", "--links", "none", "--verbose", "x"})));
    ASSERT_EQ(modes.ranges.size(), 3u);
    EXPECT_EQ(std::make_pair(modes.ranges[0].first, modes.ranges[0].last), std::make_pair(10, 12));
    EXPECT_EQ(std::make_pair(modes.ranges[1].first, modes.ranges[1].last), std::make_pair(1, 5));
    EXPECT_EQ(std::make_pair(modes.ranges[2].first, modes.ranges[2].last), std::make_pair(8, 8));
    EXPECT_EQ(modes.links, LinkMode::None);
    EXPECT_TRUE(modes.verbose);
    EXPECT_TRUE(std::get<Options>(ParseArguments(Args({"--by-section", "x"}))).bySection);
    EXPECT_EQ(std::get<Options>(ParseArguments(Args({"--pieces", "4", "x"}))).pieces, 4);
    const auto chapters = std::get<Options>(
        ParseArguments(Args({"--at-title", "^part", "--max-size", "5M", "--name", "{stem} {title}", "x"})));
    EXPECT_TRUE(chapters.atTitle->match(QStringLiteral("PART 2")).hasMatch());
    EXPECT_EQ(chapters.maxSize, 5 << 20);
    EXPECT_EQ(chapters.nameTemplate->text(), QStringLiteral("{stem} {title}"));
    EXPECT_EQ(std::get<Options>(ParseArguments(Args({"--at-layout", "Title Only", "--max-size", "1M", "x"}))).atLayout,
              QStringLiteral("Title Only"));
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(ParseArguments(Args({"x", "--help"}))));
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(ParseArguments(Args({"--version"}))));
}

// Sizes as split -b takes them: K, M, G in powers of 1024 (KiB, MiB, GiB too), KB, MB, GB in
// powers of 1000.
TEST(ParseSize, ReadsTheSuffixesOfSplitAndRejectsTheRest) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"1500", 1500},
        {"10K", 10 * 1024},
        {"10k", 10 * 1024},
        {"10KiB", 10 * 1024},
        {"10KB", 10'000},
        {"10kB", 10'000},
        {"2M", 2 * 1024 * 1024},
        {"25MB", 25'000'000},
        {"3G", std::int64_t(3) << 30},
        {"3GB", 3'000'000'000},
        {"0", std::nullopt},
        {"0K", std::nullopt},
        {"", std::nullopt},
        {"M", std::nullopt},
        {"1.5M", std::nullopt},
        {"-5K", std::nullopt},
        {"10 M", std::nullopt},
        {"10T", std::nullopt},
        {"10Mb", std::nullopt},
        {"99999999999G", std::nullopt},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(ParseSize(QString::fromLatin1(text)), bytes) << text;
}

// A written piece of several slides over the limit is planned again with a slide fewer, the pieces
// before it kept and the rest planned anew within a limit lowered by as much as its estimate fell
// short; a piece of one slide over it stays.
TEST(PlanAgainForSizes, TakesASlideFromTheFirstPieceOverTheLimit) {
    FilePlan plan;
    plan.costs = model::SlideCosts{0, {100, 100, 100, 100, 100}, {{0}, {1}, {2}, {3}, {4}}};
    plan.plannedWithin = 300;
    plan.pieces = PiecesBySize(*plan.costs, 300);
    const auto ranges = [&] {
        std::vector<std::pair<int, int>> all;
        for (const PlannedPiece& piece : plan.pieces) all.emplace_back(piece.first, piece.last);
        return all;
    };
    ASSERT_EQ(ranges(), (std::vector<std::pair<int, int>>{{1, 3}, {4, 5}}));

    EXPECT_FALSE(PlanAgainForSizes(plan, 300, {300, 200}));
    EXPECT_TRUE(PlanAgainForSizes(plan, 300, {310, 200}));  // 3% short: the rest within 290
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}, {5, 5}}));
    EXPECT_TRUE(PlanAgainForSizes(plan, 300, {290, 320, 100}));  // 60% short: the rest within 187
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{1, 2}, {3, 3}, {4, 4}, {5, 5}}));
    EXPECT_FALSE(PlanAgainForSizes(plan, 300, {290, 400, 400, 400}));
}

// Chapters at slides of a layout, at matching titles and at sections, each alone and capped by
// size; slides before the first chapter slide make a piece, a deck without one is one piece.
TEST(PlanFor, CutsAtChapterSlidesAndCapsChaptersBySize) {
    const QString file = QStringLiteral("/in/Deck.pptx");
    FakeAutomation model;
    model.files[file] = PlainDeck(7);
    const QString title = QStringLiteral("Title Slide"), content = QStringLiteral("Title and Content");
    model.headings[file] = {{QStringLiteral("Agenda"), content},       {QStringLiteral("Part 1: Why"), title},
                            {QStringLiteral("Costs"), content},        {QString(), content},
                            {QStringLiteral("PART 2: How"), title},    {QStringLiteral("Steps"), content},
                            {QStringLiteral("Part 3 (later)"), content}};
    model.sections[file] = {{QStringLiteral("Open"), {1, 2, 3}}, {QStringLiteral("Close"), {4, 5, 6, 7}}};
    model.costs[file] = model::SlideCosts{0, {100, 100, 100, 100, 100, 100, 100}, {{0}, {1}, {2}, {3}, {4}, {5}, {6}}};
    const auto deck = model.OpenDeck(file);
    using Ranges = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
        Ranges pieces;
        QString note;
    };
    const Case cases[] = {
        {"--at-layout, letter case aside", [](Options& o) { o.atLayout = QStringLiteral("title SLIDE"); },
         {{1, 1}, {2, 4}, {5, 7}}, {}},
        {"--at-layout without a match", [](Options& o) { o.atLayout = QStringLiteral("Blank"); }, {},
         QStringLiteral("no slide's layout is named \"Blank\": one piece of every slide")},
        {"--at-title, letter case aside",
         [](Options& o) { o.atTitle = QRegularExpression(QStringLiteral("^part \\d:"), QRegularExpression::CaseInsensitiveOption); },
         {{1, 1}, {2, 4}, {5, 7}}, {}},
        {"--at-title . at every title", [](Options& o) { o.atTitle = QRegularExpression(QStringLiteral(".")); },
         {{1, 1}, {2, 2}, {3, 4}, {5, 5}, {6, 6}, {7, 7}}, {}},
        {"--at-title at the first slide", [](Options& o) { o.atTitle = QRegularExpression(QStringLiteral("Agenda|Steps")); },
         {{1, 5}, {6, 7}}, {}},
        {"--at-layout capped by size",
         [](Options& o) {
             o.atLayout = QStringLiteral("Title Slide");
             o.maxSize = 200;
         },
         {{1, 1}, {2, 3}, {4, 4}, {5, 6}, {7, 7}}, {}},
        {"--by-section capped by size",
         [](Options& o) {
             o.bySection = true;
             o.maxSize = 250;
         },
         {{1, 2}, {3, 3}, {4, 5}, {6, 7}}, {}},
        {"--at-title without a match, capped",
         [](Options& o) {
             o.atTitle = QRegularExpression(QStringLiteral("nothing"));
             o.maxSize = 300;
         },
         {{1, 3}, {4, 6}, {7, 7}}, QStringLiteral("no slide's title matches \"nothing\": cut by size alone")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        c.set(options);
        const FilePlan plan = PlanFor(options, file, *deck);
        Ranges pieces;
        for (const PlannedPiece& piece : plan.pieces) pieces.emplace_back(piece.first, piece.last);
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(plan.note, c.note);
    }
}

TEST(ParseArguments, RejectsUsageErrors) {
    const std::pair<QStringList, const char*> cases[] = {
        {Args({}), "no PATH given"},
        {Args({"-n", "0", "x"}), "N must be a whole number of 1 or more, not '0'"},
        {Args({"-n", "-3", "x"}), "N must be a whole number of 1 or more, not '-3'"},
        {Args({"--every", "2.5", "x"}), "not '2.5'"},
        {Args({"--every", "99999999999", "x"}), "not '99999999999'"},
        {Args({"x", "-n"}), "-n needs a number"},
        {Args({"x", "--out"}), "--out needs a folder"},
        {Args({"--ext", "*.pptx", "x"}), "--ext takes one extension"},
        {Args({"--frobnicate", "x"}), "unknown option '--frobnicate'"},
        {Args({"x", "--ranges"}), "--ranges needs a list of slide ranges"},
        {Args({"--ranges", "1-5,,8", "x"}), "--ranges has an empty range in '1-5,,8'"},
        {Args({"--ranges", "", "x"}), "--ranges has an empty range in ''"},
        {Args({"--ranges", "5-3", "x"}), "--ranges: '5-3' is reversed"},
        {Args({"--ranges", "0-4", "x"}), "--ranges: '0-4' is out of range"},
        {Args({"--ranges", "3-99999999999", "x"}), "--ranges: '3-99999999999' is out of range"},
        {Args({"--ranges", "2-x", "x"}), "--ranges: '2-x' is not a slide number or a range"},
        {Args({"--ranges", "1-5,8,4-6", "x"}), "--ranges: '4-6' overlaps '1-5'"},
        {Args({"--ranges", "7,7", "x"}), "--ranges: '7' overlaps '7'"},
        {Args({"--by-section", "--ranges", "1", "x"}),
         "choose one of -n, --by-section, --at-layout, --at-title, --ranges, --pieces and --max-size"},
        {Args({"-n", "2", "--by-section", "x"}), "choose one of -n, --by-section, --at-layout, --at-title, --ranges, --pieces and --max-size"},
        {Args({"--pieces", "3", "-n", "2", "x"}), "choose one of -n, --by-section, --at-layout, --at-title, --ranges, --pieces and --max-size"},
        {Args({"--max-size", "1M", "--pieces", "2", "x"}),
         "choose one of -n, --by-section, --at-layout, --at-title, --ranges, --pieces and --max-size"},
        {Args({"--max-size", "0", "x"}), "--max-size takes a size such as 500K, 10M or 25MB, not '0'"},
        {Args({"x", "--max-size"}), "--max-size needs a size"},
        {Args({"--pieces", "0", "x"}), "--pieces takes a whole number of 1 or more, not '0'"},
        {Args({"x", "--pieces"}), "--pieces needs a number"},
        {Args({"--links", "all", "x"}), "--links takes pieces or none, not 'all'"},
        {Args({"--name", "{stem}-{nr}", "x"}), "--name: unknown placeholder {nr}"},
        {Args({"--at-title", "(", "x"}), "--at-title: '(' is no regular expression"},
        {Args({"--at-layout", "", "x"}), "--at-layout needs a layout name"},
        {Args({"--at-title", "x", "--by-section", "x"}), "(--max-size may be added to --by-section, --at-layout or --at-title)"},
        {Args({"--max-size", "1M", "-n", "3", "x"}), "choose one of"},
        {Args({"--max-size", "1M", "--at-title", "x", "--by-section", "x"}), "choose one of"},
        {Args({"--name", "{stem", "x"}), "--name: '{' without '}'"},
        {Args({"--name", " ", "x"}), "--name needs a template"},
        {Args({"x", "--name"}), "--name needs a template such as"},
        {Args({"-j", "0", "x"}), "--jobs takes a whole number of 1 or more, not '0'"},
        {Args({"--jobs", "x", "y"}), "--jobs takes a whole number of 1 or more, not 'x'"},
        {Args({"x", "-j"}), "-j needs a number"},
        {Args({"--shard", "3/2", "x"}), "--shard takes K/N with 1 <= K <= N, not '3/2'"},
        {Args({"--shard", "0/2", "x"}), "not '0/2'"},
        {Args({"--shard", "0/0", "x"}), "not '0/0'"},
        {Args({"--shard", "x/2", "x"}), "not 'x/2'"},
        {Args({"--shard", "2", "x"}), "not '2'"},
        {Args({"x", "--shard"}), "--shard needs K/N"},
        {Args({"--null", "x"}), "--null needs --files-from"},
        {Args({"--files-from", "/nonexistent/list"}), "cannot read the file list '/nonexistent/list'"},
    };
    for (const auto& [args, problem] : cases) {
        const auto parsed = ParseArguments(args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << args.join(u' ').toStdString();
        EXPECT_TRUE(std::get<UsageError>(parsed).problem.contains(QString::fromUtf8(problem)))
            << std::get<UsageError>(parsed).problem.toStdString();
    }
    const QString hint = UsageErrorText(UsageError{QStringLiteral("no PATH given")});
    EXPECT_FALSE(hint.contains(u'\n'));
    EXPECT_TRUE(hint.startsWith(QStringLiteral("drennic-split: no PATH given")));
}

TEST(FileLists, GivePathsPerLineOrPerNul) {
    EXPECT_EQ(PathsOfList("a.pptx\nsub dir/b.pptx\r\n\n", false), Args({"a.pptx", "sub dir/b.pptx"}));
    EXPECT_EQ(PathsOfList(QByteArray("line\nbreak.pptx") + '\0' + "c.pptx" + '\0', true),
              Args({"line\nbreak.pptx", "c.pptx"}));
    EXPECT_TRUE(PathsOfList("", false).isEmpty());

    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("one.pptx") + '\0' + "two.pptx" + '\0');
    file.close();
    const auto parsed = ParseArguments({QStringLiteral("first.pptx"), QStringLiteral("--files-from"), list,
                                        QStringLiteral("--null"), QStringLiteral("--shard"), QStringLiteral("2/3")});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    EXPECT_EQ(std::get<Options>(parsed).paths, Args({"first.pptx", "one.pptx", "two.pptx"}));
    EXPECT_EQ(std::get<Options>(parsed).shard.index, 1);
    EXPECT_EQ(std::get<Options>(parsed).shard.count, 3);
}

// N shares of one list: each file in exactly one share, whatever order the list came in, and
// each share keeps the list's order.
TEST(Shards, ShareOneListWithoutOverlapOrGap) {
    const QStringList files = Args({"d/b.pptx", "a.pptx", "c.pptx", "d/a.pptx", "B.pptx", "e.pptx", "a.pptx"});
    for (const int count : {1, 2, 3, 7, 9}) {
        QStringList all;
        for (int index = 0; index < count; ++index) {
            const QStringList share = ShareOf(files, Shard{index, count});
            QStringList sorted = share;
            EXPECT_LE(share.size(), (files.size() + count - 1) / count);
            // in the list's order
            qsizetype last = -1;
            for (const QString& file : share) {
                const qsizetype at = files.indexOf(file, last + 1);
                EXPECT_GT(at, last);
                last = at;
            }
            all << share;
        }
        all.sort();
        QStringList expected = files;
        expected.sort();
        EXPECT_EQ(all, expected) << "in " << count << " shares";
    }
    // Positions in the sorted list: B a a c d/a d/b e; 2/3 takes positions 1 and 4.
    EXPECT_EQ(ShareOf(files, Shard{1, 3}), Args({"a.pptx", "d/a.pptx"}));
}

TEST(ConsoleReport, StepReportBecomesOneLine) {
    EXPECT_EQ(OneLineReport(StepReport{.description = QStringLiteral("Cannot\nopen"),
                                       .routine = QStringLiteral("in Fenmoral2021/08/31.Powerpoint.CutFileByInterval "),
                                       .step = 116}),
              QStringLiteral("Cannot open (in Fenmoral2021/08/31.Powerpoint.CutFileByInterval at line 116)"));
}

TEST(SectionNames, AreMadeSafeForFileNames) {
    EXPECT_EQ(SafeSectionName(QStringLiteral("Results")), QStringLiteral("Results"));
    EXPECT_EQ(SafeSectionName(QStringLiteral("Q1/Q2: <a|b> \"c\" *?\\")), QStringLiteral("Q1_Q2_ _a_b_ _c_ ___"));
    EXPECT_EQ(SafeSectionName(QStringLiteral("Ends with dots... ")), QStringLiteral("Ends with dots"));
    EXPECT_EQ(SafeSectionName(QString(200, u'x')).size(), kSectionNameLimit);
    EXPECT_EQ(SafeSectionName(QStringLiteral("Nul")), QStringLiteral("Nul_"));
    EXPECT_EQ(SafeSectionName(QStringLiteral("COM3.draft")), QStringLiteral("COM3_.draft"));
    EXPECT_EQ(SafeSectionName(QStringLiteral("Console")), QStringLiteral("Console"));
}

// Files whose pieces could take the same names go to one slot, in input order; the others each
// make a group of their own.
TEST(SameNameGroups, KeepFilesWhosePiecesShareNamesTogether) {
    using Groups = std::vector<std::vector<int>>;
    const std::pair<QStringList, Groups> cases[] = {
        {Args({"/a/One.pptx", "/a/Two.pptx", "/a/Three.pptx"}), Groups{{0}, {1}, {2}}},
        {Args({"/a/Talk.pptx", "/a/Other.pptx", "/b/talk.PPT"}), Groups{{0, 2}, {1}}},
        // Deck-0001.pptx's pieces are named as Deck.pptx's pieces with a suffix can be.
        {Args({"/a/Deck-0001.pptx", "/a/Other.pptx", "/b/Deck.pptx", "/b/Deck-notes-x.pptx"}), Groups{{0, 2, 3}, {1}}},
        {Args({"/a/my-talk.pptx", "/a/my-deck.pptx"}), Groups{{0}, {1}}},
        {Args({}), Groups{}},
    };
    for (const auto& [files, groups] : cases)
        EXPECT_EQ(SameNameGroups(files), groups) << files.join(u' ').toStdString();
    // Pieces named from a template after their stem: a stem that begins another joins it.
    const QStringList templated = Args({"/a/Talk.pptx", "/a/Other.pptx", "/b/Talk 2.pptx"});
    EXPECT_EQ(SameNameGroups(templated, NameSharing::StemPrefixes), (Groups{{0, 2}, {1}}));
    // Pieces named from a template without the stem: every file may give any name.
    EXPECT_EQ(SameNameGroups(templated, NameSharing::All), (Groups{{0, 1, 2}}));
}

class CommandJob : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Write(const QString& relative, const QByteArray& bytes = "deck") {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QFileInfo(path).absoluteFilePath();
    }
    QString AddDeck(const QString& relative, int slides) {
        const QString path = Write(relative);
        model.files[path] = PlainDeck(slides);
        return path;
    }

    int Run(Options options) {
        if (options.outFolder.isEmpty()) options.outFolder = dir.filePath(QStringLiteral("out"));
        ConsoleHost host(errStream, options.verbose);
        return RunSplitCommand(options, model, host, console);
    }

    std::vector<QJsonObject> JsonLines() {
        std::vector<QJsonObject> objects;
        for (const QString& line : outText.split(u'\n', Qt::SkipEmptyParts))
            objects.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        return objects;
    }

    QTemporaryDir dir;
    FakeAutomation model;
    QString outText;
    QString errText;
    QTextStream outStream{&outText};
    QTextStream errStream{&errText};
    Console console{outStream, errStream, false};
};

TEST_F(CommandJob, FolderIsWalkedLikeADroppedFolder) {
    const QString top = AddDeck(QStringLiteral("talks/b.pptx"), 1);
    const QString upper = AddDeck(QStringLiteral("talks/A.PPSX"), 1);
    AddDeck(QStringLiteral("talks/~$b.pptx"), 1);      // lock file
    AddDeck(QStringLiteral("talks/.hidden.pptx"), 1);  // hidden and archive only
    Write(QStringLiteral("talks/notes.txt"));
    const QString nested = AddDeck(QStringLiteral("talks/sub/deeper/c.pptm"), 1);
    const QString sub = AddDeck(QStringLiteral("talks/sub/d.odp"), 1);
    ConsoleHost host(errStream);
    QStringList missing;

    const QStringList files = CollectInputFiles(
        host, {dir.filePath(QStringLiteral("talks")), dir.filePath(QStringLiteral("gone"))}, QString(), missing);

    EXPECT_EQ(files, (QStringList{upper, top, sub, nested}));
    EXPECT_EQ(missing, QStringList{dir.filePath(QStringLiteral("gone"))});
    EXPECT_EQ(CollectInputFiles(host, {dir.filePath(QStringLiteral("talks"))}, QStringLiteral("pptm"), missing),
              QStringList{nested});
    const QString text = Write(QStringLiteral("named.txt"));
    EXPECT_EQ(CollectInputFiles(host, {text}, QString(), missing),
              QStringList{text});  // named files are taken as given
}

TEST_F(CommandJob, BadFileInTheBatchGivesStatusOneAndTheOthersAreSplit) {
    const QString good = AddDeck(QStringLiteral("in/Good.pptx"), 3);
    const QString bad = Write(QStringLiteral("in/Bad.pptx"), "not a deck");  // the application cannot open it
    const QString later = AddDeck(QStringLiteral("in/Later.pptx"), 1);
    Options options;
    options.every = 2;
    options.json = true;
    options.paths = {good, bad, later, dir.filePath(QStringLiteral("missing.pptx"))};

    EXPECT_EQ(Run(options), kExitFileFailed);

    const std::vector<QJsonObject> lines = JsonLines();
    ASSERT_EQ(lines.size(), 4u);
    const QString out = QDir(dir.filePath(QStringLiteral("out"))).absolutePath();
    EXPECT_EQ(lines[0][QStringLiteral("path")].toString(), dir.filePath(QStringLiteral("missing.pptx")));
    EXPECT_FALSE(lines[0][QStringLiteral("failures")].toArray().isEmpty());
    EXPECT_EQ(lines[1][QStringLiteral("path")].toString(), good);
    EXPECT_EQ(lines[1][QStringLiteral("slides")].toInt(), 3);
    EXPECT_EQ(lines[1][QStringLiteral("pieces")].toArray(),
              QJsonArray({out + QStringLiteral("/Good-0001.pptx"), out + QStringLiteral("/Good-0002.pptx")}));
    EXPECT_TRUE(lines[1][QStringLiteral("failures")].toArray().isEmpty());
    EXPECT_EQ(lines[2][QStringLiteral("path")].toString(), bad);
    EXPECT_TRUE(lines[2][QStringLiteral("pieces")].toArray().isEmpty());
    EXPECT_EQ(lines[2][QStringLiteral("failures")].toArray().size(), 1);  // the file is not cut
    EXPECT_TRUE(lines[2][QStringLiteral("slides")].isNull());
    EXPECT_EQ(lines[3][QStringLiteral("pieces")].toArray().size(), 1);
    EXPECT_TRUE(errText.contains(bad + QStringLiteral(": Cannot open")));
    EXPECT_TRUE(QFileInfo(out).isDir());
}

TEST_F(CommandJob, CleanBatchGivesStatusZeroAndASummaryLinePerFile) {
    const QString deck = AddDeck(QStringLiteral("in/Deck.pptx"), 5);
    Options options;
    options.every = 2;
    options.paths = {dir.filePath(QStringLiteral("in"))};
    EXPECT_EQ(Run(options), kExitOk);
    EXPECT_EQ(outText, deck + QStringLiteral(": 5 slides, 3 pieces written\n"));
    EXPECT_TRUE(errText.isEmpty());
}

TEST_F(CommandJob, DryRunListsThePiecesAndWritesNothing) {
    const QString deck = AddDeck(QStringLiteral("in/Deck.pptx"), 23);
    Options options;
    options.every = 10;
    options.dryRun = true;
    options.paths = {deck};
    options.outFolder = dir.filePath(QStringLiteral("not/yet"));
    model.headings[deck].resize(23);
    model.headings[deck][10].title = QStringLiteral("Results");

    EXPECT_EQ(Run(options), kExitOk);

    const QString out = dir.filePath(QStringLiteral("not/yet"));
    EXPECT_EQ(outText, deck + QStringLiteral(": 23 slides, 3 pieces\n  ") + out +
                           QStringLiteral("/Deck-0001.pptx  (slides 1-10)\n  ") + out +
                           QStringLiteral("/Deck-0002.pptx  (slides 11-20, \"Results\")\n  ") + out +
                           QStringLiteral("/Deck-0003.pptx  (slides 21-23)\n"));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(model.CallsOf({"SaveAs", "Paste", "CreateObject"}).empty());
    EXPECT_EQ(model.CallsOf({"OpenDeck"}), std::vector<QString>{QStringLiteral("OpenDeck ") + deck});
}

// --name's pieces are named alike by the dry run, the cut and --skip-existing; a file whose pieces
// would share a name fails before anything is cut, the other files still split.
TEST_F(CommandJob, TemplateNamesAgreeInEveryModeAndAClashFailsTheFileAlone) {
    const QString deck = AddDeck(QStringLiteral("in/Deck.pptx"), 3);
    const QString clash = AddDeck(QStringLiteral("in/Clash.pptx"), 2);
    model.headings[deck] = {{QStringLiteral("Intro"), {}}, {QStringLiteral("Costs"), {}}, {QString(), {}}};
    model.headings[clash] = {{QStringLiteral("Same"), {}}, {QStringLiteral("same"), {}}};
    Options options;
    model.bytesPerSlide = 1;  // pieces on the disk, for --skip-existing
    options.nameTemplate = std::get<NameTemplate>(NameTemplate::Parse(QStringLiteral("{n:1} {title}")));
    options.paths = {deck};
    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList names{out + QStringLiteral("/1 Intro.pptx"), out + QStringLiteral("/2 Costs.pptx"),
                            out + QStringLiteral("/3.pptx")};

    options.dryRun = true;
    options.json = true;
    EXPECT_EQ(Run(options), kExitOk);
    EXPECT_EQ(JsonLines().at(0).value(QStringLiteral("pieces")).toVariant().toStringList(), names);
    options.dryRun = false;
    outText.clear();
    EXPECT_EQ(Run(options), kExitOk);
    EXPECT_EQ(JsonLines().at(0).value(QStringLiteral("pieces")).toVariant().toStringList(), names);
    options.skipExisting = true;
    outText.clear();
    EXPECT_EQ(Run(options), kExitOk);
    EXPECT_TRUE(JsonLines().at(0).value(QStringLiteral("skipped")).toBool());

    options.skipExisting = false;
    options.nameTemplate = std::get<NameTemplate>(NameTemplate::Parse(QStringLiteral("{title}")));
    options.paths = {clash, deck};
    outText.clear();
    const auto savesBefore = model.CallsOf({"SaveAs"}).size();
    EXPECT_EQ(Run(options), kExitFileFailed);
    const auto lines = JsonLines();
    ASSERT_EQ(lines.size(), 2u) << outText.toStdString() << errText.toStdString();
    EXPECT_TRUE(lines[0].value(QStringLiteral("pieces")).toArray().isEmpty());
    EXPECT_TRUE(lines[0].value(QStringLiteral("failures")).toArray().at(0).toString().contains(QStringLiteral("Pieces 1 (slide 1) and 2 (slide 2) would both be saved as \"same.pptx\"")));
    EXPECT_EQ(lines[1].value(QStringLiteral("pieces")).toArray().size(), 3);
    EXPECT_EQ(model.CallsOf({"SaveAs"}).size(), savesBefore + 3);
}

TEST_F(CommandJob, PieceNamedLikeAnotherInputIsNotWrittenOverIt) {
    const QString deck = AddDeck(QStringLiteral("in/Deck.pptx"), 2);
    const QString second = AddDeck(QStringLiteral("in/Deck-0002.pptx"), 1);
    Options options;
    options.paths = {dir.filePath(QStringLiteral("in"))};
    options.outFolder = dir.filePath(QStringLiteral("in"));
    EXPECT_EQ(Run(options), kExitFileFailed);
    for (const QString& save : model.CallsOf({"SaveAs"})) EXPECT_FALSE(save.endsWith(QStringLiteral("Deck-0002.pptx")));
    EXPECT_EQ(model.CallsOf({"SaveAs"}).size(), 2u);  // Deck-0001 and Deck-0002-0001
    EXPECT_TRUE(errText.contains(deck + QStringLiteral(": Not saved: ")));
    EXPECT_TRUE(errText.contains(QStringLiteral("Deck-0002.pptx is one of the files being split")));
}

TEST_F(CommandJob, RangesGiveOnePieceEachInTheOrderGiven) {
    const QString deck = AddDeck(QStringLiteral("in/Deck.pptx"), 12);
    const QString small = AddDeck(QStringLiteral("in/Small.pptx"), 4);
    Options options;
    options.ranges = std::get<std::vector<PlannedPiece>>(ParseRanges(QStringLiteral("10-12,1-5,8")));
    options.paths = {deck, small};

    EXPECT_EQ(Run(options), kExitFileFailed);  // Small has no slides 10-12

    const QString out = QDir(dir.filePath(QStringLiteral("out"))).absolutePath();
    const auto idsOf = [&](const QString& piece) {
        std::vector<int> ids;
        for (const auto& slide : model.saved[QDir::toNativeSeparators(out + u'/' + piece)]) ids.push_back(slide.id - 255);
        return ids;
    };
    EXPECT_EQ(idsOf(QStringLiteral("Deck-0001.pptx")), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(idsOf(QStringLiteral("Deck-0002.pptx")), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(idsOf(QStringLiteral("Deck-0003.pptx")), (std::vector<int>{8}));
    EXPECT_EQ(model.saved.size(), 3u);
    EXPECT_TRUE(errText.contains(
        small + QStringLiteral(": Slides 10-12: past the end of the presentation, which has 4 slide(s)")))
        << errText.toStdString();
    EXPECT_TRUE(outText.contains(deck + QStringLiteral(": 12 slides, 3 pieces written\n")));
    EXPECT_TRUE(outText.contains(small + QStringLiteral(": 4 slides, 0 pieces written, 1 failure(s)\n")));

    outText.clear();
    options.dryRun = true;
    EXPECT_EQ(Run(options), kExitFileFailed);
    EXPECT_TRUE(outText.contains(QStringLiteral("  ") + out + QStringLiteral("/Deck-0003.pptx  (slide 8)\n")));
    EXPECT_TRUE(outText.contains(small + QStringLiteral(": 4 slides, 0 pieces, 1 failure(s)\n")));
}

TEST_F(CommandJob, PiecesGiveKPiecesOfEqualSizeOrOneASlide) {
    const QString deck = AddDeck(QStringLiteral("in/Deck.pptx"), 10);
    const QString small = AddDeck(QStringLiteral("in/Small.pptx"), 2);
    Options options;
    options.pieces = 3;
    options.paths = {deck, small};

    EXPECT_EQ(Run(options), kExitOk);

    const QString out = QDir(dir.filePath(QStringLiteral("out"))).absolutePath();
    const auto countOf = [&](const QString& piece) { return model.saved[QDir::toNativeSeparators(out + u'/' + piece)].size(); };
    EXPECT_EQ(countOf(QStringLiteral("Deck-0001.pptx")), 4u);
    EXPECT_EQ(countOf(QStringLiteral("Deck-0002.pptx")), 3u);
    EXPECT_EQ(countOf(QStringLiteral("Deck-0003.pptx")), 3u);
    EXPECT_EQ(countOf(QStringLiteral("Small-0001.pptx")), 1u);
    EXPECT_EQ(countOf(QStringLiteral("Small-0002.pptx")), 1u);
    EXPECT_EQ(model.saved.size(), 5u);
    EXPECT_TRUE(outText.contains(small + QStringLiteral(": 2 slides, 2 pieces written (the deck has 2 slide(s): "
                                                        "one piece a slide)\n")))
        << outText.toStdString();

    outText.clear();
    options.dryRun = true;
    EXPECT_EQ(Run(options), kExitOk);
    EXPECT_TRUE(outText.contains(deck + QStringLiteral(": 10 slides, 3 pieces\n")));
}

// --max-size: pieces planned from the slide costs; a written piece of several slides over the limit
// makes the file planned again and cut again (the first cut's pieces forgotten, not linked), and a
// slide over the limit alone is reported.
TEST_F(CommandJob, MaxSizeCutsAgainWhenAPieceComesOutOverAndReportsSingleSlidesOver) {
    const QString deck = AddDeck(QStringLiteral("in/Deck.pptx"), 5);
    model.costs[deck] = model::SlideCosts{0, {100, 100, 100, 100, 100}, {{0}, {1}, {2}, {3}, {4}}};
    model.bytesPerSlide = 120;  // the pieces come out larger than the costs say
    Options options;
    options.maxSize = 300;
    options.json = true;
    options.paths = {deck};

    EXPECT_EQ(Run(options), kExitOk);

    const QString out = QDir(dir.filePath(QStringLiteral("out"))).absolutePath();
    const auto countOf = [&](const char* piece) { return model.saved[QDir::toNativeSeparators(out + u'/' + QLatin1String(piece))].size(); };
    EXPECT_EQ(countOf("Deck-0001.pptx"), 2u);
    EXPECT_EQ(countOf("Deck-0002.pptx"), 2u);
    EXPECT_EQ(countOf("Deck-0003.pptx"), 1u);
    EXPECT_EQ(model.CallsOf({QStringLiteral("ForgetPieces"), QStringLiteral("LinkPieces")}),
              (std::vector<QString>{QStringLiteral("ForgetPieces ") + deck, QStringLiteral("LinkPieces ") + deck}));
    const auto lines = JsonLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][QStringLiteral("pieces")].toArray().size(), 3);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("overLimit")));

    outText.clear();
    model.bytesPerSlide = 400;  // every slide alone over the limit
    EXPECT_EQ(Run(options), kExitOk);
    EXPECT_EQ(JsonLines().at(0)[QStringLiteral("overLimit")].toArray().size(), 5);
}

// After a step of a file's split fails, the steps that depend on it fail too: one line says why,
// one more how many reports followed; --verbose shows every report with its location.
TEST_F(CommandJob, FailingFilePrintsOneLineAndTheCountOfTheRest) {
    const QString bad = AddDeck(QStringLiteral("in/Bad.pptx"), 3);
    model.FailOn(QStringLiteral("Paste"));
    Options options;
    options.paths = {bad};

    EXPECT_EQ(Run(options), kExitFileFailed);
    const QStringList lines = errText.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << errText.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("drennic-split: ") + bad + QStringLiteral(": Injected failure: Paste")))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral("at line")));
    static const QRegularExpression count(QStringLiteral(
        "^drennic-split: .*Bad.pptx: \\(and (\\d+) more reports for this file; --verbose shows them\\)$"));
    const auto match = count.match(lines[1]);
    ASSERT_TRUE(match.hasMatch()) << lines[1].toStdString();
    const int more = match.captured(1).toInt();

    errText.clear();
    options.verbose = true;
    EXPECT_EQ(Run(options), kExitFileFailed);
    const QStringList verbose = errText.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(verbose.size(), more + 1);
    for (const QString& line : verbose) EXPECT_TRUE(line.contains(QStringLiteral("at line"))) << line.toStdString();
}

// Each file's pieces are linked after its split, not on a dry run; a failing link fails that file.
TEST_F(CommandJob, EachFileIsLinkedAfterItsSplit) {
    const QString a = AddDeck(QStringLiteral("in/A.pptx"), 3);
    const QString b = AddDeck(QStringLiteral("in/B.pptx"), 2);
    Options options;
    options.every = 2;
    options.paths = {a, b};
    options.dryRun = true;
    EXPECT_EQ(Run(options), kExitOk);
    EXPECT_TRUE(model.CallsOf({"LinkPieces"}).empty());

    options.dryRun = false;
    model.FailOn(QStringLiteral("LinkPieces"), 2);
    EXPECT_EQ(Run(options), kExitFileFailed);
    EXPECT_EQ(model.CallsOf({"LinkPieces"}), (std::vector<QString>{"LinkPieces " + a, "LinkPieces " + b}));
    EXPECT_TRUE(errText.endsWith(b + QStringLiteral(": Injected failure: LinkPieces\n"))) << errText.toStdString();
}

// --skip-existing takes a file for done only when its last split reported nothing and its pieces
// read: a split whose step failed, though every piece was saved, is cut again.
TEST_F(CommandJob, SkipExistingCutsAgainAFileWhoseSplitFailed) {
    const QString deck = AddDeck(QStringLiteral("in/Deck.pptx"), 4);
    Options options;
    options.every = 2;
    options.json = true;
    options.skipExisting = true;
    options.paths = {deck};
    model.bytesPerSlide = 1;  // the pieces are files
    model.FailOn(QStringLiteral("Design"), 1);
    EXPECT_EQ(Run(options), kExitFileFailed);
    const QString out = QDir(dir.filePath(QStringLiteral("out"))).absolutePath();
    ASSERT_EQ(model.saved.size(), 2u);

    const auto skipped = [&] {
        outText.clear();
        model.calls.clear();
        EXPECT_EQ(Run(options), kExitOk);
        return JsonLines().at(0)[QStringLiteral("skipped")].toBool();
    };
    EXPECT_FALSE(skipped());
    EXPECT_EQ(model.CallsOf({"SaveAs"}).size(), 2u);
    EXPECT_TRUE(skipped());
    EXPECT_TRUE(model.CallsOf({"SaveAs"}).empty());
    model.damaged.insert(out + QStringLiteral("/Deck-0002.pptx"));
    EXPECT_FALSE(skipped());
}

}  // namespace
}  // namespace drennic::cli
