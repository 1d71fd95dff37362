#pragma once

// A presentation file opened once for a job, read-only: what the job plans the file by (its slide
// count, its sections, its slides' titles and layouts, what its slides cost in a piece) and whether it reads whole, all answered
// from one reading. While the job holds it, the application opens the same file over that reading.

#include "model/ObjectModel.h"
#include "model/SlideCosts.h"

#include <QString>
#include <vector>

namespace drennic::model {

// A section of a deck: its name and the positions (1-based, in slide-list order) of its slides.
struct DeckSection {
    QString name;
    std::vector<int> slides;
};

// What heads a slide: its title (the text of its title placeholder on one line; "" when it has
// none) and the name of its layout ("" when it names none).
struct SlideHeading {
    QString title;
    QString layout;
    bool operator==(const SlideHeading&) const = default;
};

class FileDeck {
public:
    virtual ~FileDeck() = default;
    // How the file was opened.
    virtual OpenedBy Opened() const = 0;
    // Whether the file holds a presentation package (not a binary or OpenDocument deck).
    virtual bool HoldsPackage() const = 0;
    virtual int SlideCount() const = 0;
    // The sections in their order; empty for a deck without sections (a format without them too).
    virtual std::vector<DeckSection> Sections() const = 0;
    // Each slide's heading, in slide-list order.
    virtual std::vector<SlideHeading> Headings() const = 0;
    // What the slides cost in the pieces; throws Failure when their sizes cannot be known before
    // the pieces are written.
    virtual SlideCosts Costs() const = 0;
    // Reads everything the deck's pieces would copy; throws Failure naming what cannot be read.
    virtual void Check() const = 0;
};

}  // namespace drennic::model
