#pragma once

// An Open Packaging Conventions package opened read-only: its parts, content types and
// relationships. Parts are read when first needed; the file is never written.

#include "engine/Xml.h"
#include "engine/Zip.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace drennic::engine {

// Part names are entry names without a leading "/" ("ppt/slides/slide1.xml"); the package root's
// relationships belong to the part named "".
struct Relationship {
    QString id;
    QString type;
    QString target;      // as written
    bool external = false;
    QString part;        // resolved part name of an internal target
    int slide = -1;      // position of the source slide it targets in its package's slide list; -1 for others
};
using Relationships = std::vector<Relationship>;

// Relationship types are compared by their last segment, so transitional and strict names match.
bool IsType(const Relationship& rel, const char* lastSegment);
QString RelsPartName(const QString& part);
// Resolves a relationship target against its source part; throws when it leaves the package.
QString ResolveTarget(const QString& sourcePart, const QString& target, const QString& file);
// A target for `part` relative to the folder of `sourcePart`.
QString RelativeTarget(const QString& sourcePart, const QString& part);
Relationships ParseRelationships(const pugi::xml_document& doc, const QString& sourcePart, const QString& file);
// Copies, so a result never points into a temporary list.
std::optional<Relationship> FindById(const Relationships& rels, const QString& id);
std::optional<Relationship> FindByType(const Relationships& rels, const char* lastSegment);

inline constexpr std::int64_t kMaxPartBytes = std::int64_t(512) << 20;
inline constexpr std::int64_t kDocumentCacheBytes = std::int64_t(4) << 20;

struct ContentTypes {
    QHash<QString, QString> defaults;   // lower-case extension -> type
    QHash<QString, QString> overrides;  // lower-case part name -> type
    QHash<QString, QString> overridesAsWritten;  // part name as written -> type: the quick match
    QString typeOf(const QString& part) const;
    bool isOverride(const QString& part) const {
        return overridesAsWritten.contains(part) || overrides.contains(part.toLower());
    }
};

using ConstXmlDoc = std::shared_ptr<const pugi::xml_document>;

// Parsed source parts kept for reuse while recently used, up to a budget of memory: the parts
// every piece of a split reads (the presentation, its relationships, document properties) are parsed
// once per source, while memory stays bounded whatever the deck's size.
class DocumentCache {
public:
    explicit DocumentCache(std::int64_t budgetBytes) : budget_(budgetBytes) {}
    ConstXmlDoc find(const QString& part);
    void insert(const QString& part, ConstXmlDoc doc, std::int64_t bytes);

private:
    struct Entry {
        ConstXmlDoc doc;
        std::int64_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    void evictLeastRecentlyUsed();

    std::int64_t budget_;
    std::int64_t held_ = 0;
    std::uint64_t clock_ = 0;
    QHash<QString, Entry> entries_;
};

struct SourceSlide {
    QString part;
    std::uint32_t id = 0;
    QString relId;
    int index = -1;  // position in the source's slide list
};

class Package {
public:
    // Opens and checks the package: a clear Failure for anything that is not a readable presentation.
    // No part is unpacked to more than `maxPartBytes` (a ZIP bomb fails cleanly).
    static std::shared_ptr<Package> Open(const QString& path, std::int64_t maxPartBytes = kMaxPartBytes);

    const QString& filePath() const { return path_; }
    const QString& displayName() const { return displayName_; }
    const QString& mainPart() const { return mainPart_; }
    const ContentTypes& contentTypes() const { return contentTypes_; }
    const std::vector<SourceSlide>& slides() const { return slides_; }
    const ZipReader& zip() const { return *zip_; }

    bool hasPart(const QString& part) const { return zip_->find(part) != nullptr; }
    // The entry's own spelling of a part name (names compare case-insensitively).
    QString canonical(const QString& part) const;
    // Relationships parsed from a .rels document of `part`, targets in canonical spelling.
    Relationships parseRelationships(const pugi::xml_document& doc, const QString& part) const;
    QByteArray readBytes(const QString& part) const;
    // A fresh document of the part, for the caller to change.
    XmlDoc readXml(const QString& part) const;
    // The part's document for reading only; parsed once while it is in use.
    ConstXmlDoc document(const QString& part) const;
    // Whether the part is one of the source's slides (names compare case-insensitively).
    bool isSlide(const QString& part) const { return slideIndexOf(part) >= 0; }
    // The slide's position in the slide list; -1 when the part is not a slide.
    int slideIndexOf(const QString& part) const { return slideIndexByName_.value(part.toLower(), -1); }
    // The position of the slide that presentation.xml lists under that relationship id; -1 for none.
    int slideIndexOfRelId(const char* relId) const;
    // Relationships of a part (empty when it has none); parsed once.
    const Relationships& relationships(const QString& part) const;
    // The position in relationships(part) of the relationship with that id; -1 when none.
    int relationshipPosition(const QString& part, const char* id) const;

private:
    Package(const QString& path, std::int64_t maxPartBytes);
    void readContentTypes();
    void findMainPart();
    void readSlideList();

    QString path_;
    QString displayName_;
    std::int64_t maxPartBytes_;
    std::unique_ptr<ZipReader> zip_;
    ContentTypes contentTypes_;
    QString mainPart_;
    std::vector<SourceSlide> slides_;
    QHash<QString, int> slideIndexByName_;                 // lower-case part name -> position
    std::unordered_map<std::string, int> slideIndexByRelId_;  // UTF-8 relationship id -> position
    mutable std::map<QString, Relationships> relationships_;  // a map: references to entries stay valid
    mutable std::map<QString, std::unordered_map<std::string, int>> relationshipPositions_;  // by UTF-8 id
    mutable DocumentCache documents_;
};

}  // namespace drennic::engine
