#pragma once

// What the natively read formats beside packages share in the object model. A deck shows slides of
// one source document by their positions there: an opened file all of them, a new piece the ones
// pasted into it. Slides are never changed in place, so a piece is written from its source and
// its positions; a slide on the clipboard is one source position.

#include "core/Failure.h"
#include "engine/decks/Route.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace drennic::engine {

// A slide of a source document on the clipboard: its source and position there.
template <class Document>
class SubsetSlide : public CopiedSlide {
public:
    SubsetSlide(Route& route, std::shared_ptr<const Document> source, int position)
        : CopiedSlide(route), source(std::move(source)), position(position) {}
    std::shared_ptr<const Document> source;
    int position = -1;
};

template <class Document>
class SubsetDeck {
public:
    const std::shared_ptr<const Document>& source() const { return source_; }
    // Source positions of the deck's slides, in the deck's order.
    const std::vector<int>& positions() const { return positions_; }
    QString filePath() const { return filePath_; }
    void setFilePath(const QString& path) { filePath_ = path; }

    void close() { closed_ = true; }
    // Fails clearly once the deck is closed.
    void requireOpen() const {
        if (closed_) throw Failure(FailureKind::NotOpen, QStringLiteral("The presentation has been closed."));
    }

protected:
    // Every slide of `source`, in its order, as a file opened from `filePath`.
    void openWhole(std::shared_ptr<const Document> source, std::size_t slideCount, const QString& filePath) {
        positions_.resize(slideCount);
        for (std::size_t i = 0; i < slideCount; ++i) positions_[i] = int(i);
        source_ = std::move(source);
        filePath_ = filePath;
    }

    // Appends the clipboard's slide; a deck takes slides of one document only, and says so with
    // `otherSource`.
    void pasteFrom(const SubsetSlide<Document>& copied, const QString& otherSource) {
        requireOpen();
        if (source_ && source_ != copied.source) throw Failure(FailureKind::Other, otherSource);
        source_ = copied.source;
        positions_.push_back(copied.position);
    }

private:
    std::shared_ptr<const Document> source_;
    std::vector<int> positions_;
    QString filePath_;
    bool closed_ = false;
};

}  // namespace drennic::engine
