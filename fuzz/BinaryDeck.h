#pragma once

// PowerPoint 97-2003 decks built from code, for the fuzzers' seeds: a main master and slides with
// every kind of background the binary route reads, notes, jumps between slides and to the web, a
// custom show, pictures in the Pictures stream and both property sets. They are made on every run,
// so nothing binary is kept in the repository.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace drennic::fuzz {

enum class BinaryBackground { FollowMaster, Solid, LinearShade, CentreShade, Pattern, Picture, Texture };

struct BinarySlide {
    BinaryBackground background = BinaryBackground::FollowMaster;
    bool notes = false;
    int jumpTo = 0;          // 1-based slide a shape on this slide jumps to; 0 for none
    bool picture = false;    // a picture shape
    bool ownScheme = false;  // a colour scheme of its own instead of its master's
};

struct BinaryDeckSpec {
    std::vector<BinarySlide> slides;
    bool webLink = false;          // a shape on the first slide links to a web page
    bool customShow = false;       // a custom show of the second and third slides, which the show plays
    bool slideRange = false;       // the show plays the second slide to the last
    bool incrementalSave = false;  // a second user edit saves the first slide again
};

// A compound file's root streams by name, in order.
using RootStreams = std::vector<std::pair<QString, QByteArray>>;

// The deck's root streams: Current User, PowerPoint Document, Pictures (when a slide shows one) and
// the summary and document summary property sets.
RootStreams BuildBinaryDeck(const BinaryDeckSpec& spec);

}  // namespace drennic::fuzz
