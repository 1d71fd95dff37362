#include "engine/opendocument/Costs.h"

#include "engine/decks/CostBook.h"

#include <QFileInfo>

namespace drennic::engine::opendocument {
namespace {

const QString kContentEntry = QStringLiteral("content.xml");
const QString kPreviewFolder = QStringLiteral("Thumbnails/");

std::int64_t EntryBytes(const opc::ZipEntry& entry) { return opc::WrittenEntryBytes(entry); }

// Whether one of the references covers the entry (a folder entry's name without its "/").
bool CoveredBy(const std::set<QString>& references, QString name) {
    while (name.endsWith(u'/')) name.chop(1);
    return CoveredByAny(references, name);
}

// The bytes of each page's element in the parsed text, from where it starts to where the next
// node starts; the last page ends where the presentation's next node starts, or the text ends.
std::vector<std::int64_t> PageSpans(const Document& document, std::int64_t textBytes) {
    std::vector<std::int64_t> spans;
    for (const Page& page : document.pages()) {
        pugi::xml_node after = page.node.next_sibling();
        for (pugi::xml_node up = page.node.parent(); !after && up; up = up.parent()) after = up.next_sibling();
        const std::ptrdiff_t start = page.node.offset_debug();
        const std::ptrdiff_t end = after ? after.offset_debug() : std::ptrdiff_t(textBytes);
        spans.push_back(start >= 0 && end > start ? std::int64_t(end - start) : 0);
    }
    return spans;
}

// Each page's share of a part's stored bytes, by the share of its element in the part's text.
void AddPageShares(CostBook& book, const Document& document, std::int64_t textBytes, std::int64_t storedBytes) {
    const std::vector<std::int64_t> spans = PageSpans(document, textBytes);
    std::int64_t pagesBytes = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::int64_t share = textBytes > 0 ? spans[i] * storedBytes / textBytes : 0;
        book.addToSlide(int(i), QStringLiteral("page %1").arg(i), share);
        pagesBytes += share;
    }
    book.addShared(std::max<std::int64_t>(storedBytes - pagesBytes, 0));
}

model::SlideCosts PackageCosts(const Document& document) {
    const auto& pages = document.pages();
    CostBook book(int(pages.size()));
    book.addShared(opc::kDirectoryEndBytes);
    std::set<QString> pageReferences;
    for (const Page& page : pages) pageReferences.insert(page.references.begin(), page.references.end());
    for (const opc::ZipEntry& entry : document.zip().entries()) {
        if (entry.name == kContentEntry) {
            book.addShared(EntryBytes(entry) - entry.compressedSize);
            AddPageShares(book, document, entry.size, entry.compressedSize);
        } else if (entry.name.startsWith(kPreviewFolder) && !pages.empty()) {
            book.addToSlide(0, entry.name, EntryBytes(entry));
        } else if (!CoveredBy(pageReferences, entry.name) || CoveredBy(document.referencesOutsidePages(), entry.name)) {
            book.addShared(EntryBytes(entry));
        } else {
            for (std::size_t i = 0; i < pages.size(); ++i)
                if (CoveredBy(pages[i].references, entry.name)) book.addToSlide(int(i), entry.name, EntryBytes(entry));
        }
    }
    return book.take();
}

model::SlideCosts FlatCosts(const Document& document) {
    CostBook book(int(document.pages().size()));
    const std::int64_t bytes = QFileInfo(document.filePath()).size();
    AddPageShares(book, document, bytes, bytes);
    return book.take();
}

}  // namespace

model::SlideCosts ReadCosts(const Document& document) {
    return document.layout() == Layout::Flat ? FlatCosts(document) : PackageCosts(document);
}

}  // namespace drennic::engine::opendocument
