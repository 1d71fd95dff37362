#pragma once

// OpenDocument presentations in the object model. A deck shows pages of one source document: an
// opened file all of its pages, a new piece the pages pasted into it. Pages are never changed:
// a page keeps its design, colours and background as its source has them, so the split's design,
// colour scheme and background steps find nothing to carry and a piece holds its source's pages
// as they are.

#include "engine/decks/Route.h"
#include "engine/decks/SubsetDeck.h"
#include "engine/opendocument/Document.h"
#include "model/ObjectModel.h"

#include <memory>
#include <vector>

namespace drennic::engine::opendocument {

// An OpenDocument page on the clipboard: its source and position there.
using CopiedPage = SubsetSlide<Document>;

class Deck : public SubsetDeck<Document> {
public:
    // A deck of every page of the document, opened from its file.
    static std::shared_ptr<Deck> Opened(std::shared_ptr<const Document> source);
};

// The OpenDocument route: documents read and pieces written natively, in the source's own format
// (package or flat); a piece in another format is converted from that. It takes a file whose
// content is an OpenDocument presentation (package or flat) with a presentation body and declines
// any other; an encrypted or damaged document fails.
std::unique_ptr<Route> MakeRoute(std::shared_ptr<SlideClipboard> clipboard, ConvertPiece convert,
                                 PieceOptions options = {});

// Whether a piece saved as `target` stays in the source's own format, so it is written natively;
// otherwise it is converted.
bool WritesNatively(const Document& source, const QString& target);

}  // namespace drennic::engine::opendocument
