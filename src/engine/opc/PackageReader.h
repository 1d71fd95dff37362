#pragma once

// A package opened read-only: its parts by name, their content types and relationships. Parts are
// read when first needed, within a bound on what one part may unpack to; the file is never written.
// It knows nothing of what the parts mean.

#include "engine/opc/ContentTypes.h"
#include "engine/opc/Relationships.h"
#include "engine/opc/Xml.h"
#include "engine/opc/Zip.h"

#include <QHash>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace drennic::engine::opc {

inline constexpr std::int64_t kMaxPartBytes = std::int64_t(512) << 20;
inline constexpr std::int64_t kDocumentCacheBytes = std::int64_t(4) << 20;
inline constexpr std::int64_t kXmlBytesCacheBytes = std::int64_t(1) << 20;

// Values kept by part name while recently used, up to a budget of memory: what every piece of a
// split reads again is made once per source, while memory stays bounded whatever the deck's size.
template <class Value>
class RecentlyUsed {
public:
    explicit RecentlyUsed(std::int64_t budgetBytes) : budget_(budgetBytes) {}
    const Value* find(const QString& part) {
        auto it = entries_.find(part);
        if (it == entries_.end()) return nullptr;
        it->lastUse = ++clock_;
        return &it->value;
    }
    // `bytes` is what the value holds in memory.
    void insert(const QString& part, Value value, std::int64_t bytes) {
        if (bytes > budget_ || entries_.contains(part)) return;
        while (held_ + bytes > budget_) evictLeastRecentlyUsed();
        entries_.insert(part, Entry{std::move(value), bytes, ++clock_});
        held_ += bytes;
    }

private:
    struct Entry {
        Value value;
        std::int64_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    void evictLeastRecentlyUsed() {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->lastUse < oldest->lastUse) oldest = it;
        held_ -= oldest->bytes;
        entries_.erase(oldest);
    }

    std::int64_t budget_;
    std::int64_t held_ = 0;
    std::uint64_t clock_ = 0;
    QHash<QString, Entry> entries_;
};

// Reads every entry of the archive through, each within `maxPartBytes` and to the size and check
// sum its header gives, and parses those named as XML (.xml, .rels); throws Failure naming the
// first entry that does not read.
void CheckEntries(const ZipReader& zip, const QString& displayName, std::int64_t maxPartBytes = kMaxPartBytes);

class PackageReader {
public:
    // Opens the ZIP package of the open file and reads its content types; failures name the file
    // (`displayName`).
    PackageReader(const std::shared_ptr<const InputFile>& file, const QString& displayName, std::int64_t maxPartBytes);
    // The same at `path`, opened for this reader alone.
    PackageReader(const QString& path, const QString& displayName, std::int64_t maxPartBytes);

    const QString& displayName() const { return displayName_; }
    const ContentTypes& contentTypes() const { return contentTypes_; }
    const ZipReader& zip() const { return *zip_; }

    // The entry holding a part (names in normal form, compared without regard to case); nullptr
    // when absent.
    const ZipEntry* entry(const QString& part) const { return zip_->find(part); }
    bool hasPart(const QString& part) const { return entry(part) != nullptr; }
    // The package's own spelling of a part name.
    QString canonical(const QString& part) const;
    QByteArray readBytes(const QString& part) const;
    // The same through ZipReader::readUnchecked.
    QByteArray readBytesUnchecked(const QString& part) const;
    // A fresh document of the part, for the caller to change.
    XmlDoc readXml(const QString& part) const;
    // The part's document for reading only; parsed once while it is in use.
    ConstXmlDoc document(const QString& part) const;

    // Relationships of a part (empty when it has none), targets in the package's spelling; parsed once.
    const Relationships& relationships(const QString& part) const;
    // Relationships parsed from a relationships document of `part`, targets in the package's spelling.
    Relationships parseRelationships(const pugi::xml_document& doc, const QString& part) const;
    // The position in relationships(part) of the relationship with that id; -1 when none.
    int relationshipPosition(const QString& part, const char* id) const;
    // UTF-8 id -> the position of the first relationship of the part with that id; built once, the
    // reference holds until the part's relationships are forgotten.
    using RelationshipIndex = std::unordered_map<std::string, int>;
    const RelationshipIndex& relationshipIndex(const QString& part) const;
    // Forgets the part's parsed relationships (parsed again when asked for); no reference to them
    // may be in use.
    void forgetRelationships(const QString& part) const;

private:
    const ZipEntry& requireEntry(const QString& part) const;  // fails naming a missing part
    QString displayName_;
    std::int64_t maxPartBytes_;
    std::unique_ptr<ZipReader> zip_;
    ContentTypes contentTypes_;
    mutable std::map<QString, Relationships> relationships_;  // a map: references to entries stay valid
    mutable std::map<QString, RelationshipIndex> relationshipPositions_;
    mutable RecentlyUsed<ConstXmlDoc> documents_;  // parsed, for reading
    // Unpacked, for fresh documents: a slide is read several times while its piece is made, and
    // each piece's deck reads the masters, layouts and themes again.
    mutable RecentlyUsed<QByteArray> xmlBytes_;
};

}  // namespace drennic::engine::opc
