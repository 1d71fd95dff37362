#pragma once

// Reading a presentation's sections without opening it through the object model.

#include <QString>
#include <vector>

namespace drennic::engine {

// A section of a deck: its name and the positions (1-based, in slide-list order) of its slides.
struct DeckSection {
    QString name;
    std::vector<int> slides;
};

// The sections of the presentation file, in their order; empty when the deck has none. Slide
// entries that name no slide of the deck are left out. Throws Failure when the file is not a
// readable presentation.
std::vector<DeckSection> ReadSections(const QString& fileName);

}  // namespace drennic::engine
