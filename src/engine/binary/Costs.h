#pragma once

// What a PowerPoint 97-2003 deck's slides cost in a piece, from the deck as read: each slide its
// SlideContainer, its notes and their slide-list entries, and the pictures only slides name (their
// BLIPs in the Pictures stream); every piece the rest of the PowerPoint Document stream (masters,
// the document, external objects and sounds), the pictures masters and the document name, the
// other streams, and the compound file's headers, directory and sector rounding.

#include "engine/binary/Document.h"
#include "model/SlideCosts.h"

namespace drennic::engine::binary {

model::SlideCosts ReadCosts(const Document& document);

}  // namespace drennic::engine::binary
