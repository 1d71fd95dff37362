#pragma once

// A piece of an OpenDocument presentation: the source with only some of its pages. Everything the
// pages do not decide is copied as it is (package entries as their compressed bytes); what names
// pages is trimmed to the piece: custom shows, the start page, page thumbnails of the notes, and
// jumps to pages outside the piece (made inert, or links into the piece that holds the page).

#include "engine/opendocument/Document.h"

#include <functional>
#include <set>

namespace drennic::engine::opendocument {

// What a jump to source page `page`, outside the piece, becomes: an IRI of the page in the file
// that holds it ("../Deck-0002.odp#Slide 7"), or "" for a jump that does nothing.
using JumpResolver = std::function<QString(int page)>;

struct PieceContent {
    opc::XmlDoc doc;
    int jumpsOutside = 0;  // jumps to pages outside the piece, made inert or resolved
};

// content.xml of a package piece, or the whole document of a flat one, holding the source pages
// `pages` (source positions, in the piece's order).
PieceContent MakePieceContent(const Document& source, const std::vector<int>& pages, const JumpResolver& resolve = {});

// The package entries only pages outside the piece refer to.
std::set<QString> EntriesLeftOut(const Document& source, const std::vector<int>& pages);

// Sets meta:document-statistic's page count, where the document (meta.xml's root, or a flat
// file's) states one; false when it states none.
bool SetPageCount(pugi::xml_node documentRoot, int pages);

// The manifest without the entries a piece leaves out (a folder entry goes with its last entry)
// and without any that names nothing in the package; null when it lists exactly the piece already.
opc::XmlDoc PieceManifest(const Document& source, const std::set<QString>& leftOut);

// Writes the piece at `target` in the source's own layout (package or flat), atomically; never
// over the source. Returns how many jumps led outside the piece.
int WritePiece(const Document& source, const std::vector<int>& pages, const QString& target,
               const JumpResolver& resolve = {});

}  // namespace drennic::engine::opendocument
