#pragma once

// PowerPoint 97-2003 decks in the object model. A deck shows slides of one source deck: an opened
// file all of its slides, a new piece the slides pasted into it. Slides are never changed: a slide
// keeps its master, colour scheme and background as its source has them, so a piece holds its
// source's slides as they are. The split's design, colour scheme and background steps read the
// source slide (its background as the fill layer reports it, see Background.h) and give the
// pasted copy what it already holds, which changes nothing; anything else fails. To export a
// background alone, an opened deck hides a slide's shapes and master shapes in memory only: that
// is never written.

#include "engine/decks/Route.h"
#include "engine/decks/SubsetDeck.h"
#include "engine/binary/Document.h"
#include "model/ObjectModel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace drennic::engine::binary {

// A binary slide on the clipboard: its source and position there.
using CopiedBinarySlide = SubsetSlide<Document>;

class Deck : public SubsetDeck<Document> {
public:
    // A deck of every slide of the document, opened from its file.
    static std::shared_ptr<Deck> Opened(std::shared_ptr<const Document> source, const QString& filePath);

    // What an opened deck hides of a slide (by source position) while its background is exported.
    struct Hidden {
        bool shapes = false;
        bool masterShapes = false;
    };
    bool opened() const { return opened_; }
    Hidden& hidden(int sourcePosition) { return hidden_[sourcePosition]; }
private:
    bool opened_ = false;
    std::map<int, Hidden> hidden_;
};

// The PowerPoint 97-2003 route: decks read and pieces written natively; a piece in another format
// is converted from that. It takes a file whose content is a PowerPoint 97-2003 deck the native
// route reads, and declines any other and the decks it does not take (PowerPoint 95 and 4, layouts
// it does not understand), with the reason; an encrypted deck fails.
std::unique_ptr<Route> MakeRoute(std::shared_ptr<SlideClipboard> clipboard, ConvertPiece convert,
                                 PieceOptions options = {});

// Whether the deck's slides can be written natively as `target`: the slides are in the source's
// order, each once, and the target asks for a PowerPoint 97-2003 format (.ppt, .pps, .pot) or has
// the source's own extension.
bool WritesNatively(const Deck& deck, const QString& target);

}  // namespace drennic::engine::binary
