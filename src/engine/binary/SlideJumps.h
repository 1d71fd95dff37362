#pragma once

// What refers to slides across a piece's cut, outside the slides themselves: the custom shows
// (slide ids in the DocumentContainer's NamedShows) and the jumps to a slide (ExHyperlinks of the
// ExObjList whose location reads "slide id,slide number,title", with no target file). A piece keeps
// the shows' kept slides, renumbers the jumps to its slides, and makes a jump to a slide it left
// out do nothing, or lead to the sibling piece file holding that slide when one is given.

#include "engine/binary/Document.h"

#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace drennic::engine::binary {

// The piece file holding a source slide the piece left out, named relative to the piece, and the
// slide's number there; nullopt leaves the jump inert.
struct SiblingSlide {
    QString file;
    int number = 0;
};
using SiblingOf = std::function<std::optional<SiblingSlide>(int sourcePosition)>;

// An ExHyperlink's target file and location, as a piece writes them.
struct LinkAddress {
    QString target;
    QString location;
    bool operator==(const LinkAddress&) const = default;
};

// What rewriting the ExObjList did: how many jumps lead out of the piece, and the ids of the
// hyperlinks now leading to a sibling file.
struct JumpsMade {
    int outside = 0;
    std::set<std::uint32_t> toSiblings;
};

class SlideJumps {
public:
    // `kept`: the piece's source positions, increasing.
    SlideJumps(const Document& source, const std::vector<int>& kept, SiblingOf sibling);

    // The address a hyperlink with `address` has in the piece; nullopt when it is no jump to a slide
    // of the source (it stays as it is). `outside` is set for a jump to a slide left out.
    std::optional<LinkAddress> rewrite(const LinkAddress& address, bool* outside = nullptr) const;

    // The NamedShows container for the piece: each show with the kept slides only, a show left
    // without slides gone; empty when no show is left.
    QByteArray namedShows(const Record& shows) const;
    // The show settings for the piece, as the package engine has them: a slide range, or a custom
    // show the piece dropped, becomes "all slides" (its flag cleared in place); nullopt when they
    // stay as they are.
    std::optional<QByteArray> slideShowSettings(const Record& atom) const;
    // The ExObjList for the piece, with its slide jumps rewritten and without the entries at the
    // offsets `leftOut` lists.
    QByteArray exObjList(const Record& list, JumpsMade& made, const std::set<qsizetype>& leftOut = {}) const;

    // The slide (or any record) with the actions that follow one of `toSiblings` marked as leading to
    // another presentation: an InteractiveInfoAtom says what its hyperlink is, in the byte
    // hyperlinkType, and a jump to a slide of this deck does not open another file. Only that byte
    // changes; nullopt when nothing does.
    std::optional<QByteArray> slideLeadingToSiblings(const Record& slide,
                                                     const std::set<std::uint32_t>& toSiblings) const;

private:
    std::optional<QByteArray> exHyperlink(const Record& link, JumpsMade& made) const;

    const Document& source_;
    std::vector<int> kept_;
    std::set<std::uint32_t> keptIds_;
    std::set<QString> droppedShows_;  // names of the custom shows left without slides
    SiblingOf sibling_;
};

// A CString atom (UTF-16LE) as written.
QByteArray CStringAtom(std::uint16_t instance, const QString& text);

}  // namespace drennic::engine::binary
