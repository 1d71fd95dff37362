#pragma once

// The package route: presentation packages (.pptx and its kin) opened, changed in memory and
// written as pieces by the engine itself, the slides in the object model with their designs,
// colour schemes, backgrounds and shapes. A piece asked for in another format is written as a
// package and converted from that.

#include "engine/decks/Route.h"
#include "engine/package/Deck.h"

#include <memory>
#include <vector>

namespace drennic::engine::package {

// A package deck as the object model holds it: once closed, any use fails clearly.
struct HeldDeck {
    std::shared_ptr<Deck> deck;
    bool closed = false;
    Deck& get() const {
        if (closed) throw Failure(FailureKind::NotOpen, QStringLiteral("The presentation has been closed."));
        return *deck;
    }
};

// A package slide on the clipboard, with its changed parts as they were when it was copied.
class CopiedPackageSlide : public CopiedSlide {
public:
    CopiedPackageSlide(Route& route, ClipboardSlide copied) : CopiedSlide(route), slide(std::move(copied)) {}
    ClipboardSlide slide;
};

class PackageRoute;

// A package as a route read it: what the job asks of it comes from the package's own parts.
class ReadPackage : public ReadDeck {
public:
    explicit ReadPackage(std::shared_ptr<Document> package, std::shared_ptr<const InputFile> file = nullptr)
        : package_(std::move(package)), file_(std::move(file)) {}

    int slideCount() const override { return int(package_->slides().size()); }
    std::vector<model::DeckSection> sections() const override;
    std::vector<model::SlideHeading> headings() const override;
    model::SlideCosts costs() const override;
    void check() const override;
    std::shared_ptr<const void> source() const override { return package_; }
    // Null when the package was read without its open file at hand.
    std::unique_ptr<PieceWriterAhead> writerAhead(const PieceOptions& options) const override;
    const std::shared_ptr<Document>& package() const { return package_; }

private:
    std::shared_ptr<Document> package_;
    std::shared_ptr<const InputFile> file_;
};

// A package presentation of the object model. The LibreOffice route's decks are package decks too,
// saved its own way.
class PackageDeck : public RouteDeck {
public:
    // A deck of `owner`, the package route or one whose decks are package decks.
    PackageDeck(std::shared_ptr<Deck> deck, PackageRoute& packages, Route& owner);
    PackageDeck(std::shared_ptr<Deck> deck, PackageRoute& packages);

    int slideCount() override;
    std::shared_ptr<model::Slide> slide(int position) override;
    std::shared_ptr<model::SlideRange> paste(const CopiedSlide& copied) override;
    QString filePath() const override;
    // In a package format the piece is written natively; in another, it is converted from that.
    std::optional<SavedPiece> save(const QString& fileName) override;
    std::shared_ptr<const void> source() const override;
    std::optional<std::vector<int>> unchangedPositions(const QString& fileName) const override;
    SavedPiece saveWrittenAhead(PieceWrittenAhead& piece) override;
    void close() override;

protected:
    Deck& deck() const { return held_->get(); }

private:
    std::shared_ptr<HeldDeck> held_;
    PackageRoute& packages_;
    Route& owner_;
};

class PackageRoute : public Route {
public:
    PackageRoute(std::shared_ptr<SlideClipboard> clipboard, ConvertPiece convert, PieceOptions options = {})
        : clipboard_(std::move(clipboard)), convert_(std::move(convert)), options_(options) {}

    // Takes any file: what is not a readable package fails naming what is wrong with it.
    std::shared_ptr<const ReadDeck> read(const std::shared_ptr<const InputFile>& file,
                                         const sniff::Sniffed& sniffed) override;
    std::unique_ptr<RouteDeck> open(const std::shared_ptr<const ReadDeck>& read) override;
    std::unique_ptr<RouteDeck> newDeck() override;
    void linkPieces(const CompletePieces& complete) override;

    // Every deck of the route in the job, opened or added, so that a closed piece's slides can be
    // let go in the decks they were copied from.
    void track(const std::shared_ptr<Deck>& deck) { decks_.push_back(deck); }
    // A closed piece's slides are done with in the decks they were copied from: what was read for
    // them there goes, so splitting a long deck takes the memory of its pieces, not of the deck.
    void releaseSlidesOf(const Deck& closed);

    const std::shared_ptr<SlideClipboard>& clipboard() const { return clipboard_; }
    const ConvertPiece& convert() const { return convert_; }
    const PieceOptions& pieceOptions() const { return options_; }

private:
    std::shared_ptr<SlideClipboard> clipboard_;
    ConvertPiece convert_;
    PieceOptions options_;
    std::vector<std::weak_ptr<Deck>> decks_;
};

// The slide `part` of a held deck as a slide of the object model.
std::shared_ptr<model::Slide> MakePackageSlide(std::shared_ptr<HeldDeck> deck, QString part, Route& route,
                                               std::shared_ptr<SlideClipboard> clipboard);

}  // namespace drennic::engine::package
