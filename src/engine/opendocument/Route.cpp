#include "engine/opendocument/Route.h"

#include "core/Failure.h"
#include "office/OfficeFormats.h"
#include "sniff/Sniff.h"

#include "engine/opendocument/Costs.h"
#include "engine/opendocument/Headings.h"
#include "engine/opendocument/Links.h"
#include "engine/opendocument/Piece.h"

#include <QFileInfo>

namespace drennic::engine::opendocument {

namespace {

using opc::AttributeByLocalName;
using opc::IsNamed;

Failure Unchangeable(const char* what) {
    return Failure(FailureKind::Other, QStringLiteral("The %1 of an OpenDocument page cannot be changed: its pages are kept as the "
                                  "source has them.")
                       .arg(QString::fromLatin1(what)));
}

// Elements of a page that draw something: everything but its notes, forms and animations.
bool IsShape(pugi::xml_node node) {
    return node.type() == pugi::node_element && !IsNamed(node, "notes") && !IsNamed(node, "forms") &&
           !IsNamed(node, "par") && !IsNamed(node, "seq");
}

class OpenDocumentShapes : public model::Shapes {
public:
    OpenDocumentShapes(std::shared_ptr<Deck> deck, pugi::xml_node page) : deck_(std::move(deck)), page_(page) {}
    int Count() override {
        deck_->requireOpen();
        int count = 0;
        for (pugi::xml_node child : page_.children()) count += IsShape(child) ? 1 : 0;
        return count;
    }
    void SetRangeVisible(int) override { throw Unchangeable("shapes"); }

private:
    std::shared_ptr<Deck> deck_;
    pugi::xml_node page_;
};

// A page's design is its master page, named on the page; colours live in the page's styles, which
// stay with the page.
class OpenDocumentSlide : public SubsetDeckSlide<Deck, QString> {
public:
    using SubsetDeckSlide::SubsetDeckSlide;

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
        clipboard_->hold(std::make_shared<CopiedPage>(route_, deck_->source(), sourcePosition()));
    }
    std::shared_ptr<model::Shapes> Shapes() override { return std::make_shared<OpenDocumentShapes>(deck_, page()); }
    int DisplayMasterShapes() override {
        page();
        return model::kTrue;
    }
    void SetDisplayMasterShapes(int truth) override {
        page();
        if (truth == model::kFalse) throw Unchangeable("master shapes");
    }
    int SlideID() override { return sourcePosition() + 1; }
    void Export(const QString&, const QString&) override {
        page();
        throw Failure(FailureKind::Other, QStringLiteral("The slide cannot be exported: the engine cannot draw OpenDocument pages."));
    }

private:
    QString master() const override {
        return QString::fromUtf8(AttributeByLocalName(page(), "master-page-name").value());
    }
    Failure unchangeable(const char* what) const override { return Unchangeable(what); }
    pugi::xml_node page() const { return deck_->source()->pages()[std::size_t(sourcePosition())].node; }
};

office::OfficeFormat FormatOf(const Document& document) {
    if (document.layout() == Layout::Flat) return office::OfficeFormat::FlatOpenDocument;
    return document.mediaType().endsWith(QLatin1String("-template")) ? office::OfficeFormat::OpenDocumentTemplate
                                                                     : office::OfficeFormat::OpenDocument;
}

}  // namespace

std::shared_ptr<Deck> Deck::Opened(std::shared_ptr<const Document> source) {
    auto deck = std::make_shared<Deck>();
    const QString filePath = source->filePath();
    const std::size_t pages = source->pages().size();
    deck->openWhole(std::move(source), pages, filePath);
    return deck;
}

namespace {

// What an OpenDocument deck of the object model is made of.
struct OpenDocumentFormat {
    using Document = opendocument::Document;
    using Deck = opendocument::Deck;
    using Slide = OpenDocumentSlide;
    static QString Presentation() { return QStringLiteral("an OpenDocument presentation"); }
    static QString OtherSource() {
        return QStringLiteral("A page of another OpenDocument presentation cannot be pasted into this one.");
    }
    // In the source's own format the piece is written natively.
    static bool WritesNatively(const Deck& deck, const QString& target) {
        return opendocument::WritesNatively(*deck.source(), target);
    }
    // A presentation does not say where its page numbers start in OpenDocument 1.3, which
    // LibreOffice writes and reads: numbering is not kept.
    static int WritePiece(const Document& source, const std::vector<int>& pages, const QString& target,
                          const PieceOptions&) {
        return opendocument::WritePiece(source, pages, target);
    }

    static constexpr sniff::Route kSniffed = sniff::Route::OpenDocument;
    static std::shared_ptr<const Document> Read(const std::shared_ptr<const InputFile>& file,
                                                const sniff::Sniffed& sniffed) {
        return Document::Open(file, sniffed.content == sniff::Content::OpenDocument ? Layout::Package : Layout::Flat);
    }
    static std::shared_ptr<Deck> Opened(std::shared_ptr<const Document> source) {
        return Deck::Opened(std::move(source));
    }
    static int SlideCount(const Document& source) { return int(source.pages().size()); }
    static std::vector<model::SlideHeading> Headings(const Document& source) { return ReadHeadings(source); }
    static model::SlideCosts Costs(const Document& source) { return ReadCosts(source); }
    static void Check(const Document& source) { CheckDocument(source); }
    static void LinkPieces(const CompletePieces& complete, const PieceOptions&) { opendocument::LinkPieces(complete); }
};

}  // namespace

std::unique_ptr<Route> MakeRoute(std::shared_ptr<SlideClipboard> clipboard, ConvertPiece convert,
                                 PieceOptions options) {
    return std::make_unique<SubsetRoute<OpenDocumentFormat>>(std::move(clipboard), std::move(convert), options);
}

bool WritesNatively(const Document& source, const QString& target) {
    const QString sourceExtension = QFileInfo(source.filePath()).suffix();
    if (QFileInfo(target).suffix().compare(sourceExtension, Qt::CaseInsensitive) == 0) return true;
    return office::FormatForExtension(QFileInfo(target).suffix()) == FormatOf(source);
}

}  // namespace drennic::engine::opendocument
