// drennic-split interrupted, killed and resumed, as a process: stops in the middle of a job (signals;
// on Windows the console's events) with LibreOffice running where it can, what a killed run left
// removed by the next run, and --skip-existing.
#include "core/Leftovers.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"
#include "office/OfficeSettings.h"
#include "sniff/Sniff.h"
#include "support/ProgramStops.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace drennic;
using drennic::testing::RunsOnWindows;

// A PowerPoint 4 deck of 87 slides, which only LibreOffice reads: at one slide a piece, it is busy
// with it for a long while.
constexpr const char* kLongPowerPoint4Deck = "apache_poi__test-data_slideshow_pp40only.ppt";
// Decks of picture backgrounds in the batch to interrupt: enough for the stop to come mid-job, more
// of them without the long PowerPoint 4 deck.
constexpr int kPictureDecksBesideOffice = 4;
constexpr int kPictureDecksAlone = 12;

QString CorpusFile(const char* name) {
    return drennic::testing::SourceDir() + QStringLiteral("/../shared/corpus/files/") + QString::fromUtf8(name);
}

bool HasLibreOffice() { return !office::OfficeSettings::FromEnvironment().soffice.isEmpty(); }

// Waits for `condition`, polling, at most `seconds`.
bool WaitFor(const std::function<bool()>& condition, int seconds = 180) {
    const QDeadlineTimer deadline(seconds * 1000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

// Processes whose command line names `text` (LibreOffice started for a job names its profile, in
// the job's private folder) and that have not ended.
QStringList ProcessesNaming(const QString& text) {
    QStringList found;
    const QByteArray needle = text.toUtf8();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0) continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!commandLine.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray state = stat.readAll();
        const bool zombie = state.mid(state.lastIndexOf(')') + 2, 1) == "Z";
        if (!zombie && commandLine.readAll().contains(needle)) found << pid;
    }
    return found;
}

class InterruptedJob : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const QString& folder : {Temp(), In(), Out()}) QDir().mkpath(folder);
    }

    QString Temp() const { return dir.filePath(QStringLiteral("tmp")); }
    QString In() const { return dir.filePath(QStringLiteral("in")); }
    QString Out() const { return dir.filePath(QStringLiteral("out")); }

    // drennic-split with the test's own temporary folder, started and not waited for.
    std::unique_ptr<QProcess> Start(const QStringList& args) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        drennic::testing::SetTemporaryFolder(env, Temp());
        process->setProcessEnvironment(env);
        drennic::testing::PrepareForStops(*process);
        process->start(QStringLiteral(DRENNIC_SPLIT_PROGRAM), QStringList{QStringLiteral("-q")} + args);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // Runs drennic-split to its end; its JSON lines by file name.
    std::map<QString, QJsonObject> Run(const QStringList& args, int* exitCode = nullptr) {
        const auto process = Start(QStringList{QStringLiteral("--json"), QStringLiteral("-o"), Out()} + args);
        EXPECT_TRUE(process->waitForFinished(600000));
        if (exitCode) *exitCode = process->exitCode();
        std::map<QString, QJsonObject> lines;
        for (const QByteArray& line : process->readAllStandardOutput().split('\n'))
            if (const QJsonObject o = QJsonDocument::fromJson(line).object(); !o.isEmpty())
                lines[QFileInfo(o[QStringLiteral("path")].toString()).fileName()] = o;
        return lines;
    }

    QStringList OutFiles() const { return QDir(Out()).entryList(QDir::Files | QDir::Hidden); }
    QStringList HiddenInOut() const { return OutFiles().filter(QRegularExpression(QStringLiteral("^\\."))); }
    QStringList LeftInTemp() const {
        return QDir(Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Every piece in the output folder is whole: packages pass the checker, binary pieces are
    // compound files with their slides stream.
    void ExpectEveryPieceValid() const {
        for (const QString& name : OutFiles()) {
            const QString path = QDir(Out()).filePath(name);
            if (name.endsWith(QStringLiteral(".ppt")))
                EXPECT_EQ(sniff::SniffFile(path).content, sniff::Content::Binary) << name.toStdString();
            else
                EXPECT_EQ(fixtures::CheckPackage(path).problems, QStringList()) << name.toStdString();
        }
    }

    // A batch to interrupt: decks with picture backgrounds (exported into the private folder while
    // split) and, `withOffice`, a long PowerPoint 4 deck (LibreOffice busy with it). Returns the paths.
    QStringList Batch(bool withOffice) {
        QStringList paths;
        fixtures::DeckSpec spec = fixtures::PlainDeck(30);
        for (fixtures::SlideSpec& slide : spec.slides) slide.background = fixtures::Background::Picture;
        spec.pictureSide = 400;
        if (withOffice) {
            const QString powerPoint4 = dir.filePath(QStringLiteral("in/PowerPoint4.ppt"));
            EXPECT_TRUE(QFile::copy(CorpusFile(kLongPowerPoint4Deck), powerPoint4));
            paths << powerPoint4;
        }
        for (int copy = 1; copy <= (withOffice ? kPictureDecksBesideOffice : kPictureDecksAlone); ++copy) {
            paths << dir.filePath(QStringLiteral("in/Pictures%1.pptx").arg(copy));
            fixtures::BuildDeck(spec, paths.back());
        }
        return paths;
    }

    bool PieceWritten(const QString& pattern) const { return !QDir(Out()).entryList({pattern}).isEmpty(); }

    QTemporaryDir dir;
};

// A stop in the middle of a job, as the platform's users give it, with LibreOffice at work in one
// slot and pictures being drawn in the other, ends it by itself with 128 + the signal, saying where
// it stopped, and leaves no hidden piece, no private folder and no LibreOffice; the pieces there are
// whole. A stop that ends it at once (a second Ctrl-C, a closed console) leaves what it had in the
// temporary folder, which the next run removes. Without LibreOffice, or where its processes cannot
// be seen (they are found through /proc), the batch is the picture decks alone.
TEST_F(InterruptedJob, StopsEndTheJobCleanly) {
    const bool withOffice = HasLibreOffice() && !RunsOnWindows() && QFile::exists(CorpusFile(kLongPowerPoint4Deck));
    const QStringList batch = Batch(withOffice);
    const QString firstPiece = withOffice ? QStringLiteral("PowerPoint4-*.ppt") : QStringLiteral("Pictures1-*.pptx");
    for (const drennic::testing::ProgramStop& stop : drennic::testing::ProgramStops()) {
        SCOPED_TRACE(stop.name);
        QDir(Out()).removeRecursively();
        const auto process =
            Start(QStringList{QStringLiteral("-j"), QStringLiteral("2"), QStringLiteral("-o"), Out()} + batch);
        ASSERT_TRUE(WaitFor([&] { return PieceWritten(firstPiece); })) << process->readAllStandardError().toStdString();
        if (withOffice) {
            ASSERT_FALSE(ProcessesNaming(Temp()).isEmpty());  // LibreOffice is running
        }
        stop.send(*process);
        ASSERT_TRUE(process->waitForFinished(stop.atOnce ? 10000 : 30000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), stop.exitCode);
        const QString err = QString::fromUtf8(process->readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("drennic-split: interrupted"))) << err.toStdString();
        if (!stop.atOnce) {
            const QRegularExpression unfinished(withOffice ? QStringLiteral("PowerPoint4\\.ppt.* not finished")
                                                           : QStringLiteral("Pictures[0-9]+\\.pptx.* not finished"));
            EXPECT_TRUE(err.contains(unfinished)) << err.toStdString();
        }
        EXPECT_EQ(HiddenInOut(), QStringList());
        if (withOffice) {
            EXPECT_TRUE(WaitFor([&] { return ProcessesNaming(Temp()).isEmpty(); }, 10));
        }
        ExpectEveryPieceValid();
        if (stop.atOnce) Run({batch.last()});  // the next run removes what was left
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
}

// What killed runs left (their locks free) is removed by the next run that writes into the same
// folder; what a live run holds, and what is not ours, stays.
TEST_F(InterruptedJob, NextRunRemovesLeftoversOfKilledRunsOnly) {
    const QString deck = dir.filePath(QStringLiteral("in/Deck.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(2), deck);
    const auto makeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString staleFolder = QDir(Temp()).filePath(QStringLiteral("drennic-Ab12Cd"));
    QDir().mkpath(staleFolder + QStringLiteral("/1"));
    makeFile(staleFolder + QStringLiteral("/drennic.lock"), {});
    makeFile(staleFolder + QStringLiteral("/1/background.png"), QByteArray(4096, 'x'));
    // A helper of the killed run that outlived it, still using the folder, as LibreOffice does on
    // POSIX (on Windows it ends with the run, in the run's job object).
    QProcess helper;
    if (!RunsOnWindows()) {
        helper.start(QStringLiteral("tail"), {QStringLiteral("-f"), staleFolder + QStringLiteral("/1/background.png")});
        ASSERT_TRUE(helper.waitForStarted());
    }
    const QString notOurs = QDir(Temp()).filePath(QStringLiteral("drennic-notes"));  // no lock file inside
    QDir().mkpath(notOurs);
    const QString stalePiece = QDir(Out()).filePath(QStringLiteral(".Old-0003.pptx.0badf00d.tmp"));
    makeFile(stalePiece, QByteArray(2048, 'z'));
    // A piece a killed run had only just begun: empty and made a moment ago.
    const QString justBegun = QDir(Out()).filePath(QStringLiteral(".Old-0004.pptx.0badf00e.tmp"));
    makeFile(justBegun, {});
    // A live run's file between its creation and its lock keeps its staging name.
    const QString staging = QDir(Out()).filePath(QStringLiteral(".Old-0005.pptx.0badf00f.tmp.new"));
    makeFile(staging, {});
    const QString otherHidden = QDir(Out()).filePath(QStringLiteral(".Old-0003.pptx.notes"));
    makeFile(otherHidden, "kept");

    const LockedFolder liveFolder(Temp());
    const TemporaryBeside livePiece(QDir(Out()).filePath(QStringLiteral("Live-0001.pptx")));
    makeFile(livePiece.path(), QByteArray(2048, 'y'));
    const TemporaryBeside liveEmptyPiece(QDir(Out()).filePath(QStringLiteral("Live-0002.pptx")));

    int exitCode = -1;
    const auto lines = Run({deck}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(lines.at("Deck.pptx")[QStringLiteral("pieces")].toArray().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(staleFolder));
    if (!RunsOnWindows()) {
        EXPECT_TRUE(helper.waitForFinished(10000));
    }
    EXPECT_FALSE(QFileInfo::exists(stalePiece));
    EXPECT_FALSE(QFileInfo::exists(justBegun));
    EXPECT_TRUE(QFileInfo::exists(staging));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    EXPECT_TRUE(QFileInfo::exists(otherHidden));
    EXPECT_TRUE(QFileInfo::exists(liveFolder.path()));
    EXPECT_TRUE(QFileInfo::exists(livePiece.path()));
    EXPECT_TRUE(QFileInfo::exists(liveEmptyPiece.path()));
    EXPECT_FALSE(QFileInfo::exists(liveEmptyPiece.path() + QStringLiteral(".new")));
}

// --skip-existing: a file whose pieces are all there, each with the slides it would hold now, is
// skipped; one with a piece missing is split again; pieces of another N are not taken for done.
TEST_F(InterruptedJob, SkipExistingResumesOnlyWhatIsDone) {
    const QString deck = dir.filePath(QStringLiteral("in/Deck.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(6), deck);
    const QString second = QDir(Out()).filePath(QStringLiteral("Deck-0002.pptx"));
    const auto slidesIn = [&](const QString& name) {
        return fixtures::CheckPackage(QDir(Out()).filePath(name)).slideParts.size();
    };
    Run({QStringLiteral("-n"), QStringLiteral("2"), deck});
    ASSERT_TRUE(QFileInfo::exists(second));

    struct Case {
        const char* name;
        QString every;
        std::function<void()> before;
        bool skipped;
        QStringList pieces;
    };
    const Case cases[] = {
        {"all there", QStringLiteral("2"), [] {}, true, {"Deck-0001.pptx", "Deck-0002.pptx", "Deck-0003.pptx"}},
        {"one missing",
         QStringLiteral("2"),
         [&] { QFile::remove(second); },
         false,
         {"Deck-0001.pptx", "Deck-0002.pptx", "Deck-0003.pptx"}},
        {"another N", QStringLiteral("3"), [] {}, false, {"Deck-0001.pptx", "Deck-0002.pptx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        int exitCode = -1;
        const auto lines = Run({QStringLiteral("--skip-existing"), QStringLiteral("-n"), c.every, deck}, &exitCode);
        EXPECT_EQ(exitCode, 0);
        const QJsonObject line = lines.at("Deck.pptx");
        EXPECT_EQ(line[QStringLiteral("skipped")].toBool(), c.skipped);
        QStringList pieces;
        for (const auto& piece : line[QStringLiteral("pieces")].toArray())
            pieces << QFileInfo(piece.toString()).fileName();
        EXPECT_EQ(pieces, c.pieces);
        for (const QString& piece : c.pieces) EXPECT_EQ(slidesIn(piece), c.every.toInt()) << piece.toStdString();
    }
}

// The copy of a package with a few bytes in the middle of one part's stored data changed, so the
// part no longer unpacks to what its header says.
void WriteWithDamagedPart(const QString& from, const QString& to, const QByteArray& part) {
    QFile source(from);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    qsizetype at = 0;
    for (;;) {  // the local header naming the part
        at = bytes.indexOf(QByteArray("PK\x03\x04", 4), at);
        ASSERT_GE(at, 0) << part.toStdString();
        const auto u16 = [&](qsizetype i) { return int(quint8(bytes[i])) | int(quint8(bytes[i + 1])) << 8; };
        const int nameLength = u16(at + 26), extraLength = u16(at + 28);
        const qsizetype compressed = qsizetype(u16(at + 18)) | qsizetype(u16(at + 20)) << 16;
        if (bytes.mid(at + 30, nameLength) == part) {
            const qsizetype middle = at + 30 + nameLength + extraLength + compressed / 2;
            for (int i = 0; i < 8; ++i) bytes[middle + i] = char(bytes[middle + i] ^ 0x5a);
            break;
        }
        at += 4;
    }
    QFile target(to);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(bytes);
}

// --skip-existing never hides a failure: a file whose split reported failures is split and reported
// again, and so is one whose piece no longer reads.
TEST_F(InterruptedJob, SkipExistingSplitsAgainWhatFailedOrNoLongerReads) {
    const QString plain = dir.filePath(QStringLiteral("plain.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(4), plain);
    const QString damaged = dir.filePath(QStringLiteral("in/Damaged.pptx"));
    WriteWithDamagedPart(plain, damaged, "ppt/slides/slide2.xml");
    const QString deck = dir.filePath(QStringLiteral("in/Deck.pptx"));
    QFile::copy(plain, deck);
    const QStringList args{QStringLiteral("-n"), QStringLiteral("2"), damaged, deck};
    int exitCode = -1;
    auto lines = Run(args, &exitCode);
    EXPECT_EQ(exitCode, 1);
    const qsizetype damagedReports = lines.at("Damaged.pptx")[QStringLiteral("failures")].toArray().size();
    ASSERT_GT(damagedReports, 0);
    const QString piece = QDir(Out()).filePath(QStringLiteral("Deck-0002.pptx"));
    WriteWithDamagedPart(piece, piece + QStringLiteral(".cut"), "ppt/slides/slide1.xml");
    ASSERT_TRUE(QFile::remove(piece) && QFile::rename(piece + QStringLiteral(".cut"), piece));

    lines = Run(QStringList{QStringLiteral("--skip-existing")} + args, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(lines.at("Damaged.pptx")[QStringLiteral("skipped")].toBool());
    EXPECT_EQ(lines.at("Damaged.pptx")[QStringLiteral("failures")].toArray().size(), damagedReports);
    EXPECT_FALSE(lines.at("Deck.pptx")[QStringLiteral("skipped")].toBool());
    EXPECT_TRUE(lines.at("Deck.pptx")[QStringLiteral("failures")].toArray().isEmpty());
    EXPECT_TRUE(fixtures::CheckPackage(piece).problems.isEmpty());

    lines = Run(QStringList{QStringLiteral("--skip-existing")} + args, &exitCode);
    EXPECT_FALSE(lines.at("Damaged.pptx")[QStringLiteral("skipped")].toBool());
    EXPECT_TRUE(lines.at("Deck.pptx")[QStringLiteral("skipped")].toBool());
}

}  // namespace
