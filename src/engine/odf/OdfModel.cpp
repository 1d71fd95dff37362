#include "engine/odf/OdfModel.h"

#include "core/Failure.h"
#include "office/OfficeFormats.h"
#include "sniff/Sniff.h"

#include "engine/odf/OdfLinks.h"
#include "engine/odf/OdfPiece.h"

#include <QFileInfo>

namespace drennic::engine::odf {

namespace {

using opc::AttributeByLocalName;
using opc::IsNamed;

Failure Unchangeable(const char* what) {
    return Failure(FailureKind::Other, QStringLiteral("The %1 of an OpenDocument page cannot be changed: its pages are kept as the "
                                  "source has them.")
                       .arg(QString::fromLatin1(what)));
}

// A page's design is its master page, named on the page; it is compared by document and name.
struct OdfDesign : model::DesignObject {
    const Document* document = nullptr;
    QString master;
};
// Colours live in the page's styles, which stay with the page: one scheme stands for all.
struct OdfColorScheme : model::ColorSchemeObject {};

// Elements of a page that draw something: everything but its notes, forms and animations.
bool IsShape(pugi::xml_node node) {
    return node.type() == pugi::node_element && !IsNamed(node, "notes") && !IsNamed(node, "forms") &&
           !IsNamed(node, "par") && !IsNamed(node, "seq");
}

class OdfShapes : public model::Shapes {
public:
    OdfShapes(std::shared_ptr<OdfDeck> deck, pugi::xml_node page) : deck_(std::move(deck)), page_(page) {}
    int Count() override {
        deck_->requireOpen();
        int count = 0;
        for (pugi::xml_node child : page_.children()) count += IsShape(child) ? 1 : 0;
        return count;
    }
    void SetRangeVisible(int) override { throw Unchangeable("shapes"); }

private:
    std::shared_ptr<OdfDeck> deck_;
    pugi::xml_node page_;
};

class OdfSlide : public model::Slide {
public:
    OdfSlide(std::shared_ptr<OdfDeck> deck, int position, Route& route, std::shared_ptr<SlideClipboard> clipboard)
        : deck_(std::move(deck)), position_(position), route_(route), clipboard_(std::move(clipboard)) {}

    model::DesignRef Design() override {
        auto design = std::make_shared<OdfDesign>();
        design->document = deck_->source().get();
        design->master = master();
        return design;
    }
    void SetDesign(const model::DesignRef& design) override {
        const auto* wanted = dynamic_cast<const OdfDesign*>(design.get());
        if (!wanted) throw Failure(FailureKind::Other, QStringLiteral("The design does not belong to this application."));
        if (wanted->document != deck_->source().get() || wanted->master != master()) throw Unchangeable("design");
    }
    model::ColorSchemeRef ColorScheme() override {
        page();
        return std::make_shared<OdfColorScheme>();
    }
    void SetColorScheme(const model::ColorSchemeRef& scheme) override {
        if (!dynamic_cast<const OdfColorScheme*>(scheme.get()))
            throw Failure(FailureKind::Other, QStringLiteral("The colour scheme does not belong to this application."));
        page();
    }
    // The page shows the background its source gives it, which the piece keeps: nothing to carry.
    int FollowMasterBackground() override {
        page();
        return model::kTrue;
    }
    void SetFollowMasterBackground(int truth) override {
        page();
        if (truth == model::kFalse) throw Unchangeable("background");
    }
    std::shared_ptr<model::Fill> BackgroundFill() override { throw Unchangeable("background"); }

    void Copy() override {
        page();
        clipboard_->hold(std::make_shared<CopiedPage>(route_, deck_->source(), sourcePage()));
    }
    std::shared_ptr<model::Shapes> Shapes() override { return std::make_shared<OdfShapes>(deck_, page()); }
    int DisplayMasterShapes() override {
        page();
        return model::kTrue;
    }
    void SetDisplayMasterShapes(int truth) override {
        page();
        if (truth == model::kFalse) throw Unchangeable("master shapes");
    }
    int SlideID() override { return sourcePage() + 1; }
    void Export(const QString&, const QString&) override {
        page();
        throw Failure(FailureKind::Other, QStringLiteral("The slide cannot be exported: the engine cannot draw OpenDocument pages."));
    }

private:
    int sourcePage() const {
        deck_->requireOpen();
        if (position_ < 0 || position_ >= int(deck_->pages().size()))
            throw Failure(FailureKind::Other, QStringLiteral("The slide is no longer in the presentation."));
        return deck_->pages()[std::size_t(position_)];
    }
    pugi::xml_node page() const { return deck_->source()->pages()[std::size_t(sourcePage())].node; }
    QString master() const { return QString::fromUtf8(AttributeByLocalName(page(), "master-page-name").value()); }

    std::shared_ptr<OdfDeck> deck_;
    int position_;
    Route& route_;
    std::shared_ptr<SlideClipboard> clipboard_;
};

office::OfficeFormat FormatOf(const Document& document) {
    if (document.layout() == Layout::Flat) return office::OfficeFormat::FlatOpenDocument;
    return document.mediaType().endsWith(QLatin1String("-template")) ? office::OfficeFormat::OpenDocumentTemplate
                                                                     : office::OfficeFormat::OpenDocument;
}

}  // namespace

std::shared_ptr<OdfDeck> OdfDeck::Opened(std::shared_ptr<const Document> source) {
    auto deck = std::make_shared<OdfDeck>();
    const QString filePath = source->filePath();
    const std::size_t pages = source->pages().size();
    deck->openWhole(std::move(source), pages, filePath);
    return deck;
}

void OdfDeck::paste(const CopiedPage& copied) {
    pasteFrom(copied, QStringLiteral("A page of another OpenDocument presentation cannot be pasted into this one."));
}

namespace {

// An OpenDocument presentation of the object model.
class OdfRouteDeck : public RouteDeck {
public:
    OdfRouteDeck(std::shared_ptr<OdfDeck> deck, Route& route, std::shared_ptr<SlideClipboard> clipboard,
                 const ConvertPiece& convert)
        : deck_(std::move(deck)), route_(route), clipboard_(std::move(clipboard)), convert_(convert) {}

    int slideCount() override { return int(deck_->pages().size()); }
    std::shared_ptr<model::Slide> slide(int position) override {
        deck_->requireOpen();
        return std::make_shared<OdfSlide>(deck_, position, route_, clipboard_);
    }
    std::shared_ptr<model::SlideRange> paste(const CopiedSlide& copied) override {
        const auto* page = dynamic_cast<const CopiedPage*>(&copied);
        if (!page) throw CannotPaste(QStringLiteral("A slide of another kind"), QStringLiteral("an OpenDocument presentation"));
        deck_->paste(*page);
        return slide(int(deck_->pages().size()) - 1);
    }
    QString filePath() const override { return deck_->filePath(); }
    // In the source's own format the piece is written natively; in another, it is converted from that.
    std::optional<SavedPiece> save(const QString& fileName) override {
        if (!deck_->source()) throw NothingToSave(fileName);
        const Document& source = *deck_->source();
        std::optional<SavedPiece> saved;
        if (WritesNatively(source, fileName)) {
            const int jumps = WritePiece(source, deck_->pages(), fileName);
            saved = SavedPiece::Stamped(fileName, deck_->pages(), jumps);
        } else {
            SaveConverted([&](const QString& written) { WritePiece(source, deck_->pages(), written); },
                          source.filePath(), fileName, convert_);
        }
        deck_->setFilePath(QFileInfo(fileName).absoluteFilePath());
        return saved;
    }
    std::shared_ptr<const void> source() const override { return deck_->source(); }
    void close() override { deck_->close(); }

private:
    std::shared_ptr<OdfDeck> deck_;
    Route& route_;
    std::shared_ptr<SlideClipboard> clipboard_;
    const ConvertPiece& convert_;
};

}  // namespace

std::unique_ptr<RouteDeck> OdfRoute::deckOf(std::shared_ptr<OdfDeck> deck) {
    return std::make_unique<OdfRouteDeck>(std::move(deck), *this, clipboard_, convert_);
}

std::unique_ptr<RouteDeck> OdfRoute::open(const QString& fileName, const sniff::Sniffed& sniffed,
                                          QString& declined) {
    if (sniffed.route != sniff::Route::OpenDocument) {
        declined = QStringLiteral("it is not an OpenDocument presentation");
        return nullptr;
    }
    try {
        return deckOf(OdfDeck::Opened(Document::Open(
            fileName, sniffed.content == sniff::Content::OpenDocument ? Layout::Package : Layout::Flat)));
    } catch (const NotTaken& notTaken) {
        declined = notTaken.description();
        return nullptr;
    }
}

std::unique_ptr<RouteDeck> OdfRoute::newDeck() { return deckOf(std::make_shared<OdfDeck>()); }

void OdfRoute::linkPieces(const CompletePieces& complete) { LinkPieces(complete); }

bool WritesNatively(const Document& source, const QString& target) {
    const QString sourceExtension = QFileInfo(source.filePath()).suffix();
    if (QFileInfo(target).suffix().compare(sourceExtension, Qt::CaseInsensitive) == 0) return true;
    return office::FormatForExtension(QFileInfo(target).suffix()) == FormatOf(source);
}

}  // namespace drennic::engine::odf
