#pragma once

// OpenDocument presentations in the object model. A deck shows pages of one source document: an
// opened file all of its pages, a new piece the pages pasted into it. Pages are never changed:
// a page keeps its design, colours and background as its source has them, so the split's design,
// colour scheme and background steps find nothing to carry and a piece holds its source's pages
// as they are.

#include "engine/decks/SubsetDeck.h"
#include "engine/odf/OdfDocument.h"
#include "model/ObjectModel.h"

#include <memory>
#include <vector>

namespace drennic::engine::odf {

// The slide clipboard's OpenDocument page: its source and position there.
using Clipboard = SubsetClipboard<Document>;

class OdfDeck : public SubsetDeck<Document> {
public:
    // A deck of every page of the document, opened from its file.
    static std::shared_ptr<OdfDeck> Opened(std::shared_ptr<const Document> source);

    // Source positions of the deck's pages, in the deck's order.
    const std::vector<int>& pages() const { return positions(); }
    // Appends the clipboard's page; a deck takes pages of one document only.
    void paste(const Clipboard& clipboard);
};

// The deck's page at `position` (0-based) as a slide of the object model.
std::shared_ptr<model::Slide> MakeSlide(std::shared_ptr<OdfDeck> deck, int position,
                                        std::shared_ptr<Clipboard> clipboard);

// Opens the file natively when its content is an OpenDocument presentation (package or flat);
// null for any other file, and for an OpenDocument file the native route does not take (one
// without a presentation body), which goes the LibreOffice way. Throws Failure for an encrypted
// or damaged document.
std::shared_ptr<const Document> OpenIfOpenDocument(const QString& fileName);

// Whether a piece saved as `target` stays in the source's own format, so it is written natively;
// otherwise it is converted (see Engine.cpp).
bool WritesNatively(const Document& source, const QString& target);

}  // namespace drennic::engine::odf
