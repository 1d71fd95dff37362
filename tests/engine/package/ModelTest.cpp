// The object model the split drives: applications, presentations, slides and their properties, as
// the engine implements them over real packages.

#include "core/Failure.h"
#include "engine/Engine.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using model::kFalse;
using model::kTrue;

// An unreadable file gives an empty array instead of a failure. A real SHA-256 hash has 32 bytes,
// so the two cannot be confused.
QByteArray FileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Googletest builds a new fixture for each test, so every test has its own folder, deck and
// automation, and nothing copied or opened in one test reaches the next.
class EngineModel : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = dir_.filePath(QStringLiteral("Deck.pptx"));
        fixtures::BuildDeck(fixtures::FeatureDeck(), source_);
        automation_ = engine::MakeEngineAutomation();
        app_ = automation_->CreateObject(QStringLiteral("PowerPoint.Application"));
    }

    // Several tests keep only the slides or one slide of the result, so they also rely on these
    // staying usable once the returned presentation pointer is gone.
    std::shared_ptr<model::Presentation> open() { return app_->Presentations()->Open(source_); }

    // Members are destroyed in reverse order: the application and the automation go first, and the
    // folder with the files they worked on is removed last.
    QTemporaryDir dir_;
    QString source_;
    std::unique_ptr<model::Automation> automation_;
    std::shared_ptr<model::Application> app_;
};

TEST_F(EngineModel, ApplicationsAreCreatedByClassNameAndNeverFoundRunning) {
    EXPECT_EQ(app_->Name(), QStringLiteral("Drennic Presentation Engine"));
    EXPECT_NO_THROW(app_->SetVisible(kTrue));
    // Looking for a running application fails even though SetUp has just created one through the
    // same automation.
    EXPECT_THROW(automation_->GetObject(QStringLiteral("PowerPoint.Application")), Failure);
    EXPECT_THROW(automation_->CreateObject(QStringLiteral("Word.Application")), Failure);
    EXPECT_THROW(app_->ActivePresentation(), Failure);
    // Quit has to come last, because the application refuses to hand out its presentations
    // afterwards.
    app_->Quit();
    EXPECT_THROW(app_->Presentations(), Failure);
}

// The active presentation follows the latest Open or Add. When the active one is closed, the one
// before it becomes active again, here the deck.
TEST_F(EngineModel, OpenAndAddMakeTheActivePresentation) {
    auto deck = open();
    EXPECT_EQ(app_->ActivePresentation(), deck);
    EXPECT_EQ(deck->Path(), dir_.path());
    EXPECT_EQ(deck->Slides()->Count(), 7);
    auto piece = app_->Presentations()->Add();
    EXPECT_EQ(app_->ActivePresentation(), piece);
    EXPECT_EQ(piece->Slides()->Count(), 0);
    // Path is the folder of the file. A presentation made by Add has none until SaveAs gives it
    // one.
    EXPECT_EQ(piece->Path(), QString());
    piece->Close();
    EXPECT_EQ(app_->ActivePresentation(), deck);
    // The pointer still holds the object after Close, but using it is a failure.
    EXPECT_THROW(piece->Slides(), Failure);
    // Slides are counted from 1, so in a deck of seven, 8 is the first number out of range.
    EXPECT_THROW(deck->Slides()->Item(8), Failure);
}

TEST_F(EngineModel, SlidesReportTheirIdsShapesAndMasterShapes) {
    auto slides = open()->Slides();
    // Ids run on from 256 in slide order, which makes the seventh 256 + 6 = 262.
    EXPECT_EQ(slides->Item(1)->SlideID(), 256);
    EXPECT_EQ(slides->Item(7)->SlideID(), 262);
    EXPECT_EQ(slides->Item(1)->Shapes()->Count(), 2);  // title and jump link
    EXPECT_EQ(slides->Item(2)->Shapes()->Count(), 3);  // and a chart
    EXPECT_EQ(slides->Item(1)->DisplayMasterShapes(), kTrue);
}

// Hiding shapes and master shapes changes only the open copy: the file is never written, and a
// piece pasted after the shapes are shown again is unchanged.
TEST_F(EngineModel, HidingShapesChangesOnlyTheOpenCopy) {
    // Taken before the deck is opened, so that a write at any point between Open and Close would
    // show in the comparison at the end.
    const QByteArray before = FileHash(source_);
    auto deck = open();
    auto slide = deck->Slides()->Item(4);
    // Export accepts a slide only when nothing is drawn over its background, so both the slide's
    // own shapes and the master's are hidden first.
    slide->Shapes()->SetRangeVisible(kFalse);
    slide->SetDisplayMasterShapes(kFalse);
    EXPECT_EQ(slide->DisplayMasterShapes(), kFalse);
    const QString image = dir_.filePath(QStringLiteral("slide.png"));
    slide->Export(image, QStringLiteral("PNG"));
    QFile exported(image);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The export is the stored picture byte for byte, not a new rendering of the slide, so the
    // picture can be passed on without loss.
    EXPECT_EQ(exported.readAll(), fixtures::ReadPart(source_, QStringLiteral("ppt/media/background4.png")));
    slide->SetDisplayMasterShapes(kTrue);
    slide->Shapes()->SetRangeVisible(kTrue);
    deck->Close();
    EXPECT_EQ(FileHash(source_), before);
}

TEST_F(EngineModel, ExportRefusesSlidesWithVisibleShapes) {
    auto slide = open()->Slides()->Item(4);
    const QString image = dir_.filePath(QStringLiteral("slide.png"));
    EXPECT_THROW(slide->Export(image, QStringLiteral("PNG")), Failure);
    slide->Shapes()->SetRangeVisible(kFalse);
    // Master shapes still shown, and the second master draws a shape of its own.
    auto second = open()->Slides()->Item(5);
    second->Shapes()->SetRangeVisible(kFalse);
    // The slide's own shapes are hidden by now, so the refusal comes from the master's shape
    // alone. Hiding that as well lets the same export through.
    EXPECT_THROW(second->Export(image, QStringLiteral("PNG")), Failure);
    second->SetDisplayMasterShapes(kFalse);
    EXPECT_NO_THROW(second->Export(image, QStringLiteral("PNG")));
    // The same slide was just exported as PNG, so only the format can be the reason for this
    // failure.
    EXPECT_THROW(second->Export(image, QStringLiteral("JPG")), Failure);
}

TEST_F(EngineModel, PasteKeepsSourceFormattingAndApplyingTheSameDesignChangesNothing) {
    auto slides = open()->Slides();
    auto piece = app_->Presentations()->Add();
    EXPECT_THROW(piece->Slides()->Paste(), Failure);  // nothing copied yet
    // Copy happens in the first application and Paste in the second, so the loop fails if each
    // application has a clipboard of its own.
    auto second = automation_->CreateObject(QStringLiteral("PowerPoint.Application"));
    for (int i : {3, 5}) {  // a pattern and a texture background; no jumps
        auto s = slides->Item(i);
        s->Copy();
        // The clipboard is shared by the applications of one automation.
        auto p = second->Presentations()->Add()->Slides()->Paste();
        // The pasted slide already has this design and colour scheme. Setting them again must
        // leave no trace, which the byte comparisons of the slide and its relationships below
        // would reveal.
        p->SetDesign(s->Design());
        p->SetColorScheme(s->ColorScheme());
        EXPECT_EQ(p->FollowMasterBackground(), kFalse);
        const QString out = dir_.filePath(QStringLiteral("Piece-%1.pptx").arg(i));
        // No pointer to the new presentation was kept, but Add made it the active one, so it is
        // saved and closed through ActivePresentation.
        second->ActivePresentation()->SaveAs(out);
        EXPECT_EQ(second->ActivePresentation()->Path(), dir_.path());
        EXPECT_TRUE(fixtures::CheckPackage(out).problems.isEmpty());
        // The piece's one slide is its slide1.xml.
        EXPECT_EQ(fixtures::ReadPart(out, QStringLiteral("ppt/slides/slide1.xml")),
                  fixtures::ReadPart(source_, QStringLiteral("ppt/slides/slide%1.xml").arg(i)));
        // Equal relationships also mean that the parts the slide refers to keep their source names
        // in the piece.
        EXPECT_EQ(fixtures::ReadPart(out, QStringLiteral("ppt/slides/_rels/slide1.xml.rels")),
                  fixtures::ReadPart(source_, QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i)));
        second->ActivePresentation()->Close();
    }
}

TEST_F(EngineModel, ADesignOrColourSchemeFromAnotherSlideIsApplied) {
    auto slides = open()->Slides();
    auto piece = app_->Presentations()->Add();
    slides->Item(1)->Copy();
    auto p = piece->Slides()->Paste();
    p->SetDesign(slides->Item(5)->Design());            // the second master
    p->SetColorScheme(slides->Item(2)->ColorScheme());  // slide 2 overrides the colour map
    const QString out = dir_.filePath(QStringLiteral("Restyled.pptx"));
    piece->SaveAs(out);
    EXPECT_TRUE(fixtures::CheckPackage(out).problems.isEmpty());
    // Setting the design moves the slide to a layout of the other master, so its layout
    // relationship changes.
    EXPECT_TRUE(
        fixtures::ReadPart(out, QStringLiteral("ppt/slides/_rels/slide1.xml.rels")).contains("slideLayout3.xml"));
    EXPECT_TRUE(fixtures::ReadPart(out, QStringLiteral("ppt/slides/slide1.xml")).contains("overrideClrMapping"));
    EXPECT_FALSE(fixtures::ReadPart(out, QStringLiteral("ppt/slideMasters/slideMaster2.xml")).isEmpty());
    // ReadPart gives nothing for a part the package lacks. The first master is left out because no
    // slide uses it any more, and the second keeps its number instead of becoming
    // slideMaster1.xml.
    EXPECT_TRUE(fixtures::ReadPart(out, QStringLiteral("ppt/slideMasters/slideMaster1.xml")).isEmpty());
}

// The picture a slide's background shows, exported and given to a slide showing another
// background, is embedded there as it is.
TEST_F(EngineModel, AnExportedBackgroundPictureGivenToAnotherBackgroundIsEmbedded) {
    auto slides = open()->Slides();
    auto piece = app_->Presentations()->Add();
    auto s = slides->Item(4);  // a picture background
    s->Copy();
    auto p = piece->Slides()->Paste();
    // The pasted slide comes with the same picture background as its source. Following the master
    // first makes it show another one, so the picture given to it below is really a new one there.
    p->SetFollowMasterBackground(kTrue);
    EXPECT_EQ(p->FollowMasterBackground(), kTrue);
    s->Shapes()->SetRangeVisible(kFalse);
    s->SetDisplayMasterShapes(kFalse);
    const QString image = dir_.filePath(QStringLiteral("bg.png"));
    s->Export(image, QStringLiteral("PNG"));
    // The slide has to stop following the master before a fill of its own can be set.
    p->SetFollowMasterBackground(kFalse);
    p->BackgroundFill()->UserPicture(image);
    EXPECT_EQ(p->BackgroundFill()->Type(), model::kFillPicture);
    const QString out = dir_.filePath(QStringLiteral("Pictured.pptx"));
    piece->SaveAs(out);
    const fixtures::PackageCheck check = fixtures::CheckPackage(out);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(fixtures::ReadPart(out, QStringLiteral("[Content_Types].xml")).contains("png"));
    QFile exported(image);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), fixtures::ReadPart(source_, QStringLiteral("ppt/media/background4.png")));
}

TEST_F(EngineModel, AnEmptyNewPresentationCannotBeSavedAndSlidesOfTwoFilesDoNotMix) {
    auto piece = app_->Presentations()->Add();
    EXPECT_THROW(piece->SaveAs(dir_.filePath(QStringLiteral("Empty.pptx"))), Failure);
    const QString other = dir_.filePath(QStringLiteral("Other.pptx"));
    fixtures::BuildDeck(fixtures::PlainDeck(1), other);
    open()->Slides()->Item(1)->Copy();
    piece->Slides()->Paste();
    // The clipboard still holds slide 1 after the first Paste, so this call would add it again.
    EXPECT_THROW(piece->Slides()->Paste(), Failure);  // the same slide twice
    app_->Presentations()->Open(other)->Slides()->Item(1)->Copy();
    // The piece already holds a slide from Deck.pptx, and a piece takes its slides from one source
    // file only.
    EXPECT_THROW(piece->Slides()->Paste(), Failure);
    // The refused SaveAs must not leave a file behind either.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("Empty.pptx"))));
}

// A slide given its own copy of an inherited EMF picture background embeds the picture under the
// registered content type of EMF.
TEST(EngineModelPictures, AnInheritedEmfPictureIsEmbeddedWithItsRegisteredType) {
    // This test does without the fixture because the deck's description has to be changed before
    // the deck is built.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Emf.pptx"));
    fixtures::DeckSpec spec = fixtures::FeatureDeck();
    spec.emfLayoutPicture = true;
    fixtures::BuildDeck(spec, source);
    auto automation = engine::MakeEngineAutomation();
    auto app = automation->CreateObject(QStringLiteral("PowerPoint.Application"));
    auto deck = app->Presentations()->Open(source);
    auto slide = deck->Slides()->Item(2);  // on the layout with the EMF picture background
    // Following the master drops any background of the slide's own. Turning it off again gives the
    // slide its own copy of what it inherits, here the layout's EMF picture.
    slide->SetFollowMasterBackground(kTrue);
    slide->SetFollowMasterBackground(kFalse);
    const QString target = dir.filePath(QStringLiteral("Out.pptx"));
    deck->SaveAs(target);
    const fixtures::PackageCheck check = fixtures::CheckPackage(target);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QStringLiteral("; ")).toStdString();
    const QByteArray types = fixtures::ReadPart(target, QStringLiteral("[Content_Types].xml"));
    // The picture must not be declared as image/emf. The whole content types part is printed if it
    // is.
    EXPECT_FALSE(types.contains("image/emf")) << types.toStdString();
    int emfPictures = 0;
    // Each comparison adds 0 or 1, so this counts the entries ending in .emf.
    for (const fixtures::PackageEntry& entry : fixtures::PackageEntries(target))
        emfPictures += entry.name.endsWith(QLatin1String(".emf"));
    EXPECT_EQ(emfPictures, 2);  // the layout's and the slide's own copy
    app->Quit();
}

}  // namespace
}  // namespace drennic
