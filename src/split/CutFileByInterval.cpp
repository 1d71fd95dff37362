#include "split/CutFileByInterval.h"

#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/ProgramEnd.h"
#include "split/Pause.h"
#include "util/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace drennic {
namespace {

using namespace model;

// Using an object that was never made (its creating step failed) is a failure of the using step.
template <typename T>
T& Use(const std::shared_ptr<T>& object) {
    if (!object) throw Failure(FailureKind::Other, QStringLiteral("Object variable or With block variable not set"));
    return *object;
}

// The same, keeping the object alive for the caller.
template <typename T>
std::shared_ptr<T> Required(std::shared_ptr<T> object) {
    Use(object);
    return object;
}

void Increment(std::int32_t& counter) {
    if (counter == std::numeric_limits<std::int32_t>::max()) throw Failure(FailureKind::Other, QStringLiteral("Overflow"));
    ++counter;
}

QString CanonicalPath(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// The step that closes the source: its pieces are complete from there on.
constexpr int kSourceClosedLine = 230;

// One call of CutFileByInterval: the working state and the numbered steps.
class Cutter {
public:
    Cutter(Host& host, Automation& automation, const QString& fileName, std::int32_t slidesPerPiece,
           const QString& outFolder, const CutOptions& options)
        : host_(host),
          automation_(automation),
          fileName_(fileName),
          slidesPerPiece_(slidesPerPiece),
          outFolder_(outFolder),
          options_(options),
          proc_(host, QString::fromLatin1(kCutFileByIntervalLocation)) {}

    CutResult Run() {
        result_.inputFound = WaitForInput();
        if (!result_.inputFound) {
            // Nothing was started, so there is nothing to close or quit.
            proc_.Step(236, [&] { host_.BringMainWindowToFront(); });
            return result_;
        }
        Prepare();
        VisitSlides();
        Close();
        return result_;
    }

private:
    // Steps 100 and 102: wait for the input, at most options_.inputWaitSeconds on the host's clock.
    bool WaitForInput() {
        const double start = host_.TimeOfDay();
        while (!FileExists(fileName_)) {
            if (SecondsSince(start, host_.TimeOfDay()) >= options_.inputWaitSeconds) {
                proc_.Step(100, [&] {
                    throw Failure(FailureKind::NotFound, QStringLiteral("File not found: ") + fileName_, fileName_);
                });
                return false;
            }
            proc_.Step(102, [&] { host_.Yield(); });
        }
        return true;
    }

    void Prepare() {
        proc_.Step(106, [&] { host_.SetMousePointer(kPointerHourglass); });
        proc_.Step(108, [&] { source_ = CreateApplication(); });
        proc_.Step(110, [&] { host_.SetMousePointer(kPointerHourglass); });
        proc_.Step(112, [&] { host_.SetMousePointer(kPointerHourglass); });
        proc_.Step(114, [&] { Use(source_).SetVisible(kTrue); });
        proc_.Step(116, [&] {
            const auto opened = Use(Use(source_).Presentations()).Open(fileName_);
            if (opened) result_.openedBy = opened->Opened();
        });
        proc_.Step(118, [&] { host_.SetMousePointer(kPointerHourglass); });
        proc_.Step(122, [&] { positionInPiece_ = 1; });
        proc_.Step(124, [&] { pieceApp_ = CreateApplication(); });
        proc_.Step(128, [&] { result_.slideCount = Use(Use(Use(source_).ActivePresentation()).Slides()).Count(); });
    }

    std::shared_ptr<Application> CreateApplication() {
        return automation_.CreateObject(QString::fromLatin1(kPresentationClass));
    }

    // Step 130 and the loop back at 226: the slides of each piece of the plan. Without a slide
    // collection there is nothing to visit; a planned piece past the deck's end fails the file as a
    // whole, so no piece is written.
    void VisitSlides() {
        std::shared_ptr<Slides> slides;
        int count = 0;
        proc_.Step(130, [&] {
            slides = Use(Use(source_).ActivePresentation()).Slides();
            count = Use(slides).Count();
        });
        std::vector<Piece> pieces;
        proc_.Step(130, [&] {
            pieces = PlanPieces(fileName_, count, slidesPerPiece_, options_.plan, options_.pieceExtension,
                                options_.naming);
        });
        WriteAhead(pieces);
        for (const Piece& piece : pieces)
            for (int index = piece.first; index <= piece.last; ++index) VisitSlideAt(*slides, index, piece);
        sourceSlide_.reset();
    }

    // The automation may write the planned pieces while their slides are visited; this never fails.
    void WriteAhead(const std::vector<Piece>& pieces) {
        std::vector<PieceToSave> toSave;
        toSave.reserve(pieces.size());
        for (const Piece& piece : pieces) toSave.push_back({PiecePath(outFolder_, piece), piece.first, piece.last});
        automation_.WriteAhead(fileName_, toSave);
    }

    void VisitSlideAt(Slides& slides, int index, const Piece& piece) {
        sourceSlide_.reset();
        proc_.Step(130, [&] { sourceSlide_ = slides.Item(index); });
        if (sourceSlide_) VisitSlide(index, piece);
    }

    void VisitSlide(int index, const Piece& piece) {
        proc_.Step(134, [&] { Use(sourceSlide_).Copy(); });
        if (proc_.Test(136, [&] { return positionInPiece_ == 1; }))
            proc_.Step(138, [&] { piece_ = Use(Use(pieceApp_).Presentations()).Add(); });
        proc_.Step(140, [&] { pasted_ = Use(Use(piece_).Slides()).Paste(); });
        proc_.Step(142, [&] { Use(pasted_).SetDesign(Use(sourceSlide_).Design()); });
        proc_.Step(144, [&] { Use(pasted_).SetColorScheme(Use(sourceSlide_).ColorScheme()); });
        if (proc_.Test(146, [&] { return Use(sourceSlide_).FollowMasterBackground() == kFalse; })) CarryBackground();
        proc_.Step(212, [&] { pasted_.reset(); });
        if (proc_.Test(214, [&] { return index == piece.last; })) SavePiece(piece);
        proc_.Step(224, [&] { Increment(positionInPiece_); });
    }

    std::shared_ptr<Fill> SourceFill() { return Required(Use(sourceSlide_).BackgroundFill()); }
    std::shared_ptr<Fill> PastedFill() { return Required(Use(pasted_).BackgroundFill()); }

    // Steps 148 to 210: the slide's own background goes to the pasted slide.
    void CarryBackground() {
        proc_.Step(148, [&] { Use(pasted_).SetFollowMasterBackground(kFalse); });
        std::shared_ptr<Fill> pastedFill;
        proc_.Step(150, [&] { pastedFill = Use(pasted_).BackgroundFill(); });
        proc_.Step(152, [&] { Use(pastedFill).SetVisible(SourceFill()->Visible()); });
        proc_.Step(154, [&] { Use(pastedFill).SetForeColor(SourceFill()->ForeColor()); });
        proc_.Step(156, [&] { Use(pastedFill).SetBackColor(SourceFill()->BackColor()); });
        pastedFill.reset();

        int type = 0;
        if (proc_.Test(158, [&] {
                type = SourceFill()->Type();
                return type == kFillTextured;
            }))
            CarryTexture();
        else if (proc_.Test(166, [&] { return type == kFillSolid; }))
            CarrySolid();
        else if (proc_.Test(172, [&] { return type == kFillPicture; }))
            CarryPicture();
        else if (proc_.Test(194, [&] { return type == kFillPatterned; }))
            proc_.Step(196, [&] { PastedFill()->Patterned(SourceFill()->Pattern()); });
        else if (proc_.Test(198, [&] { return type == kFillGradient; }))
            CarryGradient();
        else
            proc_.Test(212, [&] { return type == kFillBackground; });  // nothing to carry
    }

    void CarryTexture() {
        int textureType = 0;
        if (proc_.Test(160, [&] {
                textureType = SourceFill()->TextureType();
                return textureType == kTexturePreset;
            }))
            proc_.Step(162, [&] { PastedFill()->PresetTextured(SourceFill()->PresetTexture()); });
        else
            proc_.Test(164, [&] { return textureType == kTextureUserDefined; });  // not carried
    }

    // The pasted slide keeps the source's transparency, so it looks like its source.
    void CarrySolid() {
        proc_.Step(168, [&] { PastedFill()->SetTransparency(SourceFill()->Transparency()); });
        proc_.Step(170, [&] { PastedFill()->Solid(); });
    }

    // Steps 174 to 192: the source slide's background alone is rendered to an image, which becomes
    // the pasted slide's background picture; the source slide is then shown as it was.
    void CarryPicture() {
        proc_.Step(174, [&] { Use(sourceSlide_); });
        if (proc_.Test(176, [&] { return Use(Use(sourceSlide_).Shapes()).Count() > 0; }))
            proc_.Step(176, [&] { Use(Use(sourceSlide_).Shapes()).SetRangeVisible(kFalse); });
        proc_.Step(178, [&] { displayMasterShapes_ = Use(sourceSlide_).DisplayMasterShapes() != kFalse; });
        proc_.Step(180, [&] { Use(sourceSlide_).SetDisplayMasterShapes(kFalse); });
        proc_.Step(182, [&] { Use(sourceSlide_).Export(TemporaryImagePath(), QStringLiteral("PNG")); });
        proc_.Step(184, [&] { PastedFill()->UserPicture(TemporaryImagePath()); });
        proc_.Step(186, [&] { RemoveFile(host_, TemporaryImagePath()); });
        proc_.Step(188, [&] { Use(sourceSlide_).SetDisplayMasterShapes(displayMasterShapes_ ? kTrue : kFalse); });
        if (proc_.Test(192, [&] { return Use(Use(sourceSlide_).Shapes()).Count() > 0; }))
            proc_.Step(192, [&] { Use(Use(sourceSlide_).Shapes()).SetRangeVisible(kTrue); });
    }

    // The background image lives in a private temporary folder of this call, named after the slide.
    QString TemporaryImagePath() {
        const int slideId = Use(sourceSlide_).SlideID();
        if (!imageFolder_) imageFolder_.emplace();
        if (!imageFolder_->isValid())
            throw Failure(FailureKind::CannotSave,
                          QStringLiteral("Cannot create a temporary folder: ") + imageFolder_->errorString());
        return imageFolder_->filePath(QString::number(slideId) + QStringLiteral(".png"));
    }

    void CarryGradient() {
        int colorType = 0;
        auto style = [&] { return SourceFill()->GradientStyle(); };
        auto variant = [&] { return SourceFill()->GradientVariant(); };
        if (proc_.Test(200, [&] {
                colorType = SourceFill()->GradientColorType();
                return colorType == kGradientTwoColors;
            }))
            proc_.Step(202, [&] { PastedFill()->TwoColorGradient(style(), variant()); });
        else if (proc_.Test(204, [&] { return colorType == kGradientPresetColors; }))
            proc_.Step(206,
                       [&] { PastedFill()->PresetGradient(style(), variant(), SourceFill()->PresetGradientType()); });
        else if (proc_.Test(208, [&] { return colorType == kGradientOneColor; }))
            proc_.Step(210,
                       [&] { PastedFill()->OneColorGradient(style(), variant(), SourceFill()->GradientDegree()); });
    }

    // Steps 214 to 222: the piece is complete; it is saved and closed, and the next slide starts a new one.
    void SavePiece(const Piece& piece) {
        const QString target = PiecePath(outFolder_, piece);
        proc_.Step(216, [&] {
            RefuseToOverwriteAnInput(target);
            Use(Use(pieceApp_).ActivePresentation()).SaveAs(target);
            result_.piecesSaved << target;
        });
        proc_.Step(218, [&] { Use(Use(pieceApp_).ActivePresentation()).Close(); });
        proc_.Step(222, [&] { positionInPiece_ = 0; });
    }

    // A piece named like a file of the job (Deck-0001.pptx listed beside Deck.pptx) would destroy
    // that input before it is split.
    void RefuseToOverwriteAnInput(const QString& target) const {
        const QString canonicalTarget = CanonicalPath(target);
        if (canonicalTarget.isEmpty()) return;  // nothing there yet
        const bool isInput = CanonicalPath(fileName_) == canonicalTarget ||
                             std::any_of(options_.jobInputs.begin(), options_.jobInputs.end(),
                                         [&](const QString& input) { return CanonicalPath(input) == canonicalTarget; });
        if (isInput)
            throw Failure(FailureKind::CannotSave, QStringLiteral("Not saved: %1 is one of the files being split")
                                                       .arg(QDir::toNativeSeparators(QDir::cleanPath(target))));
    }

    void Close() {
        proc_.Step(228, [&] { Use(pieceApp_).Quit(); });
        proc_.Step(kSourceClosedLine, [&] { Use(Use(source_).ActivePresentation()).Close(); });
        proc_.Step(232, [&] { Use(source_).Quit(); });
        proc_.Step(236, [&] { host_.BringMainWindowToFront(); });
    }

    Host& host_;
    Automation& automation_;
    const QString fileName_;
    const std::int32_t slidesPerPiece_;
    const QString outFolder_;
    const CutOptions& options_;
    Procedure proc_;

    std::shared_ptr<Application> source_;
    std::shared_ptr<Application> pieceApp_;
    std::shared_ptr<Presentation> piece_;
    std::shared_ptr<SlideRange> pasted_;  // the source slide pasted into the piece
    std::shared_ptr<Slide> sourceSlide_;
    std::int32_t positionInPiece_ = 0;  // of the slide being pasted, from 1
    bool displayMasterShapes_ = false;
    std::optional<TemporaryFolder> imageFolder_;
    CutResult result_;
};

}  // namespace

CutResult CutFileByInterval(Host& host, model::Automation& automation, const QString& fileName,
                            std::int32_t slidesPerPiece, const QString& outFolder, const CutOptions& options) {
    return Cutter(host, automation, fileName, slidesPerPiece, outFolder, options).Run();
}

void LinkPiecesOf(Host& host, model::Automation& automation, const QString& fileName) {
    Procedure proc(host, QString::fromLatin1(kCutFileByIntervalLocation));
    proc.Step(kSourceClosedLine, [&] { automation.LinkPieces(fileName); });
}

CutResult SplitFileJob(Host& host, model::Automation& automation, const QString& fileName, std::int32_t slidesPerPiece,
                       const QString& outFolder, CutOptions options, const CutAgain& again) {
    CutResult result = CutFileByInterval(host, automation, fileName, slidesPerPiece, outFolder, options);
    while (again && again(result, options)) {
        automation.ForgetPieces(fileName);
        result = CutFileByInterval(host, automation, fileName, slidesPerPiece, outFolder, options);
    }
    LinkPiecesOf(host, automation, fileName);
    return result;
}

}  // namespace drennic
