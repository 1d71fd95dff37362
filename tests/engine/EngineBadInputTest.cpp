// Input the engine must refuse: each fails with a Failure naming the file and the reason, writes no
// output and leaves the input unchanged.

#include "core/Failure.h"
#include "engine/Engine.h"
#include "engine/package/Document.h"
#include "engine/SplitLoop.h"
#include "fixtures/CompoundBuilder.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace drennic {
namespace {

QByteArray FileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// A compound file whose one stream holds nothing of a deck.
QByteArray CompoundFile(const char* streamName) {
    return fixtures::BuildCompoundFile({{QString::fromLatin1(streamName), QByteArray(1024, '\0')}});
}

const QByteArray kRelsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

struct BadInput {
    const char* name;
    std::function<void(const QString& good, const QString& bad)> make;
    const char* reason;  // a pattern the failure's text must match
    // The kinds the failure may be of (one but where the input's first fault depends on the
    // machine); none where the code that finds the fault gives it no kind of its own.
    std::vector<FailureKind> kinds;
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, FailsCleanlyNamingTheFileAndReason) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.pptx"));
    fixtures::BuildDeck(fixtures::FeatureDeck(), good);
    const QString bad = dir.filePath(QStringLiteral("bad input.pptx"));
    GetParam().make(good, bad);
    const QByteArray before = FileHash(bad);
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    auto automation = engine::MakeEngineAutomation();
    try {
        testing::SplitThroughModel(*automation, bad, 2, dir.filePath(QStringLiteral("out")),
                                   {.carryBackgrounds = true});
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.description().contains(QStringLiteral("bad input.pptx")))
            << failure.description().toStdString();
        EXPECT_TRUE(failure.description().contains(QRegularExpression(QString::fromLatin1(GetParam().reason))))
            << failure.description().toStdString();
        const std::vector<FailureKind>& kinds = GetParam().kinds;
        if (!kinds.empty()) {
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), failure.kind()), kinds.end())
                << FailureKindName(failure.kind()).toStdString();
        }
    }
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("out"))).isEmpty());
    EXPECT_EQ(FileHash(bad), before);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, BadInputTest,
    ::testing::Values(
        BadInput{"NotAZip",
                 [](auto&, auto& bad) { WriteBytes(bad, "This is a text file, not a presentation.\n"); },
                 "not a presentation",
                 {FailureKind::NotPresentation}},
        BadInput{"Empty", [](auto&, auto& bad) { WriteBytes(bad, {}); }, "is empty", {FailureKind::Empty}},
        BadInput{"Missing", [](auto&, auto&) {}, "cannot be found", {FailureKind::NotFound}},
        BadInput{"Truncated",
                 [](auto& good, auto& bad) {
                     QFile file(good);
                     file.open(QIODevice::ReadOnly);
                     WriteBytes(bad, file.read(file.size() / 2));
                 },
                 "not a presentation|damaged",
                 {FailureKind::NotPresentation, FailureKind::Damaged}},
        BadInput{"Encrypted",
                 [](auto&, auto& bad) { WriteBytes(bad, CompoundFile("EncryptedPackage")); },
                 "password-protected",
                 {FailureKind::PasswordProtected}},
        BadInput{"BinaryDeck",
                 [](auto&, auto& bad) { WriteBytes(bad, CompoundFile("PowerPoint Document")); },
                 "cannot be opened: LibreOffice cannot read it|LibreOffice (is|would be) needed",
                 {FailureKind::Damaged, FailureKind::NeedsOffice}},
        BadInput{"NoMainPart",
                 [](auto& good, auto& bad) {
                     fixtures::RewriteDeck(good, bad, {{"_rels/.rels", kRelsHead + "</Relationships>"}});
                 },
                 "no main part",
                 {FailureKind::NotPresentation}},
        BadInput{"NotAPresentation",
                 [](auto& good, auto& bad) {
                     QByteArray types = fixtures::ReadPart(good, QStringLiteral("[Content_Types].xml"));
                     types.replace("presentationml.presentation.main+xml", "wordprocessingml.document.main+xml");
                     fixtures::RewriteDeck(good, bad, {{"[Content_Types].xml", types}});
                 },
                 "not a presentation",
                 {FailureKind::NotPresentation}},
        BadInput{
            "BrokenXml",
            [](auto& good, auto& bad) {
                fixtures::RewriteDeck(good, bad, {{"ppt/presentation.xml", "<p:presentation xmlns:p=\"x\"><p:sld"}});
            },
            "presentation.xml\" is not well-formed XML",
            {FailureKind::Damaged}},
        BadInput{"BrokenSlideXml",
                 [](auto& good, auto& bad) {
                     fixtures::RewriteDeck(good, bad, {{"ppt/slides/_rels/slide2.xml.rels", kRelsHead}});
                 },
                 "slide2.xml.rels\" is not well-formed XML",
                 {FailureKind::Damaged}},
        BadInput{"DuplicateEntry",
                 [](auto& good, auto& bad) {
                     fixtures::RewriteDeck(good, bad, {{"PPT/Slides/Slide1.xml", "<x/>"}});
                 },
                 "twice",
                 {FailureKind::Damaged}},
        BadInput{"PictureMissing",
                 [](auto& good, auto& bad) {
                     fixtures::RewriteDeck(good, bad, {{"ppt/media/layoutPicture.png", {}}});
                 },
                 "slideLayout2.xml\" refers to the missing part \"ppt/media/layoutPicture.png\"",
                 {FailureKind::PartMissing}},
        BadInput{"DanglingSlideList",
                 [](auto& good, auto& bad) {
                     fixtures::RewriteDeck(good, bad, {{"ppt/slides/slide3.xml", {}}});
                 },
                 "damaged",
                 {FailureKind::Damaged}}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(EnginePackageLimits, APartUnpackingBeyondTheBoundFailsCleanly) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(1), good);
    const QString bomb = dir.filePath(QStringLiteral("bomb.pptx"));
    QByteArray presentation = fixtures::ReadPart(good, QStringLiteral("ppt/presentation.xml"));
    presentation.replace("</p:presentation>", QByteArray(4 << 20, ' ') + "</p:presentation>");
    fixtures::RewriteDeck(good, bomb, {{"ppt/presentation.xml", presentation}});
    try {
        engine::package::Document::Open(bomb, 1 << 20);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.description().contains(QStringLiteral("more than the")))
            << failure.description().toStdString();
        EXPECT_EQ(failure.kind(), FailureKind::TooLarge);
        EXPECT_EQ(failure.part(), QStringLiteral("ppt/presentation.xml"));
    }
    EXPECT_NO_THROW(engine::package::Document::Open(bomb, 8 << 20));
}

}  // namespace
}  // namespace drennic
