#pragma once

// A scripted presentation application for tests of the split: decks are lists of slide states,
// every call is recorded, and any operation can be made to fail.

#include "model/FileDeck.h"
#include "model/ObjectModel.h"

#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace drennic::testing {

struct FakeFillState {
    int visible = model::kTrue;
    model::Rgb foreColor = 0;
    model::Rgb backColor = 0xFFFFFF;
    double transparency = 0;
    int type = model::kFillSolid;
    int textureType = 0;
    int presetTexture = 0;
    int pattern = 0;
    int gradientColorType = 0;
    int gradientStyle = 0;
    int gradientVariant = 0;
    int presetGradientType = 0;
    double gradientDegree = 0;
    QString picture;  // the file given to UserPicture
};

struct FakeSlideState {
    int id = 256;
    QString design = QStringLiteral("Office Theme");
    QString colorScheme = QStringLiteral("Office");
    int followMasterBackground = model::kTrue;
    FakeFillState fill;
    int shapeCount = 0;
    int shapesVisible = model::kTrue;
    int displayMasterShapes = model::kTrue;
};

using FakeDeck = std::vector<FakeSlideState>;

// A deck of `count` plain slides with ids 256, 257, ...
FakeDeck PlainDeck(int count);

// Paths in the order of the files they name, as the engine keys files (their absolute path in Qt's
// form): on Windows "C:\out\Deck.pptx" and "C:/out/Deck.pptx" are one file.
struct ByFile {
    bool operator()(const QString& a, const QString& b) const;
};
template <typename Value>
using ByFileMap = std::map<QString, Value, ByFile>;

class FakeAutomation : public model::Automation {
public:
    // Files the application can open, and the pieces it saved, by path.
    ByFileMap<FakeDeck> files;
    // What OpenDeck answers of a file besides its slides, by path: its sections, its slides'
    // headings and costs (a file without them cannot be planned by size), and whether it reads whole.
    ByFileMap<std::vector<model::DeckSection>> sections;
    ByFileMap<std::vector<model::SlideHeading>> headings;  // one a slide; none: untitled slides
    ByFileMap<model::SlideCosts> costs;
    std::set<QString, ByFile> damaged;
    ByFileMap<FakeDeck> saved;
    // Every call, in order: the operation's name, then its detail ("Open /in/Deck.pptx").
    std::vector<QString> calls;
    // The application GetObject reaches, when one runs.
    bool running = false;
    QString runningName = QStringLiteral("Microsoft PowerPoint");

    // Makes the nth call of an operation fail (counting from 1); 0 makes every call fail.
    void FailOn(const QString& operation, int occurrence = 0) { failures_[operation] = occurrence; }
    // The calls whose operation is one of the given ones.
    std::vector<QString> CallsOf(const std::vector<QString>& operations) const;

    std::shared_ptr<model::Application> CreateObject(const QString& className) override;
    std::shared_ptr<model::Application> GetObject(const QString& className) override;
    void LinkPieces(const QString& fileName) override { Enter(QStringLiteral("LinkPieces"), fileName); }
    void ForgetPieces(const QString& fileName) override { Enter(QStringLiteral("ForgetPieces"), fileName); }
    // Above 0: SaveAs also writes a file of this many bytes a slide, for what reads pieces' sizes.
    int bytesPerSlide = 0;
    void EndJob() override { ++jobsEnded; }
    // A deck of a file the application can open, or of a piece it saved ("OpenDeck path").
    std::shared_ptr<const model::FileDeck> OpenDeck(const QString& fileName) override;
    int jobsEnded = 0;

    // Records a call and throws the injected failure, if any.
    void Enter(const QString& operation, const QString& detail = QString());

    // The slide on the clipboard (set by Copy).
    std::unique_ptr<FakeSlideState> clipboard;

private:
    std::map<QString, int> failures_;
    std::map<QString, int> counts_;
    int applications_ = 0;
};

}  // namespace drennic::testing
