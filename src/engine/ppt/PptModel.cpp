#include "engine/ppt/PptModel.h"

#include "core/Failure.h"
#include "office/ContentSniff.h"
#include "office/OfficeFormats.h"

#include <QFileInfo>

namespace drennic::engine::ppt {

namespace {

Failure Unchangeable(const char* what) {
    return Failure(QStringLiteral("The %1 of a PowerPoint 97-2003 slide cannot be changed: its slides are kept as "
                                  "the source has them.")
                       .arg(QString::fromLatin1(what)));
}

// A slide's design is its source deck's: slides keep their masters.
struct PptDesign : model::DesignObject {
    const PptDocument* document = nullptr;
};
// Colours stay with the slide: one scheme stands for all.
struct PptColorScheme : model::ColorSchemeObject {};

class PptShapes : public model::Shapes {
public:
    explicit PptShapes(std::shared_ptr<PptDeck> deck) : deck_(std::move(deck)) {}
    // The split asks for shapes only to hide them before drawing a background, which it does not
    // do for slides that keep their own.
    int Count() override {
        deck_->requireOpen();
        throw Failure(QStringLiteral("The shapes of a PowerPoint 97-2003 slide cannot be counted."));
    }
    void SetRangeVisible(int) override { throw Unchangeable("shapes"); }

private:
    std::shared_ptr<PptDeck> deck_;
};

class PptSlide : public model::Slide {
public:
    PptSlide(std::shared_ptr<PptDeck> deck, int position, std::shared_ptr<Clipboard> clipboard)
        : deck_(std::move(deck)), position_(position), clipboard_(std::move(clipboard)) {}

    model::DesignRef Design() override {
        sourceSlide();
        auto design = std::make_shared<PptDesign>();
        design->document = deck_->source().get();
        return design;
    }
    void SetDesign(const model::DesignRef& design) override {
        const auto* wanted = dynamic_cast<const PptDesign*>(design.get());
        if (!wanted) throw Failure(QStringLiteral("The design does not belong to this application."));
        if (wanted->document != deck_->source().get()) throw Unchangeable("design");
        sourceSlide();
    }
    model::ColorSchemeRef ColorScheme() override {
        sourceSlide();
        return std::make_shared<PptColorScheme>();
    }
    void SetColorScheme(const model::ColorSchemeRef& scheme) override {
        if (!dynamic_cast<const PptColorScheme*>(scheme.get()))
            throw Failure(QStringLiteral("The colour scheme does not belong to this application."));
        sourceSlide();
    }
    // The slide shows the background its source gives it, which the piece keeps: nothing to carry.
    int FollowMasterBackground() override {
        sourceSlide();
        return model::kTrue;
    }
    void SetFollowMasterBackground(int truth) override {
        sourceSlide();
        if (truth == model::kFalse) throw Unchangeable("background");
    }
    std::shared_ptr<model::Fill> BackgroundFill() override { throw Unchangeable("background"); }

    void Copy() override {
        clipboard_->position = sourceSlide();
        clipboard_->source = deck_->source();
        if (clipboard_->onCopy) clipboard_->onCopy();
    }
    std::shared_ptr<model::Shapes> Shapes() override {
        sourceSlide();
        return std::make_shared<PptShapes>(deck_);
    }
    int DisplayMasterShapes() override {
        sourceSlide();
        return model::kTrue;
    }
    void SetDisplayMasterShapes(int truth) override {
        sourceSlide();
        if (truth == model::kFalse) throw Unchangeable("master shapes");
    }
    int SlideID() override { return int(deck_->source()->slides()[std::size_t(sourceSlide())].entry.slideId); }
    void Export(const QString&, const QString&) override {
        sourceSlide();
        throw Failure(
            QStringLiteral("The slide cannot be exported: the engine cannot draw PowerPoint 97-2003 slides."));
    }

private:
    int sourceSlide() const {
        deck_->requireOpen();
        if (position_ < 0 || position_ >= int(deck_->slides().size()))
            throw Failure(QStringLiteral("The slide is no longer in the presentation."));
        return deck_->slides()[std::size_t(position_)];
    }

    std::shared_ptr<PptDeck> deck_;
    int position_;
    std::shared_ptr<Clipboard> clipboard_;
};

}  // namespace

std::shared_ptr<PptDeck> PptDeck::Opened(std::shared_ptr<const PptDocument> source, const QString& filePath) {
    auto deck = std::make_shared<PptDeck>();
    const std::size_t slides = source->slides().size();
    deck->openWhole(std::move(source), slides, QFileInfo(filePath).absoluteFilePath());
    return deck;
}

void PptDeck::paste(const Clipboard& clipboard) {
    pasteFrom(clipboard, QStringLiteral("A slide of another PowerPoint 97-2003 deck cannot be pasted into this one."));
}

std::shared_ptr<model::Slide> MakeSlide(std::shared_ptr<PptDeck> deck, int position,
                                        std::shared_ptr<Clipboard> clipboard) {
    deck->requireOpen();
    return std::make_shared<PptSlide>(std::move(deck), position, std::move(clipboard));
}

std::shared_ptr<const PptDocument> OpenIfBinaryDeck(const QString& fileName) {
    if (office::SniffPresentationFile(fileName) != office::PresentationContent::LegacyPresentation) return nullptr;
    try {
        return PptDocument::Open(fileName, QFileInfo(fileName).fileName());
    } catch (const NotNative&) {
        return nullptr;
    }
}

bool WritesNatively(const PptDeck& deck, const QString& target) {
    const auto& slides = deck.slides();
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

}  // namespace drennic::engine::ppt
