// drennic-split handed what users have on their disks: each bad input is split in a batch beside a
// good deck. The bad file fails with a clear message naming it (or its piece), the good deck is
// split, the process neither crashes nor hangs, the inputs stay byte-identical and no partial or
// temporary file is left in the output folder or in the temporary folder.
#include "fixtures/CompoundBuilder.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <zip.h>

namespace drennic {
namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

struct RunLimits {
    qint64 maxFileBytes = 0;  // a file-size limit for the process (a disk that runs full); 0 for none
};

Outcome RunProgram(const QStringList& args, const QString& tempFolder, const RunLimits& limits = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    testing::SetTemporaryFolder(env, tempFolder);
    process.setProcessEnvironment(env);
    if (limits.maxFileBytes > 0 && !testing::LimitFileSize(process, limits.maxFileBytes)) {
        ADD_FAILURE() << "no file-size limit here";
        return {};
    }
    process.start(QStringLiteral(DRENNIC_SPLIT_PROGRAM), args);
    EXPECT_TRUE(process.waitForFinished(300000)) << args.join(u' ').toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray Sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file beneath a folder, relative to it.
QStringList FilesBeneath(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A package part of `size` spaces, deflated as libzip streams it, never held in memory whole.
class SpacesSource {
public:
    static zip_source_t* Make(zip_t* archive, QByteArray head, qint64 size) {
        return zip_source_function(archive, &SpacesSource::Callback, new SpacesSource(std::move(head), size));
    }

private:
    SpacesSource(QByteArray head, qint64 size) : head_(std::move(head)), size_(size) {}

    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        auto* self = static_cast<SpacesSource*>(state);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            self->offset_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 total = self->head_.size() + self->size_;
            const qint64 n = std::min<qint64>(qint64(length), total - self->offset_);
            auto* out = static_cast<char*>(data);
            for (qint64 i = 0; i < n; ++i, ++self->offset_)
                out[i] = self->offset_ < self->head_.size() ? self->head_[self->offset_] : ' ';
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(self->head_.size() + self->size_);
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return 2 * sizeof(int);
        case ZIP_SOURCE_FREE:
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
        }
    }

    QByteArray head_;
    qint64 size_;
    qint64 offset_ = 0;
};

// The good deck with its presentation part followed by `spaces` spaces (a small file holding a
// huge part).
void WriteZipBomb(const QString& good, const QString& bad, qint64 spaces) {
    ASSERT_TRUE(QFile::copy(good, bad));
    QFile::setPermissions(bad, QFile::ReadOwner | QFile::WriteOwner);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(bad).constData(), 0, &error);
    ASSERT_NE(archive, nullptr);
    const QByteArray presentation = fixtures::ReadPart(good, QStringLiteral("ppt/presentation.xml"));
    const zip_int64_t index = zip_name_locate(archive, "ppt/presentation.xml", 0);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_file_replace(archive, zip_uint64_t(index), SpacesSource::Make(archive, presentation, spaces), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

const QByteArray kSlideRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";

// A slide list of `entries` entries, all naming the deck's first slide part.
void WriteRepeatedSlideList(const QString& good, const QString& bad, int entries) {
    QByteArray presentation = fixtures::ReadPart(good, QStringLiteral("ppt/presentation.xml"));
    QByteArray rels = fixtures::ReadPart(good, QStringLiteral("ppt/_rels/presentation.xml.rels"));
    QByteArray list = "<p:sldIdLst>";
    QByteArray relationships;
    for (int i = 0; i < entries; ++i) {
        list += "<p:sldId id=\"" + QByteArray::number(256 + i) + "\" r:id=\"rIdRepeat" + QByteArray::number(i) + "\"/>";
        relationships += "<Relationship Id=\"rIdRepeat" + QByteArray::number(i) + "\" Type=\"" + kSlideRelType +
                         "\" Target=\"slides/slide1.xml\"/>";
    }
    const qsizetype from = presentation.indexOf("<p:sldIdLst>");
    const qsizetype to = presentation.indexOf("</p:sldIdLst>") + qsizetype(strlen("</p:sldIdLst>"));
    presentation.replace(from, to - from, list + "</p:sldIdLst>");
    rels.replace("</Relationships>", relationships + "</Relationships>");
    fixtures::RewriteDeck(good, bad,
                          {{"ppt/presentation.xml", presentation}, {"ppt/_rels/presentation.xml.rels", rels}});
}

// A compound file whose one stream holds nothing of a deck.
QByteArray CompoundFile(const char* streamName) {
    return fixtures::BuildCompoundFile({{QString::fromLatin1(streamName), QByteArray(1024, '\0')}});
}

// What a case sets up in its folder: the bad input beside the good deck, and what it changes about
// the run.
struct CaseFolder {
    QString good;      // a good 4-slide deck, split after the bad one
    QString bad;       // the bad input's path ("Bad Deck.pptx")
    QString out;       // the output folder
    QStringList args;  // extra arguments
    RunLimits limits;
};

struct BadCase {
    const char* name;
    std::function<void(CaseFolder&)> make;
    const char* message;  // a pattern the first report naming the file must match
    const char* kind;     // the kind --json gives the bad file
};

class BadInputProgram : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInputProgram, FailsClearlyAndLeavesNothingBehind) {
    QTemporaryDir dir;
    QTemporaryDir temp;
    CaseFolder setup;
    setup.good = dir.filePath(QStringLiteral("in/Good.pptx"));
    setup.bad = dir.filePath(QStringLiteral("in/Bad Deck.pptx"));
    setup.out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    QDir().mkpath(setup.out);
    fixtures::BuildDeck(fixtures::PlainDeck(4), setup.good);
    GetParam().make(setup);
    if (setup.limits.maxFileBytes > 0 && testing::RunsOnWindows())
        GTEST_SKIP() << "Windows limits no process's file sizes: a full disk is not made here";
    const QByteArray goodBefore = Sha256(setup.good);
    const QByteArray badBefore = Sha256(setup.bad);

    const Outcome run = RunProgram(QStringList{QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("--json"),
                                               QStringLiteral("-o"), setup.out} +
                                       setup.args + QStringList{setup.bad, setup.good},
                                   temp.path(), setup.limits);

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    std::vector<QJsonObject> jsonLines;
    for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
        jsonLines.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [](const QString& line) { return line.contains(QStringLiteral("Bad Deck")); });
    ASSERT_NE(first, lines.end()) << run.err.toStdString();
    EXPECT_TRUE(first->contains(QRegularExpression(QString::fromLatin1(GetParam().message)))) << first->toStdString();
    const auto badLine = std::find_if(jsonLines.begin(), jsonLines.end(), [&](const QJsonObject& line) {
        return line[QStringLiteral("path")].toString() == QFileInfo(setup.bad).absoluteFilePath();
    });
    ASSERT_NE(badLine, jsonLines.end()) << run.out.toStdString();
    EXPECT_EQ((*badLine)[QStringLiteral("kind")].toString(), QString::fromLatin1(GetParam().kind));
    EXPECT_FALSE(run.err.contains(temp.path()) || run.err.contains(QStringLiteral(".tmp")))
        << "a report names a temporary file: " << run.err.toStdString();

    const QStringList expected = {QStringLiteral("Good-0001.pptx"), QStringLiteral("Good-0002.pptx")};
    EXPECT_EQ(FilesBeneath(setup.out), expected) << run.err.toStdString();
    for (const QString& piece : expected) {
        const QString path = setup.out + u'/' + piece;
        EXPECT_TRUE(fixtures::CheckPackage(path).problems.isEmpty()) << piece.toStdString();
    }
    EXPECT_EQ(FilesBeneath(temp.path()), QStringList());
    EXPECT_EQ(Sha256(setup.good), goodBefore);
    if (QFileInfo::exists(setup.bad)) {
        EXPECT_EQ(Sha256(setup.bad), badBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BadInputProgram,
    ::testing::Values(
        BadCase{"EmptyFile", [](CaseFolder& s) { WriteBytes(s.bad, {}); }, "is empty", "empty"},
        BadCase{"TextFileNamedPptx", [](CaseFolder& s) { WriteBytes(s.bad, "Meeting notes, not slides.\n"); },
                "not a presentation", "not-a-presentation"},
        BadCase{"TruncatedPackage",
                [](CaseFolder& s) {
                    QFile file(s.good);
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                    WriteBytes(s.bad, file.read(file.size() * 2 / 3));
                },
                "not a presentation|damaged", "not-a-presentation"},
        BadCase{"MissingMainPart",
                [](CaseFolder& s) {
                    fixtures::RewriteDeck(s.good, s.bad, {{"ppt/presentation.xml", {}}});
                },
                "damaged|no main part|missing", "not-a-presentation"},
        BadCase{"MainPartNotXml",
                [](CaseFolder& s) {
                    fixtures::RewriteDeck(s.good, s.bad, {{"ppt/presentation.xml", "<p:presentation><p:sldIdLst"}});
                },
                "not well-formed XML", "damaged"},
        BadCase{"DuplicatedZipEntry",
                [](CaseFolder& s) {
                    fixtures::RewriteDeck(s.good, s.bad, {{"PPT/Slides/Slide1.xml", "<x/>"}});
                },
                "twice", "damaged"},
        BadCase{"PasswordProtected", [](CaseFolder& s) { WriteBytes(s.bad, CompoundFile("EncryptedPackage")); },
                "password-protected", "password-protected"},
        BadCase{"ZipBombHoldingAHugePart", [](CaseFolder& s) { WriteZipBomb(s.good, s.bad, qint64(600) << 20); },
                "more than the", "too-large"},
        BadCase{"SlideListNamingOneSlideTwoHundredThousandTimes",
                [](CaseFolder& s) { WriteRepeatedSlideList(s.good, s.bad, 200000); }, "damaged.*more than once|twice",
                "damaged"},
        BadCase{"OutputDiskRunsFull",
                [](CaseFolder& s) {
                    fixtures::DeckSpec spec = fixtures::PlainDeck(2);
                    spec.slides[0].picture = true;
                    const QString plain = s.bad + QStringLiteral(".tmp");
                    fixtures::BuildDeck(spec, plain);
                    // A picture that does not compress: the bad deck's pieces do not fit, the good ones do.
                    QByteArray noise(256 << 10, '\0');
                    for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
                    fixtures::RewriteDeck(plain, s.bad, {{"ppt/media/shape1.png", noise}});
                    QFile::remove(plain);
                    s.limits.maxFileBytes = 128 << 10;
                },
                "Bad Deck-0001\\.pptx", "cannot-save"}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

// An output folder that cannot be written: every file fails clearly, nothing is left anywhere.
TEST(BadOutputProgram, UnwritableOutputFolderFailsEveryFileClearly) {
    QTemporaryDir dir;
    QTemporaryDir temp;
    const QString deck = dir.filePath(QStringLiteral("Deck.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(3), deck);
    const QString out = testing::UnwritableFolder(dir.path());
    if (out.isEmpty()) GTEST_SKIP() << "no folder here refuses its owner's files";
    const QByteArray before = Sha256(deck);

    const Outcome run =
        RunProgram({QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-o"), out, deck}, temp.path());

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Deck-0001.pptx"))) << run.err.toStdString();
    EXPECT_EQ(FilesBeneath(temp.path()), QStringList());
    EXPECT_EQ(Sha256(deck), before);
    if (out.startsWith(dir.path())) {
        EXPECT_EQ(FilesBeneath(out), QStringList());
    }
}

// An input removed while the job works on the file before it: that file is reported as missing.
// One file at a time, so the second waits for the first.
TEST(BadOutputProgram, AnInputRemovedWhileTheJobRunsIsReported) {
    QTemporaryDir dir;
    QTemporaryDir temp;
    const QString first = dir.filePath(QStringLiteral("First.pptx"));
    const QString second = dir.filePath(QStringLiteral("Second.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(300), first);
    fixtures::BuildDeck(fixtures::PlainDeck(2), second);
    const QString out = dir.filePath(QStringLiteral("out"));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    testing::SetTemporaryFolder(env, temp.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(DRENNIC_SPLIT_PROGRAM),
                  {QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-n"), QStringLiteral("1"),
                   QStringLiteral("-o"), out, first, second});
    while (!QFileInfo::exists(out + QStringLiteral("/First-0001.pptx")) && process.state() != QProcess::NotRunning)
        process.waitForFinished(5);
    ASSERT_TRUE(QFile::remove(second));
    ASSERT_TRUE(process.waitForFinished(120000));

    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QRegularExpression(QStringLiteral("Second\\.pptx.*(cannot be found|not found)"))))
        << err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 300);
    EXPECT_EQ(FilesBeneath(temp.path()), QStringList());
}

// A deck of 20,000 slides splits into whole, valid pieces (its time and memory are measured in the
// benchmarks).
TEST(BigDeckProgram, TwentyThousandSlidesSplitIntoWholePieces) {
    QTemporaryDir dir;
    QTemporaryDir temp;
    const QString deck = dir.filePath(QStringLiteral("Huge.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(20000), deck);
    const QString out = dir.filePath(QStringLiteral("out"));

    const Outcome run =
        RunProgram({QStringLiteral("-n"), QStringLiteral("6000"), QStringLiteral("-o"), out, deck}, temp.path());

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList pieces = {QStringLiteral("Huge-0001.pptx"), QStringLiteral("Huge-0002.pptx"),
                                QStringLiteral("Huge-0003.pptx"), QStringLiteral("Huge-0004.pptx")};
    ASSERT_EQ(FilesBeneath(out), pieces);
    const std::vector<qsizetype> slides = {6000, 6000, 6000, 2000};
    for (std::size_t i = 0; i < slides.size(); ++i) {
        const fixtures::PackageCheck check = fixtures::CheckPackage(out + u'/' + pieces[qsizetype(i)]);
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(u'\n').toStdString();
        EXPECT_EQ(check.slideParts.size(), slides[i]);
    }
    EXPECT_EQ(FilesBeneath(temp.path()), QStringList());
}

// A piece already in the output folder is replaced by the new one as a whole.
TEST(BadOutputProgram, AnExistingPieceIsReplacedWhole) {
    QTemporaryDir dir;
    QTemporaryDir temp;
    const QString deck = dir.filePath(QStringLiteral("Deck.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(3), deck);
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    WriteBytes(out + QStringLiteral("/Deck-0001.pptx"), QByteArray(300000, 'x'));

    const Outcome run =
        RunProgram({QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("-o"), out, deck}, temp.path());

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(FilesBeneath(out), (QStringList{QStringLiteral("Deck-0001.pptx"), QStringLiteral("Deck-0002.pptx")}));
    EXPECT_TRUE(fixtures::CheckPackage(out + QStringLiteral("/Deck-0001.pptx")).problems.isEmpty());
    EXPECT_EQ(FilesBeneath(temp.path()), QStringList());
}

}  // namespace
}  // namespace drennic
