// Binary and OpenDocument decks split by the engine through a real LibreOffice, started once for
// the whole suite (one job), the way the window's job driver runs the split.
#include "engine/Engine.h"
#include "engine/package/Document.h"
#include "engine/PackageTexts.h"
#include "office/OfficeSettings.h"
#include "sniff/Sniff.h"
#include "split/CutFileByInterval.h"
#include "split/SplitTestSupport.h"
#include "support/QtPrinters.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace drennic;
namespace dt = drennic::testing;
using sniff::Content;

QString CorpusFile(const char* name) {
    return dt::SourceDir() + QStringLiteral("/../shared/corpus/files/") + QString::fromUtf8(name);
}

constexpr const char* kBinaryDeck = "docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt";  // 3 slides
constexpr const char* kOpenDocumentDeck =
    "docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp";  // 3
constexpr const char* kPackageNamedPpt =
    "Unstructured-IO_unstructured__example-docs_language-docs_eng_spa_mult.ppt";  // 6

class OfficeSplit : public ::testing::Test {
protected:
    // Binary decks the engine could read itself are sent the LibreOffice way, which these tests are about.
    static void SetUpTestSuite() {
        automation_ = engine::MakeEngineAutomation({.openBinaryNatively = false}).release();
    }
    static void TearDownTestSuite() {
        automation_->EndJob();
        delete automation_;
        automation_ = nullptr;
    }

    void SetUp() override {
        if (office::OfficeSettings::FromEnvironment().soffice.isEmpty())
            GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs libreoffice-impress)";
        ASSERT_TRUE(dir.isValid());
        if (!QFile::exists(CorpusFile(kBinaryDeck))) GTEST_SKIP() << "no shared corpus beside the repository";
    }

    QString Copy(const char* corpusName, const QString& asName) {
        const QString target = dir.filePath(QStringLiteral("in/") + asName);
        QDir().mkpath(QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFile::copy(CorpusFile(corpusName), target));
        return target;
    }

    CutResult Cut(const QString& input, int n, const QString& outName) {
        const QString out = dir.filePath(outName);
        QDir().mkpath(out);
        const CutResult result = CutFileByInterval(host, *automation_, input, n, out + u'/');
        LinkPiecesOf(host, *automation_, input);
        return result;
    }

    // What LibreOffice reads from a file, as the texts of its slides: the engine opens it (through
    // LibreOffice when it is not a package) and saves it as a package (under an extension no input
    // of these tests has, so it is not kept in the input's own format).
    QStringList TextsAsOpened(const QString& file) {
        const QString readBack = dir.filePath(QStringLiteral("read/%1.ppsx").arg(++readBacks_));
        QDir().mkpath(QFileInfo(readBack).absolutePath());
        auto app = automation_->CreateObject(QString::fromLatin1(model::kPresentationClass));
        auto presentation = app->Presentations()->Open(file);
        presentation->SaveAs(readBack);
        app->Quit();
        return dt::PackageSlideTexts(readBack);
    }

    static model::Automation* automation_;
    QTemporaryDir dir;
    dt::ScriptedHost host;
    int readBacks_ = 0;
};

model::Automation* OfficeSplit::automation_ = nullptr;

// Pieces of N slides in the input's own format, each read by LibreOffice with its slides' texts
// in the input's order.
TEST_F(OfficeSplit, SplitsBinaryAndOpenDocumentDecksIntoPiecesOfTheirOwnFormat) {
    struct Case {
        const char* corpusName;
        const char* name;
        Content content;
    };
    const Case cases[] = {
        {kBinaryDeck, "Deck.ppt", Content::Binary},
        {kOpenDocumentDeck, "Talk.odp", Content::OpenDocument},
        {kBinaryDeck, "Binary.pptx", Content::Binary},  // content decides, not the name
    };
    for (const Case& c : cases) {
        const QString input = Copy(c.corpusName, QString::fromUtf8(c.name));
        const QStringList sourceTexts = TextsAsOpened(input);
        ASSERT_EQ(sourceTexts.size(), 3);
        for (int n : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + " every " + std::to_string(n));
            const CutResult result = Cut(input, n, QStringLiteral("out-%1-%2").arg(QString::fromUtf8(c.name)).arg(n));
            EXPECT_EQ(dt::ReportTexts(host), std::vector<QString>{});
            host.messages.clear();
            ASSERT_EQ(result.piecesSaved.size(), n == 1 ? 3 : 1);
            QStringList pieceTexts;
            for (const QString& piece : result.piecesSaved) {
                EXPECT_EQ(QFileInfo(piece).suffix(), QFileInfo(input).suffix());
                EXPECT_EQ(sniff::SniffFile(piece).content, c.content) << piece.toStdString();
                const QStringList texts = TextsAsOpened(piece);
                EXPECT_EQ(texts.size(), n);
                pieceTexts += texts;
            }
            EXPECT_EQ(pieceTexts, sourceTexts);
        }
    }
}

// Whether the first slide of what LibreOffice reads from `file` shows its master's shapes.
bool FirstSlideShowsMasterShapes(const QString& packagePath) {
    const auto package = engine::package::Document::Open(packagePath);
    const auto doc = package->readXml(package->slides().at(0).part);
    return QByteArray(doc->document_element().attribute("showMasterSp").as_string("1")) != "0";
}

// Unchanged slides are saved by LibreOffice straight from the deck it opened; a deck the object model
// changed is saved with its change.
TEST_F(OfficeSplit, ChangedSlidesOfABinaryDeckAreSavedWithTheirChanges) {
    const QString input = Copy(kBinaryDeck, QStringLiteral("Deck.ppt"));
    for (bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        const QString saved = dir.filePath(change ? QStringLiteral("Changed.ppt") : QStringLiteral("Same.ppt"));
        auto app = automation_->CreateObject(QString::fromLatin1(model::kPresentationClass));
        auto presentation = app->Presentations()->Open(input);
        if (change) presentation->Slides()->Item(1)->SetDisplayMasterShapes(model::kFalse);
        presentation->SaveAs(saved);
        app->Quit();
        ASSERT_EQ(sniff::SniffFile(saved).content, Content::Binary);
        EXPECT_EQ(TextsAsOpened(saved), TextsAsOpened(input));
        const QString readBack = dir.filePath(QStringLiteral("read/%1.ppsx").arg(readBacks_));
        EXPECT_EQ(FirstSlideShowsMasterShapes(readBack), !change);
    }
}

// A package named .ppt is split as a package, into package pieces named .ppt.
TEST_F(OfficeSplit, PackageNamedLikeABinaryDeckStaysAPackage) {
    const QString input = Copy(kPackageNamedPpt, QStringLiteral("Package.ppt"));
    const CutResult result = Cut(input, 3, QStringLiteral("out"));
    EXPECT_TRUE(dt::ReportTexts(host).empty());
    ASSERT_EQ(result.piecesSaved.size(), 2);
    for (const QString& piece : result.piecesSaved) {
        EXPECT_TRUE(piece.endsWith(QStringLiteral(".ppt")));
        EXPECT_EQ(sniff::SniffFile(piece).content, Content::Package);
        EXPECT_EQ(engine::package::Document::Open(piece)->slides().size(), 3u);
    }
}

// A binary deck LibreOffice cannot read: its header and directory are intact, its streams zeroed.
QString DamageStreams(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return QString();
    QByteArray bytes = file.readAll();
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype sectorSize = qsizetype(1) << qFromLittleEndian<quint16>(header + 30);
    const qsizetype directory = (qFromLittleEndian<quint32>(header + 48) + 1) * sectorSize;
    for (qsizetype i = 512; i < bytes.size(); ++i)
        if (i < directory || i >= directory + 4 * sectorSize) bytes[i] = 0;
    file.seek(0);
    file.write(bytes);
    return path;
}

// The open's report comes first and names the file; the steps that needed the open deck report
// after it, as for any file that cannot be opened.
TEST_F(OfficeSplit, DamagedBinaryDeckFailsWithAClearReportAndNoOutput) {
    const QString input = DamageStreams(Copy(kBinaryDeck, QStringLiteral("Damaged.ppt")));
    ASSERT_EQ(sniff::SniffFile(input).content, Content::Binary);
    const CutResult result = Cut(input, 1, QStringLiteral("out"));
    EXPECT_EQ(dt::ReportedLines(host), (std::vector<int>{116, 128, 130, 230}));
    ASSERT_FALSE(dt::ReportTexts(host).empty());
    EXPECT_TRUE(dt::ReportTexts(host)[0].contains(QStringLiteral("\"Damaged.ppt\" cannot be opened")));
    EXPECT_TRUE(result.piecesSaved.isEmpty());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("out"))).isEmpty());
}

}  // namespace
