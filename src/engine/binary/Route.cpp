#include "engine/binary/Route.h"

#include "core/Failure.h"
#include "engine/fill/BackgroundFill.h"
#include "engine/fill/ExportedPictures.h"
#include "engine/binary/Atoms.h"
#include "engine/binary/Costs.h"
#include "engine/binary/Headings.h"
#include "engine/binary/Background.h"
#include "engine/binary/Links.h"
#include "engine/binary/Piece.h"
#include "office/OfficeFormats.h"
#include "sniff/Sniff.h"

#include <QFileInfo>

namespace drennic::engine::binary {

namespace {

Failure Unchangeable(const char* what) {
    return Failure(FailureKind::Other, QStringLiteral("The %1 of a PowerPoint 97-2003 slide cannot be changed: its slides are kept as "
                                  "the source has them.")
                       .arg(QString::fromLatin1(what)));
}

// An opened deck hides a slide's shapes in memory (to export its background alone); a piece's
// slides stay as they are.
class BinaryShapes : public model::Shapes {
public:
    BinaryShapes(std::shared_ptr<Deck> deck, int sourceSlide) : deck_(std::move(deck)), slide_(sourceSlide) {}
    int Count() override {
        deck_->requireOpen();
        return ReadSlideDrawing(*deck_->source(), slide_).shapes;
    }
    void SetRangeVisible(int truth) override {
        deck_->requireOpen();
        const bool hide = truth == model::kFalse;
        if (deck_->opened())
            deck_->hidden(slide_).shapes = hide;
        else if (hide)
            throw Unchangeable("shapes");
    }

private:
    std::shared_ptr<Deck> deck_;
    int slide_;
};

// The fill of a slide whose background this engine cannot describe (a fill kind, colour or picture
// format it does not read). The slide keeps that background as its source has it, so the
// fill reports itself as the background's own and accepts only the values it reports: carrying it
// to a pasted copy of the slide changes nothing.
class KeptFill : public model::Fill {
public:
    int Visible() override { return model::kTrue; }
    void SetVisible(int truth) override { same(truth == model::kTrue); }
    model::Rgb ForeColor() override { return kBlack; }
    void SetForeColor(model::Rgb color) override { same(color == kBlack); }
    model::Rgb BackColor() override { return kWhite; }
    void SetBackColor(model::Rgb color) override { same(color == kWhite); }
    double Transparency() override { return 0.0; }
    void SetTransparency(double value) override { same(value == 0.0); }

    int Type() override { return model::kFillBackground; }
    int TextureType() override { return kUnknown; }
    int PresetTexture() override { return kUnknown; }
    int Pattern() override { return kUnknown; }
    int GradientColorType() override { return kUnknown; }
    int GradientStyle() override { return kUnknown; }
    int GradientVariant() override { return kUnknown; }
    int PresetGradientType() override { return kUnknown; }
    double GradientDegree() override { return 0.0; }

    void PresetTextured(int) override { same(false); }
    void Solid() override { same(false); }
    void UserPicture(const QString&) override { same(false); }
    void Patterned(int) override { same(false); }
    void TwoColorGradient(int, int) override { same(false); }
    void PresetGradient(int, int, int) override { same(false); }
    void OneColorGradient(int, int, double) override { same(false); }

private:
    static constexpr model::Rgb kBlack = 0x000000;
    static constexpr model::Rgb kWhite = 0xFFFFFF;
    static constexpr int kUnknown = -2;
    static void same(bool unchanged) {
        if (!unchanged) throw Unchangeable("background");
    }
};

// A slide's design is its master in its source deck, named by the master's slide id.
class BinarySlide : public SubsetDeckSlide<Deck, std::uint32_t> {
public:
    using SubsetDeckSlide::SubsetDeckSlide;

    int FollowMasterBackground() override { return drawing().followsMasterBackground ? model::kTrue : model::kFalse; }
    // The slide already shows its own background or its master's; the other cannot be set.
    void SetFollowMasterBackground(int truth) override {
        if ((truth != model::kFalse) != drawing().followsMasterBackground) throw Unchangeable("background");
    }
    // A background the fill layer cannot describe is reported as kept (see KeptFill); Export still
    // fails on it, naming what cannot be read.
    std::shared_ptr<model::Fill> BackgroundFill() override {
        auto background = DescribedBackground();
        if (!background) return std::make_shared<KeptFill>();
        return MakeBackgroundFill(std::move(background), route_.exportedPictures());
    }

    void Copy() override {
        clipboard_->hold(std::make_shared<CopiedBinarySlide>(route_, deck_->source(), sourcePosition()));
    }
    std::shared_ptr<model::Shapes> Shapes() override { return std::make_shared<BinaryShapes>(deck_, sourcePosition()); }
    int DisplayMasterShapes() override {
        const bool shown = drawing().showsMasterShapes && !deck_->hidden(sourcePosition()).masterShapes;
        return shown ? model::kTrue : model::kFalse;
    }
    void SetDisplayMasterShapes(int truth) override {
        const bool show = truth != model::kFalse;
        if (show == (DisplayMasterShapes() == model::kTrue)) return;
        if (!deck_->opened() || (show && !drawing().showsMasterShapes)) throw Unchangeable("master shapes");
        deck_->hidden(sourcePosition()).masterShapes = !show;
    }
    int SlideID() override { return int(deck_->source()->slides()[std::size_t(sourcePosition())].entry.slideId); }
    // Writes the picture of the slide's background, which needs its shapes and its master's hidden.
    void Export(const QString& fileName, const QString& filterName) override {
        if (filterName.compare(QLatin1String("PNG"), Qt::CaseInsensitive) != 0)
            throw Failure(
                FailureKind::CannotSave,
                QStringLiteral("The slide cannot be exported as \"%1\": only PNG is written.").arg(filterName));
        const SlideDrawing shown = drawing();
        const Deck::Hidden& hidden = deck_->hidden(sourcePosition());
        if ((shown.shapes > 0 && !hidden.shapes) || (DisplayMasterShapes() == model::kTrue && shown.masterDrawsShapes))
            throw Failure(FailureKind::Other, QStringLiteral("The slide cannot be exported: the engine cannot draw the slide's shapes."));
        // Fails naming what it cannot read.
        const auto source = MakeSlideBackground(deck_->source(), sourcePosition());
        ExportBackgroundPicture(*source, fileName, *route_.exportedPictures());
    }

private:
    // The slide's background as the fill layer reads it; null when it cannot be described. Made
    // afresh for each fill: a fill that fails to change it may have begun to.
    std::shared_ptr<BackgroundSource> DescribedBackground() const {
        try {
            return MakeSlideBackground(deck_->source(), sourcePosition());
        } catch (const Failure&) {
            return nullptr;
        }
    }
    std::uint32_t master() const override {
        const Record& slide = deck_->source()->slides()[std::size_t(sourcePosition())].record;
        const auto atom = SlideAtom::Of(deck_->source()->stream(), slide);
        return atom ? atom->masterId : 0;
    }
    Failure unchangeable(const char* what) const override { return Unchangeable(what); }
    SlideDrawing drawing() const { return ReadSlideDrawing(*deck_->source(), sourcePosition()); }
};

}  // namespace

std::shared_ptr<Deck> Deck::Opened(std::shared_ptr<const Document> source, const QString& filePath) {
    auto deck = std::make_shared<Deck>();
    const std::size_t slides = source->slides().size();
    deck->openWhole(std::move(source), slides, QFileInfo(filePath).absoluteFilePath());
    deck->opened_ = true;
    return deck;
}

namespace {

// What a PowerPoint 97-2003 deck of the object model is made of.
struct BinaryFormat {
    using Document = binary::Document;
    using Deck = binary::Deck;
    using Slide = BinarySlide;
    static QString Presentation() { return QStringLiteral("a PowerPoint 97-2003 presentation"); }
    static QString OtherSource() {
        return QStringLiteral("A slide of another PowerPoint 97-2003 deck cannot be pasted into this one.");
    }
    static bool WritesNatively(const Deck& deck, const QString& target) { return binary::WritesNatively(deck, target); }
    static int WritePiece(const Document& source, const std::vector<int>& slides, const QString& target,
                          const PieceOptions& options) {
        return binary::WritePiece(source, slides, target, options);
    }
    static WrittenBeside WritePieceBeside(const Document& source, const std::vector<int>& slides,
                                          const QString& target, const PieceOptions& options) {
        return binary::WritePieceBeside(source, slides, target, options);
    }

    static constexpr sniff::Route kSniffed = sniff::Route::Binary;
    static std::shared_ptr<const Document> Read(const std::shared_ptr<const InputFile>& file, const sniff::Sniffed&) {
        return Document::Open(*file, QFileInfo(file->path()).fileName());
    }
    static std::shared_ptr<Deck> Opened(std::shared_ptr<const Document> source) {
        const QString filePath = source->filePath();
        return Deck::Opened(std::move(source), filePath);
    }
    static int SlideCount(const Document& source) { return int(source.slides().size()); }
    static std::vector<model::SlideHeading> Headings(const Document& source) { return ReadHeadings(source); }
    static model::SlideCosts Costs(const Document& source) { return ReadCosts(source); }
    static void Check(const Document& source) { CheckDocument(source); }
    static void LinkPieces(const CompletePieces& complete, const PieceOptions& options) {
        binary::LinkPieces(complete, options);
    }
};

}  // namespace

std::unique_ptr<Route> MakeRoute(std::shared_ptr<SlideClipboard> clipboard, ConvertPiece convert,
                                 PieceOptions options) {
    return std::make_unique<SubsetRoute<BinaryFormat>>(std::move(clipboard), std::move(convert), options);
}

bool WritesNatively(const Deck& deck, const QString& target) {
    const auto& slides = deck.positions();
    for (std::size_t i = 1; i < slides.size(); ++i)
        if (slides[i] <= slides[i - 1]) return false;
    const QString extension = QFileInfo(target).suffix();
    if (deck.source() && extension.compare(QFileInfo(deck.source()->filePath()).suffix(), Qt::CaseInsensitive) == 0)
        return true;
    switch (office::FormatForExtension(extension)) {
    case office::OfficeFormat::PowerPoint97:
    case office::OfficeFormat::PowerPoint97Show:
    case office::OfficeFormat::PowerPoint97Template:
        return true;
    default:
        return false;
    }
}

}  // namespace drennic::engine::binary
