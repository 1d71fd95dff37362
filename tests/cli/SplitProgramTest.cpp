// drennic-split as a user runs it: a process on copies of real decks.
#include "engine/Engine.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// What one run of the program left behind. Both texts have plain LF line ends by the time they are
// stored here, so tests can count and split on a newline on every platform.
struct Outcome {
    // Stays -1 for a process that did not exit by itself. The statuses the tests expect are 0, 1
    // and 2, so a crash can't pass for any of them.
    int exitCode = -1;
    QString out;
    QString err;
    // Reads standard output as one JSON object per line. Text that is not JSON becomes an empty
    // object instead of being dropped, so a stray line still raises the count that the tests
    // compare with the number of inputs.
    std::vector<QJsonObject> JsonLines() const {
        std::vector<QJsonObject> lines;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
            lines.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        return lines;
    }
};

// Runs the built program as a separate process and blocks until it ends, so callers may look at
// the output folder as soon as this returns. An empty working folder means the test's own one, and
// empty standard input means the program reads end of file at once.
Outcome RunProgram(const QStringList& args, const QString& workingFolder = QString(),
                   const QByteArray& standardInput = QByteArray()) {
    QProcess process;
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(DRENNIC_SPLIT_PROGRAM), args);
    process.write(standardInput);
    // Closing the channel is what gives the program end of file once the bytes are written.
    // Without it a run that reads its list from standard input would wait for more until the time
    // limit.
    process.closeWriteChannel();
    // The limit is in milliseconds: ten minutes. It also replaces QProcess's default of 30
    // seconds, which a large batch could exceed.
    EXPECT_TRUE(process.waitForFinished(600000)) << args.join(u' ').toStdString();
    // Windows' console streams end lines with CR LF.
    const auto text = [](const QByteArray& bytes) { return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    // QProcess's exit code has a meaning only after a normal exit, so a crash is turned into -1
    // here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            text(process.readAllStandardOutput()), text(process.readAllStandardError())};
}

// The corpus lies beside the source folder, not in it, so a checkout may lack it. Tests that need
// it look for this folder or its manifest first and skip themselves when it is absent.
QString CorpusFolder() { return drennic::testing::SourceDir() + QStringLiteral("/../shared/corpus"); }

// The three manifest columns the tests use. The status decides which tests take a deck and whether
// splitting it has to succeed.
struct CorpusDeck {
    QString file;
    // Stays -1 when the manifest's column holds no number, which keeps an unknown count apart from
    // a deck of zero slides.
    int slides = -1;
    QString status;
};

// The corpus manifest: file, repository, path, commit, bytes, sha256, app, slides, features, status.
std::vector<CorpusDeck> CorpusManifest() {
    std::vector<CorpusDeck> decks;
    QFile manifest(CorpusFolder() + QStringLiteral("/manifest.tsv"));
    // No manifest gives an empty list rather than a failure, and callers take the empty list as
    // the sign to skip.
    if (!manifest.open(QIODevice::ReadOnly)) return decks;
    manifest.readLine();  // header
    while (!manifest.atEnd()) {
        const QStringList fields = QString::fromUtf8(manifest.readLine()).trimmed().split(u'\t');
        // A row needs all ten columns, because index 9 is read below. Trimming takes off trailing
        // tabs as well as the line end, so a row whose last column is empty has fewer than ten
        // fields left and is passed over.
        if (fields.size() < 10) continue;
        bool ok = false;
        const int slides = fields[7].toInt(&ok);
        decks.push_back({fields[0], ok ? slides : -1, fields[9]});
    }
    return decks;
}

// Digest of the whole content. Tests take it before and after a run to show that an input was not
// touched, and compare it between runs to show that pieces are the same byte for byte. File times
// and permissions play no part in it.
QByteArray Sha256(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Google Test builds a new fixture object for each test, so every test starts with its own empty
// folder. By custom the decks go to in/ below it and the pieces to a sibling folder, which keeps
// output from being picked up as input when in/ itself is passed.
class SplitProgram : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on paths below a
    // folder that could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Copies a corpus deck into the test's folder, writable: the corpus is read-only, and Windows
    // removes no read-only file.
    QString CopyDeck(const QString& corpusName, const QString& asName) {
        const QString target = dir.filePath(QStringLiteral("in/") + asName);
        // The wanted name may hold folders of its own, as in copies/Show-1.ppsx, and QFile::copy
        // creates none.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite. A test that reuses one name for several decks has to
        // remove the earlier copy first, or this expectation fails.
        EXPECT_TRUE(QFile::copy(CorpusFolder() + QStringLiteral("/files/") + corpusName, target))
            << corpusName.toStdString();
        // The copy takes over the permissions of its source. Only the owner's write bit is added,
        // and the others stay as they were.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        return target;
    }

    // Deletes the folder with all decks and pieces when the fixture is destroyed, after a failed
    // test too.
    QTemporaryDir dir;
};

// With three slides a piece this deck is cut into 3 + 1, so it shows a full piece and a remainder.
// The show below fits in one piece and has another extension, which its piece must keep.
const QString kFourSlides = QStringLiteral("ShapeCrawler_ShapeCrawler__tests_ShapeCrawler.DevTests_Assets_021.pptx");
const QString kThreeSlideShow = QStringLiteral("apache_poi__test-data_slideshow_testPPT.ppsx");

TEST_F(SplitProgram, HelpAndVersion) {
    const Outcome help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: drennic-split [options] PATH...\n")));
    // Each option is looked for together with its placeholder, so renaming an argument in the help
    // text fails here just as dropping the option does.
    for (const char* option :
         {"--every <N>", "--by-section", "--at-layout <NAME>", "--at-title <REGEX>", "--name <TEMPLATE>",
          "--keep-numbering", "--ranges <LIST>", "--pieces <K>", "--links <pieces|none>", "--out <DIR>", "--ext <EXT>",
          "--format <KIND>", "--jobs <N>", "--dry-run", "--json", "--quiet", "--verbose", "--help", "--version"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(option))) << option;
    EXPECT_TRUE(help.out.contains(QStringLiteral("\nExamples:\n")));
    const Outcome version = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("drennic-split ")));
}

TEST_F(SplitProgram, UsageErrorsExitWithTwoAndAOneLineHint) {
    // The empty list is a run without any argument. The others are a count of zero, a count that
    // is no number, an unknown option, a range that runs backwards, and a job count of zero or no
    // number.
    const QStringList cases[] = {
        {},
        {QStringLiteral("-n"), QStringLiteral("0"), QStringLiteral("x.pptx")},
        {QStringLiteral("--every"), QStringLiteral("ten"), QStringLiteral("x.pptx")},
        {QStringLiteral("--bogus"), QStringLiteral("x.pptx")},
        {QStringLiteral("--ranges"), QStringLiteral("3-1"), QStringLiteral("x.pptx")},
        {QStringLiteral("-j"), QStringLiteral("0"), QStringLiteral("x.pptx")},
        {QStringLiteral("--jobs"), QStringLiteral("x"), QStringLiteral("x.pptx")},
    };
    for (const QStringList& args : cases) {
        // Runs inside the test's empty folder, so the relative name x.pptx matches no file and
        // anything written by mistake would land where the check after the loop sees it.
        const Outcome run = RunProgram(args, dir.path());
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        // Standard output stays empty even on a usage error, so a script that reads results from
        // it never meets a message there.
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("drennic-split: ")));
        // Exactly one line end means one complete line: neither a usage text after the hint nor a
        // message cut off before its end.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(SplitProgram, DryRunCountsSlidesAndWritesNothing) {
    if (!QFileInfo::exists(CorpusFolder())) GTEST_SKIP() << "no shared corpus beside the repository";
    const QString deck = CopyDeck(kFourSlides, QStringLiteral("Talk.pptx"));
    const QString show = CopyDeck(kThreeSlideShow, QStringLiteral("Show.ppsx"));
    const QString out = dir.filePath(QStringLiteral("out"));

    // The folder is passed instead of the two files, so the program has to find the decks itself.
    // Three slides a piece gives one piece for the show of 3 slides and two for the deck of 4.
    const Outcome run =
        RunProgram({QStringLiteral("--dry-run"), QStringLiteral("--json"), QStringLiteral("-n"), QStringLiteral("3"),
                    QStringLiteral("-o"), out, dir.filePath(QStringLiteral("in"))});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto lines = run.JsonLines();
    // Fatal, because the lines are indexed below and a missing one would be read out of bounds.
    // The same holds for the other size assertions in front of an index.
    ASSERT_EQ(lines.size(), 2u);
    // Show.ppsx comes first although it was copied second, so the result order does not follow the
    // order in which the files were made.
    EXPECT_EQ(lines[0][QStringLiteral("path")].toString(), show);
    EXPECT_EQ(lines[0][QStringLiteral("slides")].toInt(), 3);
    EXPECT_EQ(lines[0][QStringLiteral("pieces")].toArray(), QJsonArray({out + QStringLiteral("/Show-0001.ppsx")}));
    EXPECT_EQ(lines[1][QStringLiteral("path")].toString(), deck);
    EXPECT_EQ(lines[1][QStringLiteral("slides")].toInt(), 4);
    EXPECT_EQ(lines[1][QStringLiteral("pieces")].toArray(),
              QJsonArray({out + QStringLiteral("/Talk-0001.pptx"), out + QStringLiteral("/Talk-0002.pptx")}));
    // A dry run may not even create the output folder, only name the pieces it would hold.
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A file that is not a presentation fails with status 1; the deck beside it is still split, its
// pieces are readable decks holding the right number of slides, and the input is unchanged.
TEST_F(SplitProgram, BadFileInTheBatchGivesStatusOneAndTheOthersAreSplit) {
    if (!QFileInfo::exists(CorpusFolder())) GTEST_SKIP() << "no shared corpus beside the repository";
    const QString deck = CopyDeck(kFourSlides, QStringLiteral("Talk.pptx"));
    const QString bad = dir.filePath(QStringLiteral("in/Broken.pptx"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a presentation");
    }
    const QByteArray before = Sha256(deck);
    const QString out = dir.filePath(QStringLiteral("out"));

    // The broken file is passed first, so its failure comes before the good deck is reached. The
    // JSON lines follow the order of the arguments: index 0 is the broken file, index 1 the deck.
    const Outcome run = RunProgram(
        {QStringLiteral("-n"), QStringLiteral("3"), QStringLiteral("--json"), QStringLiteral("-o"), out, bad, deck});

    EXPECT_EQ(run.exitCode, 1);
    const auto lines = run.JsonLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0][QStringLiteral("pieces")].toArray().isEmpty());
    EXPECT_FALSE(lines[0][QStringLiteral("failures")].toArray().isEmpty());
    // The failure is told twice, in the JSON line for scripts and on standard error with the
    // file's path for people.
    EXPECT_TRUE(run.err.contains(bad));
    EXPECT_EQ(lines[1][QStringLiteral("pieces")].toArray().size(), 2);
    EXPECT_EQ(Sha256(deck), before);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"Talk-0001.pptx", "Talk-0002.pptx"}));

    // The program itself reads the pieces back: a dry run over the output folder reports each
    // piece's slide count without writing. Four slides cut at three must come back as 3 and 1.
    const Outcome pieces = RunProgram({QStringLiteral("--dry-run"), QStringLiteral("--json"), out});
    EXPECT_EQ(pieces.exitCode, 0) << pieces.err.toStdString();
    std::vector<int> slides;
    for (const QJsonObject& line : pieces.JsonLines()) slides.push_back(line[QStringLiteral("slides")].toInt());
    EXPECT_EQ(slides, (std::vector<int>{3, 1}));
}

// A package's entries in order: names, CRCs, sizes and methods (what it holds, not when it was written).
QString EntriesOf(const QString& package) {
    QString text;
    // With the compressed size and the method in the text, two packages compare equal only if
    // their entries were also packed alike and in the same order. Leaving out the times lets runs
    // made at different moments be compared.
    for (const drennic::fixtures::PackageEntry& entry : drennic::fixtures::PackageEntries(package))
        text +=
            QStringLiteral("%1 %2 %3 %4\n").arg(entry.name).arg(entry.crc).arg(entry.compressedSize).arg(entry.method);
    return text;
}

// Two files at once give what one at a time gives: the same pieces, the same messages and results
// in input order, and the same exit status. Two inputs named alike write the same piece names: the
// later one's pieces are the ones left, as one at a time leaves them.
// What went wrong, as a script reads it: one deck per kind of failure, the kind and step --json gives
// it, and the one line the console says about it. A deck that cannot be opened gives the same line,
// one failure and no slide count in every mode.
TEST_F(SplitProgram, EachKindOfFailureIsNamedInTheJsonLine) {
    if (!QFileInfo::exists(CorpusFolder())) GTEST_SKIP() << "no shared corpus beside the repository";
    // One expected failure. The deck is copied as Deck.pptx whatever its corpus name, which is why
    // the descriptions below can quote that name.
    struct KindCase {
        QString deck;  // a corpus deck, or "" for a path that is not there
        QStringList args;
        const char* kind;
        QString description;  // the console's line about the file, after its path
        int step;             // 0: the failure came from no numbered step
        bool refused;         // the deck cannot be opened: every mode gives the same line
    };
    const QString empty = QStringLiteral("synthetic__zero-byte.pptx");
    const QString encrypted = QStringLiteral(
        "apache_tika__tika-parsers_tika-parsers-standard_tika-parsers-standard-modules_tika-parser-microsoft-module_"
        "src_test_resources_test-documents_testPPT_protected_passtika.pptx");
    const QString truncated = QStringLiteral(
        "apache_poi__test-data_slideshow_clusterfuzz-testcase-minimized-POIXSLFFuzzer-5463285576892416.pptx");
    const QString notZip = QStringLiteral("apache_poi__test-data_slideshow_Divino_Revelado.pptx");
    // The first four decks fail while being opened. The range 3-9 fails later, on a deck that
    // opens and has 4 slides, and the last case has no file at all. Only the range failure comes
    // with a step number.
    const KindCase cases[] = {
        {empty, {}, "empty", QStringLiteral("The file \"Deck.pptx\" is empty."), 0, true},
        {encrypted,
         {},
         "password-protected",
         QStringLiteral("The file \"Deck.pptx\" is password-protected; remove the password and try again."),
         0,
         true},
        {truncated,
         {},
         "damaged",
         QStringLiteral("The file \"Deck.pptx\" is damaged: its ZIP package is inconsistent (the file may be "
                        "truncated)."),
         0,
         true},
        {notZip,
         {},
         "not-a-presentation",
         QStringLiteral("The file \"Deck.pptx\" is not a presentation: it is not a ZIP package."),
         0,
         true},
        {kFourSlides,
         {QStringLiteral("--ranges"), QStringLiteral("3-9")},
         "outside-deck",
         QStringLiteral("Slides 3-9: past the end of the presentation, which has 4 slide(s)"),
         130,
         false},
        {QString(), {}, "not-found", QStringLiteral("No such file or folder"), 0, false},
    };
    // One entry per way of choosing the cuts, the default included, and a dry run. A refused deck
    // goes through all of them, to show that the failure to open it is reported alike whatever was
    // asked for.
    const QStringList modes[] = {{},
                                 {QStringLiteral("-n"), QStringLiteral("3")},
                                 {QStringLiteral("--by-section")},
                                 {QStringLiteral("--ranges"), QStringLiteral("1-2")},
                                 {QStringLiteral("--pieces"), QStringLiteral("2")},
                                 {QStringLiteral("--max-size"), QStringLiteral("1M")},
                                 {QStringLiteral("--dry-run"), QStringLiteral("-n"), QStringLiteral("3")}};
    for (const KindCase& c : cases) {
        // A refused deck runs once per mode, any other case once with its own arguments. That
        // makes 4 x 7 + 2 = 30 runs of the program.
        for (const QStringList& mode : c.refused ? std::vector<QStringList>(std::begin(modes), std::end(modes))
                                                 : std::vector<QStringList>{c.args}) {
            SCOPED_TRACE(std::string(c.kind) + " " + mode.join(u' ').toStdString());
            // For the missing file only the path is made up. It must not exist, which holds
            // because each earlier round removes its Deck.pptx at the end.
            const QString deck = c.deck.isEmpty() ? dir.filePath(QStringLiteral("in/Deck.pptx"))
                                                  : CopyDeck(c.deck, QStringLiteral("Deck.pptx"));
            const Outcome run = RunProgram(
                QStringList{QStringLiteral("--json"), QStringLiteral("-o"), dir.filePath(QStringLiteral("out"))} +
                mode + QStringList{deck});
            EXPECT_EQ(run.exitCode, 1);
            const std::vector<QJsonObject> lines = run.JsonLines();
            ASSERT_EQ(lines.size(), 1u) << run.out.toStdString();
            EXPECT_EQ(lines[0][QStringLiteral("kind")].toString(), QString::fromLatin1(c.kind));
            // A default QJsonValue is null, and a key that is absent reads as undefined, which is
            // not equal to null. So the line must carry the step key even when no numbered step
            // failed.
            EXPECT_EQ(lines[0][QStringLiteral("step")], c.step ? QJsonValue(c.step) : QJsonValue())
                << run.out.toStdString();
            // Only the first line of standard error is compared, since a deck that could be opened
            // may have more to say after it. For refused decks the count below demands that there
            // is no second line.
            EXPECT_EQ(run.err.split(u'\n').first(),
                      QStringLiteral("drennic-split: ") + deck + QStringLiteral(": ") + c.description);
            if (c.refused) {
                // Null, not 0: a deck that was never opened has an unknown slide count, and 0
                // would read as an empty presentation.
                EXPECT_TRUE(lines[0][QStringLiteral("slides")].isNull());
                EXPECT_EQ(lines[0][QStringLiteral("failures")].toArray().size(), 1);
                EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
            }
            // Clears the name for the next round, whose copy would otherwise fail on the existing
            // file and leave the wrong deck under test.
            QFile::remove(deck);
        }
    }
}

// Runs the same folder with one job and with two and compares everything a user can see. The
// inputs hold a broken file, so messages must keep their order, and two decks named Talk.pptx, so
// the later one must win whichever job finishes first.
TEST_F(SplitProgram, TwoFilesAtOnceGiveWhatOneAtATimeGives) {
    using drennic::fixtures::BuildDeck;
    QDir().mkpath(dir.filePath(QStringLiteral("in/a")));
    QDir().mkpath(dir.filePath(QStringLiteral("in/b")));
    BuildDeck(drennic::fixtures::FeatureDeck(), dir.filePath(QStringLiteral("in/a/Jumps.pptx")));
    BuildDeck(drennic::fixtures::PlainDeck(4), dir.filePath(QStringLiteral("in/a/Talk.pptx")));
    QFile bad(dir.filePath(QStringLiteral("in/a/Broken.pptx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a presentation");
    // Closing writes out the buffered text. The file object lives until the end of the test, so
    // without this the program could find an empty file.
    bad.close();
    BuildDeck(drennic::fixtures::PlainDeck(5), dir.filePath(QStringLiteral("in/b/Talk.pptx")));
    BuildDeck(drennic::fixtures::PlainDeck(3), dir.filePath(QStringLiteral("in/b/Plain.pptx")));

    // What a run printed and what it wrote. The maps are ordered by piece name, so comparing two
    // of them compares the names and the contents together.
    struct Run {
        Outcome outcome;
        std::map<QString, QString> pieces;  // name -> entries
    };
    // Does one run, collects its pieces and then deletes the output folder. The next run writes to
    // the same path, so leftovers would be counted as its own pieces and hide any it failed to
    // write.
    const auto split = [&](const char* jobs, const char* format) {
        const QString out = dir.filePath(QStringLiteral("out"));  // one name for all runs: it is in the output
        Run run{RunProgram({QStringLiteral("-j"), QString::fromLatin1(jobs), QString::fromLatin1(format),
                            QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("-o"), out,
                            dir.filePath(QStringLiteral("in"))}),
                {}};
        for (const QString& piece : QDir(out).entryList(QDir::Files)) run.pieces[piece] = EntriesOf(out + u'/' + piece);
        EXPECT_TRUE(QDir(out).removeRecursively());
        return run;
    };
    // Both forms of output are tried, because results and messages must come in input order in
    // each of them.
    for (const char* format : {"--json", "-q"}) {
        SCOPED_TRACE(format);
        const Run one = split("1", format);
        const Run two = split("2", format);
        // The broken file makes the expected status 1, not 0. Pinning it for the single-job run
        // keeps the comparison below from passing on two equal but wrong statuses.
        EXPECT_EQ(one.outcome.exitCode, 1);
        EXPECT_EQ(two.outcome.exitCode, one.outcome.exitCode);
        EXPECT_EQ(two.outcome.out, one.outcome.out);
        EXPECT_EQ(two.outcome.err, one.outcome.err);
        // Makes sure there was a message to compare, since two empty error texts would be equal as
        // well.
        EXPECT_TRUE(two.outcome.err.contains(QStringLiteral("Broken.pptx")));
        EXPECT_EQ(two.pieces, one.pieces);
        // At two slides a piece, 7 slides give 4 pieces and 3 give 2. Talk gives 2 pieces from a/
        // and 3 from b/, but the first two names coincide, so 3 files remain. The broken file adds
        // none.
        EXPECT_EQ(two.pieces.size(), 4u + 2u + 3u);  // Jumps (7 slides), Plain, Talk from b/
    }
}

// Many files at many more slots than cores, again and again: every run gives what one at a time
// gives (the same lines in input order, the same pieces byte for byte, the same exit status). A
// data race between the slots shows as a crash, a lost file or a line out of place within a few
// runs; under ThreadSanitizer, as a report.
TEST_F(SplitProgram, ManyFilesAtManySlotsGiveWhatOneAtATimeGives) {
    const auto manifest = CorpusManifest();
    if (manifest.empty()) GTEST_SKIP() << "no shared corpus beside the repository";
    // The program inherits this environment. A fixed SOURCE_DATE_EPOCH, the usual convention for
    // reproducible output, keeps the time of a run out of the pieces, which are compared here by
    // the hash of the whole file.
    const drennic::testing::ScopedEnvironmentVariable epoch("SOURCE_DATE_EPOCH", QByteArrayLiteral("1700000000"));
    // Names a path in the test's own folder that nothing here creates.
    const drennic::testing::ScopedEnvironmentVariable noOffice("DRENNIC_SOFFICE",
                                                               dir.filePath(QStringLiteral("no-office")).toUtf8());
    // The corpus's smaller decks of every route, and copies of a small one: many files, each soon done.
    for (const CorpusDeck& deck : manifest) {
        const bool native = deck.status == QStringLiteral("ok") || deck.status == QStringLiteral("legacy-ppt") ||
                            deck.status == QStringLiteral("odp");
        // The bound of 300,000 bytes keeps each deck short, so that slots finish and take new
        // files often. A few big decks would leave most slots busy with one file and seldom let
        // them meet.
        if (native && QFileInfo(CorpusFolder() + QStringLiteral("/files/") + deck.file).size() < 300'000)
            CopyDeck(deck.file, deck.file);
    }
    // Each copy has its own number and with it its own piece names. At three slides a piece every
    // copy gives one piece, so 40 copies add 40 files and 40 result lines.
    for (int copy = 1; copy <= 40; ++copy) CopyDeck(kThreeSlideShow, QStringLiteral("copies/Show-%1.ppsx").arg(copy));

    struct Run {
        Outcome outcome;
        std::map<QString, QByteArray> pieces;  // name -> SHA-256
    };
    // Works as in the two-file test, but keeps a hash of each piece's bytes instead of a list of
    // its entries. The output path is again the same for every run, because it appears in the
    // printed lines.
    const auto split = [&](int jobs) {
        const QString out = dir.filePath(QStringLiteral("out"));
        Run run{RunProgram({QStringLiteral("-j"), QString::number(jobs), QStringLiteral("--json"), QStringLiteral("-n"),
                            QStringLiteral("3"), QStringLiteral("-o"), out, dir.filePath(QStringLiteral("in"))}),
                {}};
        for (const QString& piece : QDir(out).entryList(QDir::Files)) run.pieces[piece] = Sha256(out + u'/' + piece);
        EXPECT_TRUE(QDir(out).removeRecursively());
        return run;
    };
    const Run one = split(1);
    // Guards the test's own strength. 40 of the lines come from the copies, so more than 80 means
    // that over 40 corpus decks took part too. With only a few files, sixteen slots would have
    // little to do at the same time.
    ASSERT_GT(one.outcome.JsonLines().size(), 80u) << one.outcome.err.toStdString();
    constexpr int kRuns = 10;
    for (int attempt = 1; attempt <= kRuns; ++attempt) {
        SCOPED_TRACE(attempt);
        const Run many = split(16);
        // Fatal, so the repetition ends at the first run with a different status and prints what
        // the program said. Differences in text or pieces are collected over all the runs instead.
        ASSERT_EQ(many.outcome.exitCode, one.outcome.exitCode) << many.outcome.err.toStdString();
        EXPECT_EQ(many.outcome.out, one.outcome.out);
        EXPECT_EQ(many.outcome.err, one.outcome.err);
        EXPECT_EQ(many.pieces, one.pieces);
    }
}

// One piece per section that holds slides, in order, named after it and holding that section only;
// a deck without sections gives one piece and says so.
// A batch shared among three runs by --shard gives, all together, exactly the pieces the whole
// batch gives, each piece written by one run only; lists come from a file (NUL-separated) or from
// standard input (one a line).
TEST_F(SplitProgram, ShardsOfOneListTogetherSplitTheWholeBatch) {
    QByteArray nulList;
    QByteArray lineList;
    // Deck i has i slides, so the expected pieces can be worked out from the number. Odd decks go
    // to in/1 and even ones to in/0, and the blank in each name shows that list entries are not
    // split at spaces.
    for (int i = 1; i <= 7; ++i) {
        const QString deck = dir.filePath(QStringLiteral("in/%1/Deck %2.pptx").arg(i % 2).arg(i));
        QDir().mkpath(QFileInfo(deck).absolutePath());
        BuildDeck(drennic::fixtures::PlainDeck(i), deck);
        // Each name ends with its separator, the last one included. The names are in the encoding
        // of the file system, as the program would get them from a tool that lists files.
        nulList += QFile::encodeName(deck) + '\0';
        lineList += QFile::encodeName(deck) + '\n';
    }
    const QString listFile = dir.filePath(QStringLiteral("list"));
    QFile list(listFile);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(nulList);
    list.close();

    const auto piecesIn = [](const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); };
    const QString whole = dir.filePath(QStringLiteral("whole"));
    // The reference: the whole batch in one run, read from the list file with NUL separators. The
    // shards below read the same decks from standard input, so both forms of list are covered.
    const Outcome all = RunProgram({QStringLiteral("--files-from"), listFile, QStringLiteral("--null"),
                                    QStringLiteral("-n"), QStringLiteral("3"), QStringLiteral("-o"), whole});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList expected = piecesIn(whole);
    // Seven decks of 1 to 7 slides at three a piece give 12 pieces. A fixed count keeps the
    // comparison below from passing when the reference run itself lost a deck.
    ASSERT_EQ(expected.size(), 1 + 1 + 1 + 2 + 2 + 2 + 3);

    QStringList together;
    for (int k = 1; k <= 3; ++k) {
        // Every shard writes to a folder of its own. In a shared one a piece written by two shards
        // would simply overwrite itself; here its name turns up twice in the joined list and the
        // comparison fails.
        const QString out = dir.filePath(QStringLiteral("shard%1").arg(k));
        const Outcome share = RunProgram(
            {QStringLiteral("--files-from"), QStringLiteral("-"), QStringLiteral("--shard"),
             QStringLiteral("%1/3").arg(k), QStringLiteral("-n"), QStringLiteral("3"), QStringLiteral("-o"), out},
            QString(), lineList);
        ASSERT_EQ(share.exitCode, 0) << share.err.toStdString();
        // Without this, one shard could do all the work and two do nothing, and the joined list
        // would still be right.
        EXPECT_FALSE(piecesIn(out).isEmpty()) << "share " << k;
        together << piecesIn(out);
    }
    // The shards' lists are joined one after another, while the reference is sorted by name over
    // all decks, so the joined list needs sorting before the two can be compared.
    together.sort();
    EXPECT_EQ(together, expected);

    // There is no third share of two, so this is a usage error with status 2 and not an empty
    // share that succeeds.
    const Outcome bad = RunProgram({QStringLiteral("--shard"), QStringLiteral("3/2"), listFile});
    EXPECT_EQ(bad.exitCode, 2);
}

TEST_F(SplitProgram, BySectionGivesOnePiecePerSection) {
    using drennic::fixtures::BuildDeck;
    using drennic::fixtures::PlainDeck;
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    auto sectioned = PlainDeck(6);
    // The slide counts add up to the deck's 6. The section without slides must give no piece and
    // use up no number, two sections share a name, and one name holds characters that can't stand
    // in a file name.
    sectioned.namedSections = {{QStringLiteral("Intro"), 2},
                               {QStringLiteral("Nothing yet"), 0},
                               {QStringLiteral("Results: Q1/Q2"), 3},
                               {QStringLiteral("Intro"), 1}};
    // These two jumps cross the border between the first and the third section, so splitting by
    // section has to deal with links whose target lands in another piece.
    sectioned.slides[0].jumpTo = 4;
    sectioned.slides[3].jumpTo = 1;
    const QString deck = dir.filePath(QStringLiteral("in/Deck.pptx"));
    BuildDeck(sectioned, deck);
    const QString plain = dir.filePath(QStringLiteral("in/Plain.pptx"));
    BuildDeck(PlainDeck(3), plain);
    const QString out = dir.filePath(QStringLiteral("out"));

    const Outcome dry = RunProgram({QStringLiteral("--by-section"), QStringLiteral("--dry-run"),
                                    QStringLiteral("--json"), QStringLiteral("-o"), out, deck, plain});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    const auto dryLines = dry.JsonLines();
    ASSERT_EQ(dryLines.size(), 2u);
    // The result line gives the names as the deck has them, colon and slash included. Only file
    // names are altered. The empty section is left out.
    EXPECT_EQ(dryLines[0][QStringLiteral("sections")].toArray(), QJsonArray({"Intro", "Results: Q1/Q2", "Intro"}));
    EXPECT_FALSE(QFileInfo::exists(out));

    const Outcome run =
        RunProgram({QStringLiteral("--by-section"), QStringLiteral("--json"), QStringLiteral("-o"), out, deck, plain});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto lines = run.JsonLines();
    ASSERT_EQ(lines.size(), 2u);
    // A dry run must promise exactly the paths that the real run then writes.
    EXPECT_EQ(lines[0][QStringLiteral("pieces")], dryLines[0][QStringLiteral("pieces")]);
    // A deck without sections becomes one piece that bears a number but no section name. The note
    // tells the user why it was not cut.
    EXPECT_EQ(lines[1][QStringLiteral("pieces")].toArray(), QJsonArray({out + QStringLiteral("/Plain-0001.pptx")}));
    EXPECT_TRUE(lines[1][QStringLiteral("note")].toString().contains(QStringLiteral("no sections")));

    struct Expected {
        const char* piece;
        int slides;
        // Null for the piece of the deck without sections, which must not have gained one.
        const char* section;
    };
    // The numbers run over the pieces of one deck, which keeps the two Intro sections apart. The
    // colon and the slash each become an underscore, so Results: Q1/Q2 turns into Results_ Q1_Q2
    // in the file name, yet stays whole inside the piece.
    const Expected expected[] = {
        {"Deck-0001-Intro.pptx", 2, "Intro"},
        {"Deck-0002-Results_ Q1_Q2.pptx", 3, "Results: Q1/Q2"},
        {"Deck-0003-Intro.pptx", 1, "Intro"},
        {"Plain-0001.pptx", 3, nullptr},
    };
    QStringList names;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.piece);
        const QString piece = out + u'/' + QString::fromUtf8(e.piece);
        names << QString::fromUtf8(e.piece);
        const auto check = drennic::fixtures::CheckPackage(piece);
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(u'\n').toStdString();
        EXPECT_EQ(check.slideParts.size(), e.slides);
        // Opens the piece with the engine in this process, so the section is read from the file
        // itself and not taken from what the program reported.
        const auto sections = drennic::engine::MakeEngineAutomation()->OpenDeck(piece)->Sections();
        if (!e.section) {
            EXPECT_TRUE(sections.empty());
            continue;
        }
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(sections[0].name, QString::fromUtf8(e.section));
        // The section must cover every slide of its piece. A section kept with its name but
        // without some of its slides would fail here.
        EXPECT_EQ(int(sections[0].slides.size()), e.slides);
    }
    names.sort();
    // Compares the full listing, so an extra file in the output folder, such as a piece for the
    // empty section, fails too.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), names);
}

// Section names Windows would refuse as file names (devices, trailing dots and spaces, reserved
// characters) still give pieces, in a folder whose path is past Windows' old 260-character bound
// and not ASCII: the same names on every platform.
TEST_F(SplitProgram, BySectionNamesAreFileNamesWindowsTakes) {
    using drennic::fixtures::BuildDeck;
    using drennic::fixtures::PlainDeck;
    // The loop goes on until the folder's path alone has at least 280 characters, so every piece
    // lies past the bound whatever the length of the temporary folder. Each folder name in it
    // stays short, since file systems limit those separately.
    QString out = dir.filePath(QStringLiteral("Vorträge Ελληνικά"));
    while (out.size() < 280) out += QStringLiteral("/a folder of a long name");
    auto sectioned = PlainDeck(7);
    // One slide per section, so seven pieces. Device names get an underscore added after trailing
    // dots and blanks are dropped: NUL. becomes NUL_ and Ends... becomes Ends. Each reserved
    // character turns into one underscore, as in a<b>:c|d?*, which becomes a_b__c_d__.
    sectioned.namedSections = {{QStringLiteral("CON"), 1},        {QStringLiteral("NUL."), 1},
                               {QStringLiteral("AUX "), 1},       {QStringLiteral("COM1"), 1},
                               {QStringLiteral("a<b>:c|d?*"), 1}, {QStringLiteral("Ends... "), 1},
                               {QStringLiteral("\\\\server\\share"), 1}};
    // Only the input folder is made here. The deep output folder is left for the program to
    // create, every level of it.
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    const QString deck = dir.filePath(QStringLiteral("in/Deck.pptx"));
    BuildDeck(sectioned, deck);

    const Outcome run = RunProgram({QStringLiteral("--by-section"), QStringLiteral("-o"), out, deck});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList expected = {"Deck-0001-CON_.pptx",       "Deck-0002-NUL_.pptx",
                                  "Deck-0003-AUX_.pptx",       "Deck-0004-COM1_.pptx",
                                  "Deck-0005-a_b__c_d__.pptx", "Deck-0006-Ends.pptx",
                                  "Deck-0007-__server_share.pptx"};
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), expected);
    for (const QString& name : expected) {
        // The checker's libzip opens no path past 260 characters on Windows: it reads a copy.
        const QString copy = dir.filePath(QStringLiteral("checked.pptx"));
        // The same short name serves for all seven pieces, and QFile::copy refuses to replace a
        // file.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(out + u'/' + name, copy)) << name.toStdString();
        const auto check = drennic::fixtures::CheckPackage(copy);
        EXPECT_TRUE(check.problems.isEmpty()) << name.toStdString() << ": " << check.problems.join(u'\n').toStdString();
        EXPECT_EQ(check.slideParts.size(), 1) << name.toStdString();
    }
}

// --by-section on the other routes: a PowerPoint 97-2003 deck records no sections its format
// documents, and OpenDocument has none, so each is one piece of every slide, as for a package
// without sections; a deck without slides gives none.
TEST_F(SplitProgram, BySectionOnTheOtherRoutesGivesOnePiece) {
    if (!QFileInfo::exists(CorpusFolder())) GTEST_SKIP() << "no shared corpus beside the repository";
    struct Case {
        const char* corpusName;
        const char* name;
        int slides;
    };
    // The last deck has no slides: it must succeed with an empty list of pieces rather than fail
    // or write an empty presentation.
    const Case cases[] = {
        {"docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt", "Deck.ppt", 3},
        {"docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp", "Deck.odp", 3},
        {"apache_tika__tika-parsers_tika-parsers-standard_tika-parsers-standard-modules_tika-parser-miscoffice-module_"
         "src_test_resources_test-documents_testODPMacro.fodp",
         "Flat.fodp", 1},
        {"apache_poi__test-data_slideshow_empty.ppt", "Empty.ppt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString deck = CopyDeck(QString::fromUtf8(c.corpusName), QString::fromUtf8(c.name));
        // One output folder per case, so pieces of one deck can't be mistaken for those of
        // another.
        const QString out = dir.filePath(QStringLiteral("out-") + QString::fromUtf8(c.name));
        const Outcome run = RunProgram({QStringLiteral("--by-section"), QStringLiteral("--json"), QStringLiteral("-o"), out, deck});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const auto lines = run.JsonLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0][QStringLiteral("slides")].toInt(), c.slides);
        EXPECT_EQ(lines[0][QStringLiteral("pieces")].toArray().size(), c.slides ? 1 : 0);
        EXPECT_TRUE(lines[0][QStringLiteral("note")].toString().contains(QStringLiteral("no sections")));
        QFile::remove(deck);
    }
}

// One deck of each route with known titles, layouts and sections: chapters at a layout and at
// titles (alone and capped by size, which only ever cuts further), and pieces named from them.
TEST_F(SplitProgram, ChaptersAtLayoutsAndTitlesAndNamesFromThem) {
    if (!QFileInfo::exists(CorpusFolder())) GTEST_SKIP() << "no shared corpus beside the repository";
    drennic::fixtures::DeckSpec spec = drennic::fixtures::PlainDeck(5);
    // The titles carry the awkward cases: a double blank and a line break, which become single
    // blanks in a file name, a colon, which becomes an underscore, and a slide without any title.
    const char* titles[] = {"Welcome", "Part 1:  Ideas", "", "Part 2\nWork", "Thanks"};
    for (std::size_t i = 0; i < spec.slides.size(); ++i) {
        spec.slides[i].title = QString::fromUtf8(titles[i]);
        if (!spec.slides[i].title.isEmpty()) spec.slides[i].bullets = QStringList{QStringLiteral("A point")};
    }
    spec.namedSections = {{QStringLiteral("Intro"), 2}, {QStringLiteral("Main: all"), 3}};
    const QString package = dir.filePath(QStringLiteral("in/Deck.pptx"));
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    drennic::fixtures::BuildDeck(spec, package);
    const QString binary = CopyDeck(QStringLiteral("apache_poi__test-data_slideshow_53446.ppt"), QStringLiteral("Deck.ppt"));
    // Its titles are in its slides' text boxes alone, not in the slide list's outline text.
    const QString drawnTitles = CopyDeck(QStringLiteral("docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt"),
                                         QStringLiteral("Drawn.ppt"));
    const QString openDocument = CopyDeck(
        QStringLiteral("docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp"), QStringLiteral("Deck.odp"));
    // One dry run and the pieces it must announce. Slide numbers count from 1, and an empty list
    // of names means that the names are not checked.
    struct Case {
        QString deck;
        QStringList args;
        std::vector<int> firsts;  // of the pieces
        QStringList names;        // of the pieces, when checked
    };
    // The title is that of the piece's first slide. The second chapter holds slides 2 and 3, so
    // its name is Deck 2-3 Part 1_ Ideas, although slide 3 has no title.
    const QString name = QStringLiteral("{stem} {first}-{last} {title}");
    // The first chapter starts at slide 1 whether or not that slide matches, so a pattern that
    // matches nothing gives one piece. ^part finds Part 1 and Part 2, so case is ignored. An
    // untitled first slide makes {n:2} {title} come out as 01, without the trailing blank.
    const Case cases[] = {
        {package, {"--at-layout", "title and CONTENT"}, {1, 2, 4}, {}},
        {package, {"--at-title", "^part", "--name", name}, {1, 2, 4},
         {"Deck 1-1 Welcome.pptx", "Deck 2-3 Part 1_ Ideas.pptx", "Deck 4-5 Part 2 Work.pptx"}},
        {package, {"--by-section", "--name", "{section} {n:1} of {pieces}"}, {1, 3}, {"Intro 1 of 2.pptx", "Main_ all 2 of 2.pptx"}},
        {package, {"--at-title", "nothing"}, {1}, {}},
        {binary, {"--at-layout", "Title Only"}, {1, 4, 5, 6, 7, 8, 11, 13, 23, 24, 25, 27}, {}},
        {binary, {"--at-title", "^risk", "--max-size", "100K"}, {1, 4, 9, 10, 11, 12, 18, 19, 20, 21, 22, 23, 27, 28, 29}, {}},
        {binary, {"--at-title", "^(credit|conclusion)$", "--name", "{n:2} {title}"}, {1, 29}, {"01.ppt", "02 Conclusion.ppt"}},
        {drawnTitles, {"--at-title", "title", "--name", "{title}"}, {1, 2}, {"Test Table Slide.ppt", "Second slide title.ppt"}},
        {drawnTitles, {"--at-layout", "blank"}, {1, 2, 3}, {}},
        {openDocument, {"--at-layout", "Master1-Layout2-obj-Title-and-Content"}, {1, 2, 3}, {}},
        {openDocument, {"--at-title", "second", "--name", name}, {1, 2}, {"Deck 1-1 Test Table Slide.odp", "Deck 2-3 Second slide title.odp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QFileInfo(c.deck).fileName() + u' ' + c.args.join(u' ')).toStdString());
        const Outcome run = RunProgram(QStringList{QStringLiteral("--dry-run"), QStringLiteral("--json")} + c.args + QStringList{c.deck});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const auto lines = run.JsonLines();
        ASSERT_EQ(lines.size(), 1u);
        std::vector<int> firsts;
        // The slide the next piece has to start with. Each piece must begin there and moves it to
        // one past its own last slide, so gaps and overlaps both fail. With pieces 1-1, 2-3 and
        // 4-5 it ends at 6, and one less is the deck's slide count.
        int next = 1;
        for (const QJsonValue piece : lines[0][QStringLiteral("pieceSlides")].toArray()) {
            const QJsonObject slides = piece.toObject();
            EXPECT_EQ(slides[QStringLiteral("first")].toInt(), next);  // the slides in order, each once
            next = slides[QStringLiteral("last")].toInt() + 1;
            firsts.push_back(slides[QStringLiteral("first")].toInt());
        }
        EXPECT_EQ(next - 1, lines[0][QStringLiteral("slides")].toInt());
        EXPECT_EQ(firsts, c.firsts);
        QStringList names;
        for (const QJsonValue piece : lines[0][QStringLiteral("pieces")].toArray()) names << QFileInfo(piece.toString()).fileName();
        if (!c.names.isEmpty()) EXPECT_EQ(names, c.names);
    }
}

// --keep-numbering: a package piece's first slide number is its first slide's in the source, after
// the source's own first number.
TEST_F(SplitProgram, KeepNumberingNumbersEachPackagePieceFromItsFirstSlide) {
    const QString plain = dir.filePath(QStringLiteral("Plain.pptx"));
    drennic::fixtures::BuildDeck(drennic::fixtures::PlainDeck(5), plain);
    QByteArray presentation = drennic::fixtures::ReadPart(plain, QStringLiteral("ppt/presentation.xml"));
    // Sets the deck's own first number to 0, where 1 is the default, so that the expected numbers
    // differ from plain slide positions. The blank after the element's name is part of the pattern
    // because the attribute goes in behind it.
    presentation.replace("<p:presentation ", "<p:presentation firstSlideNum=\"0\" ");
    const QString deck = dir.filePath(QStringLiteral("in/Deck.pptx"));
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    drennic::fixtures::RewriteDeck(plain, deck, {{QStringLiteral("ppt/presentation.xml"), presentation}});
    const QString out = dir.filePath(QStringLiteral("out"));
    // Both rounds write to the same folder, so the second replaces the pieces of the first and the
    // check also shows that existing files are overwritten.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        QStringList args{QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("-o"), out, deck};
        if (keep) args.prepend(QStringLiteral("--keep-numbering"));
        ASSERT_EQ(RunProgram(args).exitCode, 0);
        // Five slides at two a piece start at slides 1, 3 and 5. Counted from 0 these have the
        // numbers 0, 2 and 4, which the pieces get with the option on. With it off, each piece
        // keeps the deck's 0.
        const std::pair<const char*, const char*> pieces[] = {
            {"Deck-0001.pptx", "firstSlideNum=\"0\""}, {"Deck-0002.pptx", keep ? "firstSlideNum=\"2\"" : "firstSlideNum=\"0\""},
            {"Deck-0003.pptx", keep ? "firstSlideNum=\"4\"" : "firstSlideNum=\"0\""}};
        for (const auto& [piece, number] : pieces)
            EXPECT_TRUE(drennic::fixtures::ReadPart(out + u'/' + QString::fromLatin1(piece), QStringLiteral("ppt/presentation.xml"))
                            .contains(number))
                << piece;
    }
}

// Every package deck of the shared corpus that is not listed as bad is split without a failure into
// the expected number of pieces; the bad ones fail clearly and leave nothing behind.
// Jumps into other pieces become links to those pieces' files by default; --links none keeps them
// links that do nothing.
TEST_F(SplitProgram, LinksBetweenPiecesAreOnByDefaultAndOffWithLinksNone) {
    const QString deck = dir.filePath(QStringLiteral("in/Jumps.pptx"));
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    drennic::fixtures::BuildDeck(drennic::fixtures::FeatureDeck(), deck);
    // Counts mentions of piece files in the relationship parts, where a package stores the targets
    // of its links. All pieces here are named Jumps-0001 and so on, so the text Jumps-0 matches
    // any of them.
    const auto linksToPieces = [](const QString& folder) {
        int links = 0;
        for (const QString& piece : QDir(folder).entryList({QStringLiteral("*.pptx")}, QDir::Files))
            for (const auto& entry : drennic::fixtures::PackageEntries(folder + u'/' + piece))
                if (entry.name.endsWith(QStringLiteral(".rels")))
                    links += int(drennic::fixtures::ReadPart(folder + u'/' + piece, entry.name).count("Jumps-0"));
        return links;
    };
    for (const auto& [mode, expectLinks] :
         {std::pair{QStringLiteral("pieces"), true}, {QStringLiteral("none"), false}}) {
        SCOPED_TRACE(mode.toStdString());
        // The mode also names the output folder, which keeps the pieces of one round out of the
        // count of the other.
        const QString out = dir.filePath(mode);
        const Outcome run = RunProgram({QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("--links"), mode,
                                        QStringLiteral("-o"), out, deck});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Only asks whether there are such links, not how many, so the fixture deck may gain or
        // lose jumps without breaking this test.
        EXPECT_EQ(linksToPieces(out) > 0, expectLinks);
    }
}

TEST_F(SplitProgram, SplitsTheCorpus) {
    const auto manifest = CorpusManifest();
    if (manifest.empty()) GTEST_SKIP() << "no shared corpus beside the repository";
    const QString out = dir.filePath(QStringLiteral("out"));
    for (const CorpusDeck& deck : manifest) {
        if (deck.status != QStringLiteral("ok") && deck.status != QStringLiteral("corrupt") &&
            deck.status != QStringLiteral("encrypted") && deck.status != QStringLiteral("empty"))
            continue;  // binary and OpenDocument decks, split by the tests of their routes
        // Listed as corrupt, but a PowerPoint 4 deck LibreOffice opens (OfficeProgramTest splits it).
        if (deck.file.endsWith(QStringLiteral("pp40only.ppt"))) continue;
        SCOPED_TRACE(deck.file.toStdString());
        const QString copy = CopyDeck(deck.file, deck.file);
        const QByteArray before = Sha256(copy);
        // Each deck gets a folder named after it, so the count of files below belongs to that deck
        // alone.
        const QString pieces = out + u'/' + deck.file;
        const Outcome run = RunProgram({QStringLiteral("-q"), QStringLiteral("--json"), QStringLiteral("-n"),
                                        QStringLiteral("7"), QStringLiteral("-o"), pieces, copy});
        const auto lines = run.JsonLines();
        // One line even with -q and even for a deck that fails: the quiet option does not silence
        // the JSON result.
        ASSERT_EQ(lines.size(), 1u) << run.err.toStdString();
        if (deck.status == QStringLiteral("ok")) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(lines[0][QStringLiteral("slides")].toInt(), deck.slides);
            // Rounds up in whole numbers: 7 slides give 13 / 7 = 1 piece, 8 give 14 / 7 = 2, and a
            // deck without slides gives 6 / 7 = 0.
            EXPECT_EQ(QDir(pieces).entryList(QDir::Files).size(), (deck.slides + 6) / 7);
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_FALSE(lines[0][QStringLiteral("failures")].toArray().isEmpty());
            // The listing is empty both when the folder was never made and when it holds no file,
            // so either is accepted after a failure.
            EXPECT_TRUE(QDir(pieces).entryList(QDir::Files).isEmpty());
        }
        // Checked for the decks that fail as well as for those that split: in neither case may the
        // program change its input.
        EXPECT_EQ(Sha256(copy), before);
    }
}

}  // namespace
