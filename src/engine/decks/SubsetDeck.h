#pragma once

// What the natively read formats beside packages share in the object model. A deck shows slides of
// one source document by their positions there: an opened file all of them, a new piece the ones
// pasted into it. Slides are never changed in place, so a piece is written from its source and
// its positions; a slide on the clipboard is one source position. SubsetRouteDeck is such a deck
// as its route gives it to the facade; what differs between the formats (the slide object, how a
// piece is written) comes from the route's format description.

#include "core/Failure.h"
#include "core/Leftovers.h"
#include "engine/decks/Route.h"

#include <QFileInfo>
#include <QString>
#include <concepts>
#include <functional>
#include <memory>
#include <vector>

namespace drennic::engine {

// A slide of a source document on the clipboard: its source and position there.
template <class Document>
class SubsetSlide : public CopiedSlide {
public:
    SubsetSlide(Route& route, std::shared_ptr<const Document> document, int at)
        : CopiedSlide(route), source(std::move(document)), position(at) {}
    std::shared_ptr<const Document> source;
    int position = -1;
};

template <class Document>
class SubsetDeck {
public:
    const std::shared_ptr<const Document>& source() const { return source_; }
    // Source positions of the deck's slides, in the deck's order.
    const std::vector<int>& positions() const { return positions_; }
    QString filePath() const { return filePath_; }
    void setFilePath(const QString& path) { filePath_ = path; }

    void close() { closed_ = true; }
    // Fails clearly once the deck is closed.
    void requireOpen() const {
        if (closed_) throw Failure(FailureKind::NotOpen, QStringLiteral("The presentation has been closed."));
    }

    // Appends the clipboard's slide; a deck takes slides of one document only, and says so with
    // `otherSource`.
    void paste(const SubsetSlide<Document>& copied, const QString& otherSource) {
        requireOpen();
        if (source_ && source_ != copied.source) throw Failure(FailureKind::Other, otherSource);
        source_ = copied.source;
        positions_.push_back(copied.position);
    }

protected:
    // Every slide of `source`, in its order, as a file opened from `filePath`.
    void openWhole(std::shared_ptr<const Document> source, std::size_t slideCount, const QString& filePath) {
        positions_.resize(slideCount);
        for (std::size_t i = 0; i < slideCount; ++i) positions_[i] = int(i);
        source_ = std::move(source);
        filePath_ = filePath;
    }

private:
    std::shared_ptr<const Document> source_;
    std::vector<int> positions_;
    QString filePath_;
    bool closed_ = false;
};

// A slide of a subset deck in the object model: a position in the deck, which names a source
// position. Slides are kept as their source has them: a slide's design is its master in its source
// document (`Master`: how the format names a master), compared by document and master, and its
// colours stay with it, so one scheme stands for all. Setting either to anything but what the slide
// holds fails with the format's `unchangeable` failure.
template <class Deck, class Master>
class SubsetDeckSlide : public model::Slide {
public:
    SubsetDeckSlide(std::shared_ptr<Deck> deck, int position, Route& route, std::shared_ptr<SlideClipboard> clipboard)
        : deck_(std::move(deck)), position_(position), route_(route), clipboard_(std::move(clipboard)) {}

    model::DesignRef Design() override {
        auto design = std::make_shared<SourceMaster>();
        design->document = deck_->source().get();
        design->master = master();
        return design;
    }
    void SetDesign(const model::DesignRef& design) override {
        const auto* wanted = dynamic_cast<const SourceMaster*>(design.get());
        if (!wanted) throw Failure(FailureKind::Other, QStringLiteral("The design does not belong to this application."));
        if (wanted->document != deck_->source().get() || wanted->master != master()) throw unchangeable("design");
    }
    model::ColorSchemeRef ColorScheme() override {
        sourcePosition();
        return std::make_shared<KeptColors>();
    }
    void SetColorScheme(const model::ColorSchemeRef& scheme) override {
        if (!dynamic_cast<const KeptColors*>(scheme.get()))
            throw Failure(FailureKind::Other, QStringLiteral("The colour scheme does not belong to this application."));
        sourcePosition();
    }

protected:
    // The master of the slide in its source.
    virtual Master master() const = 0;
    // The failure of changing `what` of a slide kept as its source has it.
    virtual Failure unchangeable(const char* what) const = 0;

    // The slide's position in the source; fails once the deck is closed or the slide is gone.
    int sourcePosition() const {
        deck_->requireOpen();
        if (position_ < 0 || position_ >= int(deck_->positions().size()))
            throw Failure(FailureKind::Other, QStringLiteral("The slide is no longer in the presentation."));
        return deck_->positions()[std::size_t(position_)];
    }

    std::shared_ptr<Deck> deck_;
    int position_;
    Route& route_;
    std::shared_ptr<SlideClipboard> clipboard_;

private:
    // Of this format only: a design or scheme of another format's slide is not taken.
    struct SourceMaster : model::DesignObject {
        const void* document = nullptr;  // the source, compared by identity
        Master master{};
    };
    struct KeptColors : model::ColorSchemeObject {};
};

// A piece of a subset deck written into a temporary beside its target, not yet in place.
struct WrittenBeside {
    std::unique_ptr<TemporaryBeside> temporary;
    int jumpsOutside = 0;
};

// Whether pieces of the format are written ahead of their saves (see Format below).
template <class Format>
concept WritesPiecesAhead = requires(const typename Format::Document& source, const std::vector<int>& positions,
                                     const QString& target, const PieceOptions& options) {
    { Format::WritePieceBeside(source, positions, target, options) } -> std::same_as<WrittenBeside>;
};

// A subset deck of one format as a RouteDeck. `Format` describes the format:
//   Document, Deck (a SubsetDeck<Document>), Slide (a SubsetDeckSlide of the Deck);
//   static QString Presentation(): the kind of presentation, as failures name it;
//   static QString OtherSource(): the failure of pasting a slide of another document of the kind;
//   static bool WritesNatively(const Deck&, const QString& target);
//   static int WritePiece(const Document&, const std::vector<int>& positions, const QString& target,
//   const PieceOptions&): writes the piece natively and gives the number of its jumps to slides it
//   does not hold;
//   optionally, static WrittenBeside WritePieceBeside(the same arguments): the same piece beside its
//   target; a format that has it has its pieces written ahead (Automation::WriteAhead) on other
//   threads from the document the job reads, so writing a piece must only read the document;
// and, for SubsetRoute:
//   static constexpr sniff::Route kSniffed: the content the route reads;
//   static std::shared_ptr<const Document> Read(const std::shared_ptr<const InputFile>&, const
//   sniff::Sniffed&): the open file read, or Declined with the reason the route does not take it;
//   static std::shared_ptr<Deck> Opened(std::shared_ptr<const Document>): a deck of every slide;
//   static int SlideCount(const Document&), static std::vector<model::SlideHeading> Headings(const
//   Document&), static model::SlideCosts Costs(const Document&) and static void Check(const
//   Document&): what the job asks of the file read (see ReadDeck);
//   static void LinkPieces(const CompletePieces&, const PieceOptions&).
template <class Format>
class SubsetRouteDeck final : public RouteDeck {
    using Deck = typename Format::Deck;
    using Copied = SubsetSlide<typename Format::Document>;

public:
    SubsetRouteDeck(std::shared_ptr<Deck> deck, Route& route, std::shared_ptr<SlideClipboard> clipboard,
                    const ConvertPiece& convert, const PieceOptions& options)
        : deck_(std::move(deck)), route_(route), clipboard_(std::move(clipboard)), convert_(convert), options_(options) {}

    int slideCount() override { return int(deck_->positions().size()); }
    std::shared_ptr<model::Slide> slide(int position) override {
        deck_->requireOpen();
        return std::make_shared<typename Format::Slide>(deck_, position, route_, clipboard_);
    }
    std::shared_ptr<model::SlideRange> paste(const CopiedSlide& copied) override {
        const auto* own = dynamic_cast<const Copied*>(&copied);
        if (!own) throw CannotPaste(QStringLiteral("A slide of another kind"), Format::Presentation());
        deck_->paste(*own, Format::OtherSource());
        return slide(slideCount() - 1);
    }
    QString filePath() const override { return deck_->filePath(); }
    // In a format of its own route the piece is written natively; in another, it is converted from that.
    std::optional<SavedPiece> save(const QString& fileName) override {
        if (!deck_->source()) throw NothingToSave(fileName);
        const auto& source = *deck_->source();
        const std::vector<int>& positions = deck_->positions();
        std::optional<SavedPiece> saved;
        if (Format::WritesNatively(*deck_, fileName)) {
            const int jumps = Format::WritePiece(source, positions, fileName, options_);
            saved = SavedPiece::Stamped(fileName, positions, jumps);
        } else {
            SaveConverted([&](const QString& written) { Format::WritePiece(source, positions, written, options_); },
                          source.filePath(), fileName, convert_);
        }
        deck_->setFilePath(QFileInfo(fileName).absoluteFilePath());
        return saved;
    }
    std::shared_ptr<const void> source() const override { return deck_->source(); }
    std::optional<std::vector<int>> unchangedPositions(const QString& fileName) const override {
        if (!WritesPiecesAhead<Format> || !deck_->source() || !Format::WritesNatively(*deck_, fileName))
            return std::nullopt;
        return deck_->positions();
    }
    SavedPiece saveWrittenAhead(PieceWrittenAhead& piece) override {
        SavedPiece saved = piece.moveIntoPlace();
        deck_->setFilePath(saved.path);
        return saved;
    }
    void close() override { deck_->close(); }

private:
    std::shared_ptr<Deck> deck_;
    Route& route_;
    std::shared_ptr<SlideClipboard> clipboard_;
    const ConvertPiece& convert_;
    const PieceOptions& options_;
};

// A piece written beside its target, put in place as a save of its slides would put it.
class SubsetPieceAhead final : public PieceWrittenAhead {
public:
    SubsetPieceAhead(WrittenBeside written, std::vector<int> positions)
        : written_(std::move(written)), positions_(std::move(positions)) {}
    SavedPiece moveIntoPlace() override {
        const QString target = written_.temporary->target();
        written_.temporary->moveIntoPlace();
        return SavedPiece::Stamped(target, positions_, written_.jumpsOutside);
    }

private:
    WrittenBeside written_;
    std::vector<int> positions_;
};

// Writes pieces of a format that writes them ahead from the document the job reads.
template <class Format>
class SubsetWriterAhead final : public PieceWriterAhead {
    using Document = typename Format::Document;

public:
    SubsetWriterAhead(std::shared_ptr<const Document> document, const PieceOptions& options)
        : document_(std::move(document)), options_(options) {}
    std::unique_ptr<PieceWrittenAhead> write(const std::vector<int>& positions, const QString& target) override {
        return std::make_unique<SubsetPieceAhead>(Format::WritePieceBeside(*document_, positions, target, options_),
                                                  positions);
    }

private:
    std::shared_ptr<const Document> document_;
    PieceOptions options_;
};

// A file of a format whose decks are subset decks, as its route read it.
template <class Format>
class SubsetReadDeck final : public ReadDeck {
    using Document = typename Format::Document;

public:
    explicit SubsetReadDeck(std::shared_ptr<const Document> document) : document_(std::move(document)) {}

    int slideCount() const override { return Format::SlideCount(*document_); }
    std::vector<model::SlideHeading> headings() const override { return Format::Headings(*document_); }
    model::SlideCosts costs() const override { return Format::Costs(*document_); }
    void check() const override { Format::Check(*document_); }
    std::shared_ptr<const void> source() const override { return document_; }
    std::unique_ptr<PieceWriterAhead> writerAhead(const PieceOptions& options) const override {
        if constexpr (WritesPiecesAhead<Format>) {
            return std::make_unique<SubsetWriterAhead<Format>>(document_, options);
        } else {
            return nullptr;
        }
    }
    const std::shared_ptr<const Document>& document() const { return document_; }

private:
    std::shared_ptr<const Document> document_;
};

// The route of a format whose decks are subset decks.
template <class Format>
class SubsetRoute final : public Route {
    using Deck = typename Format::Deck;

public:
    SubsetRoute(std::shared_ptr<SlideClipboard> clipboard, ConvertPiece convert, PieceOptions options)
        : clipboard_(std::move(clipboard)), convert_(std::move(convert)), options_(options) {}

    std::shared_ptr<const ReadDeck> read(const std::shared_ptr<const InputFile>& file,
                                         const sniff::Sniffed& sniffed) override {
        if (sniffed.route != Format::kSniffed) throw Declined(QStringLiteral("it is not %1").arg(Format::Presentation()));
        return std::make_shared<SubsetReadDeck<Format>>(Format::Read(file, sniffed));
    }
    std::unique_ptr<RouteDeck> open(const std::shared_ptr<const ReadDeck>& read) override {
        const auto* own = dynamic_cast<const SubsetReadDeck<Format>*>(read.get());
        if (!own) throw Failure(FailureKind::Other, QStringLiteral("The file was not read as %1.").arg(Format::Presentation()));
        return deckOf(Format::Opened(own->document()));
    }
    std::unique_ptr<RouteDeck> newDeck() override { return deckOf(std::make_shared<Deck>()); }
    void linkPieces(const CompletePieces& complete) override { Format::LinkPieces(complete, options_); }

private:
    std::unique_ptr<RouteDeck> deckOf(std::shared_ptr<Deck> deck) {
        return std::make_unique<SubsetRouteDeck<Format>>(std::move(deck), *this, clipboard_, convert_, options_);
    }

    std::shared_ptr<SlideClipboard> clipboard_;
    ConvertPiece convert_;
    PieceOptions options_;
};

}  // namespace drennic::engine
