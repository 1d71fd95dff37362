#pragma once

// What the natively read formats beside packages share in the object model. A deck shows slides of
// one source document by their positions there: an opened file all of them, a new piece the ones
// pasted into it. Slides are never changed in place, so a piece is written from its source and
// its positions; the slide clipboard holds one source position.

#include "core/Failure.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace drennic::engine {

template <class Document>
struct SubsetClipboard {
    std::shared_ptr<const Document> source;
    int position = -1;
    std::function<void()> onCopy;  // empties the application's other clipboards, where set
    bool holdsSlide() const { return source != nullptr; }
    void clear() {
        source.reset();
        position = -1;
    }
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
        if (closed_) throw Failure(QStringLiteral("The presentation has been closed."));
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
    void pasteFrom(const SubsetClipboard<Document>& clipboard, const QString& otherSource) {
        requireOpen();
        if (!clipboard.holdsSlide())
            throw Failure(QStringLiteral("There is no slide to paste: nothing has been copied."));
        if (source_ && source_ != clipboard.source) throw Failure(otherSource);
        source_ = clipboard.source;
        positions_.push_back(clipboard.position);
    }

private:
    std::shared_ptr<const Document> source_;
    std::vector<int> positions_;
    QString filePath_;
    bool closed_ = false;
};

}  // namespace drennic::engine
