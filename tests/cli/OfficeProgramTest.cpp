// drennic-split on binary and OpenDocument decks through LibreOffice, as a process: with a real
// LibreOffice, without one, and with stand-ins for a LibreOffice that hangs or dies.
#include "office/OfficeConverter.h"
#include "office/OfficeSettings.h"
#include "sniff/Sniff.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using drennic::sniff::Content;

constexpr const char* kBinaryDeck = "docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt";  // 3 slides
constexpr const char* kOpenDocumentDeck = "docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp";
constexpr const char* kEncryptedDeck = "apache_poi__test-data_slideshow_cryptoapi-proc2356.ppt";
constexpr const char* kPowerPoint4Deck = "apache_poi__test-data_slideshow_pp40only.ppt";  // 87 slides
constexpr const char* kPackageDeck = "ShapeCrawler_ShapeCrawler__tests_ShapeCrawler.DevTests_Assets_021.pptx";  // 4

const QString kMissingMessage = drennic::office::MissingOfficeMessage(QStringLiteral(".ppt"));

QString CorpusFile(const char* name) {
    return drennic::testing::SourceDir() + QStringLiteral("/../shared/corpus/files/") + QString::fromUtf8(name);
}

struct FileLine {
    int slides = -1;
    QString route;
    QStringList pieces;
    QStringList failures;
};

struct JobRun {
    int exitCode = -1;
    QString err;
    std::map<QString, FileLine> files;  // by file name
};

class OfficeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (!QFile::exists(CorpusFile(kBinaryDeck))) GTEST_SKIP() << "no shared corpus beside the repository";
        QDir().mkpath(Temp());
    }

    QString Copy(const char* corpusName, const QString& asName) {
        const QString target = dir.filePath(QStringLiteral("in/") + asName);
        QDir().mkpath(QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFile::copy(CorpusFile(corpusName), target));
        return target;
    }

    // The program's temporary folder: what the job leaves behind there is checked.
    QString Temp() const { return dir.filePath(QStringLiteral("tmp")); }

    // A stand-in for LibreOffice: a shell script that notes its process id and runs `body`.
    QString StandIn(const QString& body) {
        const QString path = dir.filePath(QStringLiteral("soffice-stand-in"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho $$ >> \"%1\"\n%2\n").arg(PidFile(), body).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QString PidFile() const { return dir.filePath(QStringLiteral("stand-in.pids")); }

    JobRun Split(const QStringList& args, const QStringList& environment = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        drennic::testing::SetTemporaryFolder(env, Temp());
        for (const QString& setting : environment) env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(DRENNIC_SPLIT_PROGRAM),
                      QStringList{QStringLiteral("-q"), QStringLiteral("--json")} + args);
        EXPECT_TRUE(process.waitForFinished(600000));
        JobRun run{process.exitCode(), QString::fromUtf8(process.readAllStandardError()), {}};
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.isEmpty()) continue;
            FileLine file;
            file.slides = o[QStringLiteral("slides")].toInt(-1);
            file.route = o[QStringLiteral("route")].toString();
            for (const auto& p : o[QStringLiteral("pieces")].toArray())
                file.pieces << QFileInfo(p.toString()).fileName();
            for (const auto& f : o[QStringLiteral("failures")].toArray()) file.failures << f.toString();
            run.files[QFileInfo(o[QStringLiteral("path")].toString()).fileName()] = file;
        }
        return run;
    }

    bool NothingLeftInTemp() const {
        return QDir(Temp()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
};

bool HasLibreOffice() { return !drennic::office::OfficeSettings::FromEnvironment().soffice.isEmpty(); }

// A process that is gone, or a zombie nobody has reaped yet.
bool IsGone(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

// One job with a package deck and binary and OpenDocument decks: all split, in their own formats
// or as packages with --format (an OpenDocument deck then goes the LibreOffice way); --dry-run
// counts the binary deck's slides; the job leaves nothing in the temporary folder.
TEST_F(OfficeProgram, MixedJobSplitsEveryKind) {
    if (!HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs it)";
    const QString ppt = Copy(kBinaryDeck, QStringLiteral("Old.ppt"));
    const QString odp = Copy(kOpenDocumentDeck, QStringLiteral("Open.odp"));
    const QString pptx = Copy(kPackageDeck, QStringLiteral("New.pptx"));

    const QString out = dir.filePath(QStringLiteral("out"));
    const JobRun run = Split({QStringLiteral("-n"), QStringLiteral("3"), QStringLiteral("-o"), out, pptx, ppt, odp});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.files.at("Old.ppt").pieces, QStringList{"Old-0001.ppt"});
    EXPECT_EQ(run.files.at("Old.ppt").slides, 3);
    EXPECT_EQ(run.files.at("Open.odp").pieces, QStringList{"Open-0001.odp"});
    EXPECT_EQ(run.files.at("Open.odp").route, "native");
    EXPECT_EQ(run.files.at("Old.ppt").route, "native");
    EXPECT_EQ(run.files.at("New.pptx").pieces, (QStringList{"New-0001.pptx", "New-0002.pptx"}));
    EXPECT_EQ(drennic::sniff::SniffFile(out + QStringLiteral("/Old-0001.ppt")).content,
              Content::Binary);
    EXPECT_EQ(drennic::sniff::SniffFile(out + QStringLiteral("/Open-0001.odp")).content,
              Content::OpenDocument);

    const QString asPackages = dir.filePath(QStringLiteral("packages"));
    const JobRun formatted =
        Split({QStringLiteral("--format"), QStringLiteral("pptx"), QStringLiteral("-o"), asPackages, ppt, pptx, odp});
    EXPECT_EQ(formatted.exitCode, 0) << formatted.err.toStdString();
    EXPECT_EQ(formatted.files.at("Open.odp").pieces,
              (QStringList{"Open-0001.pptx", "Open-0002.pptx", "Open-0003.pptx"}));
    EXPECT_EQ(formatted.files.at("Open.odp").route, "LibreOffice");
    EXPECT_EQ(formatted.files.at("Old.ppt").route, "LibreOffice");
    EXPECT_EQ(formatted.files.at("Old.ppt").pieces, (QStringList{"Old-0001.pptx", "Old-0002.pptx", "Old-0003.pptx"}));
    EXPECT_EQ(formatted.files.at("New.pptx").pieces.size(), 4);
    EXPECT_EQ(drennic::sniff::SniffFile(asPackages + QStringLiteral("/Old-0002.pptx")).content,
              Content::Package);

    const JobRun dry = Split({QStringLiteral("--dry-run"), QStringLiteral("-n"), QStringLiteral("2"), ppt});
    EXPECT_EQ(dry.files.at("Old.ppt").slides, 3);
    EXPECT_EQ(dry.files.at("Old.ppt").pieces, (QStringList{"Old-0001.ppt", "Old-0002.ppt"}));
    EXPECT_TRUE(NothingLeftInTemp()) << QDir(Temp()).entryList().join(u' ').toStdString();
}

// A PowerPoint 4 deck goes to LibreOffice like the later binary decks; its pieces are PowerPoint
// 97-2003 files (under its .ppt name) that LibreOffice opens with their slides.
TEST_F(OfficeProgram, PowerPoint4DeckSplitsIntoPowerPoint97Pieces) {
    if (!HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs it)";
    const QString deck = Copy(kPowerPoint4Deck, QStringLiteral("Old4.ppt"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const JobRun run = Split({QStringLiteral("-n"), QStringLiteral("40"), QStringLiteral("-o"), out, deck});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.files.at("Old4.ppt").slides, 87);
    const QStringList pieces = {"Old4-0001.ppt", "Old4-0002.ppt", "Old4-0003.ppt"};
    ASSERT_EQ(run.files.at("Old4.ppt").pieces, pieces);

    QStringList paths;
    for (const QString& piece : pieces) {
        paths << QDir(out).filePath(piece);
        QFile file(paths.back());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // PowerPoint 97-2003 keeps its slides in the compound file's "PowerPoint Document" stream.
        QByteArray streamName;
        for (const char c : QByteArray("PowerPoint Document")) streamName.append(c).append('\0');
        EXPECT_TRUE(file.readAll().contains(streamName)) << piece.toStdString();
    }
    const JobRun counted =
        Split(QStringList{QStringLiteral("--dry-run"), QStringLiteral("-n"), QStringLiteral("100")} + paths);
    EXPECT_EQ(counted.files.at("Old4-0001.ppt").slides, 40);
    EXPECT_EQ(counted.files.at("Old4-0002.ppt").slides, 40);
    EXPECT_EQ(counted.files.at("Old4-0003.ppt").slides, 7);
}

// Without LibreOffice the decks only it reads (PowerPoint 4 here) fail, their first report the
// clear one (the steps that needed the open deck report after it); PowerPoint 97-2003, package and
// OpenDocument decks split natively.
TEST_F(OfficeProgram, MissingLibreOfficeFailsOnlyTheDecksThatNeedIt) {
    const QString first = Copy(kPowerPoint4Deck, QStringLiteral("First.ppt"));
    const QString second = Copy(kPowerPoint4Deck, QStringLiteral("Second.pps"));
    const QString binary = Copy(kBinaryDeck, QStringLiteral("Binary.pps"));
    const QString pptx = Copy(kPackageDeck, QStringLiteral("New.pptx"));
    const QString odp = Copy(kOpenDocumentDeck, QStringLiteral("Open.odp"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const JobRun run = Split({QStringLiteral("-o"), out, first, pptx, second, odp, binary},
                             {QStringLiteral("DRENNIC_SOFFICE=") + dir.filePath(QStringLiteral("no/such/soffice"))});
    EXPECT_EQ(run.exitCode, 1);
    for (const char* powerPoint4 : {"First.ppt", "Second.pps"}) {
        SCOPED_TRACE(powerPoint4);
        ASSERT_FALSE(run.files.at(powerPoint4).failures.isEmpty());
        // Said as the missing LibreOffice's, or as the native route's reason with LibreOffice named.
        const QString& said = run.files.at(powerPoint4).failures[0];
        EXPECT_TRUE(said.startsWith(kMissingMessage) ||
                    said.contains(QRegularExpression(QStringLiteral("cannot be read natively: .+; LibreOffice would be "
                                                                    "needed to open it: install it"))))
            << said.toStdString();
        EXPECT_TRUE(run.files.at(powerPoint4).pieces.isEmpty());
    }
    EXPECT_TRUE(run.files.at("New.pptx").failures.isEmpty());
    EXPECT_TRUE(run.files.at("Open.odp").failures.isEmpty());
    EXPECT_EQ(run.files.at("Open.odp").route, "native");
    EXPECT_TRUE(run.files.at("Binary.pps").failures.isEmpty());
    EXPECT_EQ(run.files.at("Binary.pps").route, "native");
    EXPECT_EQ(run.files.at("Binary.pps").pieces,
              (QStringList{"Binary-0001.pps", "Binary-0002.pps", "Binary-0003.pps"}));
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 4 + 3 + 3);
}

// A LibreOffice that hangs is stopped at the bound, one that dies is noticed; either is reported
// once for its file, the next file gets a fresh start, and nothing of it stays behind. An
// encrypted deck never starts LibreOffice.
TEST_F(OfficeProgram, HangingOrDyingLibreOfficeIsStoppedAndReported) {
    if (drennic::testing::RunsOnWindows()) GTEST_SKIP() << "its stand-ins for LibreOffice are shell scripts";
    struct Case {
        const char* name;
        const char* body;
    };
    const Case cases[] = {{"hangs", "exec sleep 600"}, {"dies", "exit 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PidFile());
        const QStringList environment = {QStringLiteral("DRENNIC_SOFFICE=") + StandIn(QString::fromUtf8(c.body)),
                                         QStringLiteral("DRENNIC_OFFICE_TIMEOUT=2")};
        const QString folder = QString::fromUtf8(c.name) + u'/';
        const QString encrypted = Copy(kEncryptedDeck, folder + QStringLiteral("Locked.ppt"));
        const JobRun locked =
            Split({QStringLiteral("-o"), dir.filePath(QStringLiteral("out")), encrypted}, environment);
        ASSERT_FALSE(locked.files.at("Locked.ppt").failures.isEmpty());
        EXPECT_TRUE(locked.files.at("Locked.ppt").failures[0].contains(QStringLiteral("password-protected")));
        EXPECT_FALSE(QFile::exists(PidFile()));

        const QString first = Copy(kPowerPoint4Deck, folder + QStringLiteral("A.ppt"));
        const QString pptx = Copy(kPackageDeck, folder + QStringLiteral("B.pptx"));
        const QString second = Copy(kPowerPoint4Deck, folder + QStringLiteral("C.pps"));
        const QString out = dir.filePath(QStringLiteral("out-") + QString::fromUtf8(c.name));
        const JobRun run = Split({QStringLiteral("-o"), out, first, pptx, second}, environment);
        EXPECT_EQ(run.exitCode, 1);
        for (const char* powerPoint4 : {"A.ppt", "C.pps"}) {
            ASSERT_FALSE(run.files.at(powerPoint4).failures.isEmpty()) << powerPoint4;
            EXPECT_TRUE(run.files.at(powerPoint4).failures[0].contains(QStringLiteral("LibreOffice could not be started")))
                << run.files.at(powerPoint4).failures[0].toStdString();
        }
        EXPECT_EQ(run.files.at("B.pptx").pieces.size(), 4);
        QFile pids(PidFile());
        ASSERT_TRUE(pids.open(QIODevice::ReadOnly));
        const QStringList started = QString::fromUtf8(pids.readAll()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(started.size(), 2);  // one start for each PowerPoint 4 deck
        for (const QString& pid : started) EXPECT_TRUE(IsGone(pid)) << pid.toStdString();
        EXPECT_TRUE(NothingLeftInTemp());
    }
}

}  // namespace
