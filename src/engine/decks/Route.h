#pragma once

// What every route of the engine gives the facade for one format family: a file read once into a
// read-only deck (what the job plans by), decks opened over it or made for a piece, their slides in
// the object model, pasting the clipboard's slide, saving a piece and linking a source's pieces
// once all are written. The facade holds one deck per open
// presentation, one clipboard and one record of saved pieces, and never asks which format a deck
// is. How a route reads and writes its format is its own (engine/package, engine/opendocument, engine/binary,
// engine/libreoffice).

#include "core/Failure.h"
#include "core/InputFile.h"
#include "engine/decks/Declined.h"
#include "engine/decks/SavedPieces.h"
#include "engine/fill/ExportedPictures.h"
#include "model/FileDeck.h"
#include "model/ObjectModel.h"
#include "sniff/Sniff.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace drennic::engine {

class Route;
class RouteDeck;
struct PieceOptions;

// A piece written before its SaveAs (Automation::WriteAhead), complete in a temporary file beside
// its target; the temporary goes when the piece is dropped unused.
class PieceWrittenAhead {
public:
    virtual ~PieceWrittenAhead() = default;
    // Puts the piece in place as its target, as a save of its slides would; throws Failure when it
    // cannot.
    virtual SavedPiece moveIntoPlace() = 0;
};

// Writes pieces of one file on one thread other than the job's, sharing nothing with the job's
// decks that the job's thread changes (a route reads the file anew for it where its read file is
// not safe to share).
class PieceWriterAhead {
public:
    virtual ~PieceWriterAhead() = default;
    // Reads what writing a piece needs, on the writer's thread, before it takes a piece to write.
    virtual void prepare() {}
    // The piece of the file's slides at these source positions (0-based, in order), to be saved as
    // `target`: the bytes a save of a deck holding those slides unchanged writes there.
    virtual std::unique_ptr<PieceWrittenAhead> write(const std::vector<int>& positions, const QString& target) = 0;
};

// A file one route read, read-only: what the job asks of it before and while it is cut. Decks of
// the route opened from the file are made over it.
class ReadDeck {
public:
    virtual ~ReadDeck() = default;
    virtual int slideCount() const = 0;
    // Empty for a deck without sections.
    virtual std::vector<model::DeckSection> sections() const { return {}; }
    // One heading a slide, in slide-list order.
    virtual std::vector<model::SlideHeading> headings() const = 0;
    // Throws Failure when the pieces' sizes cannot be known before they are written.
    virtual model::SlideCosts costs() const = 0;
    // Reads everything a piece would copy; throws Failure naming what cannot be read.
    virtual void check() const = 0;
    // What decks opened over it record their pieces under (RouteDeck::source).
    virtual std::shared_ptr<const void> source() const { return nullptr; }
    // A writer of its pieces for another thread (one each); null where the route writes pieces
    // only when they are saved. Cheap: what the writer reads, it reads on its own thread.
    virtual std::unique_ptr<PieceWriterAhead> writerAhead(const PieceOptions& /*options*/) const { return nullptr; }
};

// A slide on the engine's clipboard; each route puts its own kind of slide there.
class CopiedSlide {
public:
    explicit CopiedSlide(Route& route) : route_(&route) {}
    virtual ~CopiedSlide() = default;
    // The route whose deck the slide came from: a new presentation takes the kind of the first
    // slide pasted into it.
    Route& route() const { return *route_; }

private:
    Route* route_;
};

// The job's slide clipboard: one per automation (each slot of a batch has its own, used on its
// thread only), so the system clipboard is never touched and slots never share a copied slide.
class SlideClipboard {
public:
    void hold(std::shared_ptr<const CopiedSlide> slide) { held_ = std::move(slide); }
    bool holdsSlide() const { return held_ != nullptr; }
    const CopiedSlide& held() const {
        if (!held_)
            throw Failure(FailureKind::Other, QStringLiteral("There is no slide to paste: nothing has been copied."));
        return *held_;
    }

private:
    std::shared_ptr<const CopiedSlide> held_;
};

// An open presentation of one route: a file opened whole, or a new piece of pasted slides.
class RouteDeck {
public:
    virtual ~RouteDeck() = default;

    virtual int slideCount() = 0;
    // The slide at `position` (0-based, within slideCount()) in the object model.
    virtual std::shared_ptr<model::Slide> slide(int position) = 0;
    // Appends the clipboard's slide and gives it back as pasted. A slide of another kind of
    // presentation fails (see CannotPaste).
    virtual std::shared_ptr<model::SlideRange> paste(const CopiedSlide& copied) = 0;
    // The file the deck was opened from or last saved as (absolute); "" for an unsaved piece.
    virtual QString filePath() const = 0;
    // Writes the deck as `fileName`, in the format the name asks for. Returns what was saved when
    // the piece can take links to its siblings.
    virtual std::optional<SavedPiece> save(const QString& fileName) = 0;
    // What the deck's slides come from: the document its pieces are recorded under.
    virtual std::shared_ptr<const void> source() const = 0;
    // The source positions of the deck's slides when saving it as `fileName` would write what a
    // PieceWriterAhead writes for them (the slides unchanged, in the source's own format); none
    // otherwise.
    virtual std::optional<std::vector<int>> unchangedPositions(const QString& /*fileName*/) const { return std::nullopt; }
    // Takes a piece written ahead for this deck's slides as its save as that piece's target.
    virtual SavedPiece saveWrittenAhead(PieceWrittenAhead& piece) { return piece.moveIntoPlace(); }
    // The deck is closed: what was read for it may go.
    virtual void close() = 0;
};

// What the job asks of every piece a route writes, beyond its slides.
struct PieceOptions {
    // A piece's slides keep the numbers they show in the source: the piece numbers its slides from
    // its first slide's number there, where the format can say so.
    bool keepNumbering = false;
};

// Turns a piece written in its route's own format (`written`) into the file `target`, in the
// format the target's name asks for (through LibreOffice).
using ConvertPiece = std::function<void(const QString& written, const QString& target)>;

class Route {
public:
    virtual ~Route() = default;
    // The file, whose content was sniffed as `sniffed`, read by this route through the file the sniff
    // read (never opened again). Throws Declined when the route does not take it, Failure for a file
    // no route can take (damaged, encrypted).
    virtual std::shared_ptr<const ReadDeck> read(const std::shared_ptr<const InputFile>& file,
                                                 const sniff::Sniffed& sniffed) = 0;
    // A deck of every slide of a file this route read.
    virtual std::unique_ptr<RouteDeck> open(const std::shared_ptr<const ReadDeck>& read) = 0;
    // A new, empty deck for the slides pasted into it.
    virtual std::unique_ptr<RouteDeck> newDeck() = 0;
    // Links the complete pieces of a source this route read to each other.
    virtual void linkPieces(const CompletePieces& complete) = 0;

    // The background pictures the route's slides exported in the job, which the fills of its
    // slides recognise when given back.
    const std::shared_ptr<ExportedPictures>& exportedPictures() const { return exported_; }

private:
    std::shared_ptr<ExportedPictures> exported_ = std::make_shared<ExportedPictures>();
};

// The failure of pasting a slide of one kind of presentation into another.
inline Failure CannotPaste(const QString& copied, const QString& into) {
    return Failure(FailureKind::Other, QStringLiteral("%1 cannot be pasted into %2.").arg(copied, into));
}

// Writes a piece in a format its route does not write: natively into a temporary folder, under the
// source's file name, and converted from there to `target`.
void SaveConverted(const std::function<void(const QString& written)>& writeNatively, const QString& sourceFile,
                   const QString& target, const ConvertPiece& convert);

// The failure of saving a presentation that holds no slides.
Failure NothingToSave(const QString& target);

}  // namespace drennic::engine
