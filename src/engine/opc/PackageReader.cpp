/*
 * Turns part names into bytes, parsed XML and relationships of an opened ZIP package. A request
 * looks up the entry, unpacks it within the size bound, then parses it. Results are kept in two
 * budgeted caches and two maps that the const methods fill, so even look-ups change shared state.
 * The constructor must read the content types before the reader is usable, and forgetRelationships
 * is the one method that drops kept relationships.
 */
#include "engine/opc/PackageReader.h"

#include "core/Failure.h"
#include "core/InputFile.h"

namespace drennic::engine::opc {

void CheckEntries(const ZipReader& zip, const QString& displayName, std::int64_t maxPartBytes) {
    for (const ZipEntry& entry : zip.entries()) {
        if (entry.name.endsWith(u'/')) continue;  // a folder
        // Reading is itself the check of an entry, so entries that are not XML are unpacked too
        // and their bytes dropped.
        const QByteArray bytes = zip.read(entry, maxPartBytes);
        if (entry.name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
            entry.name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive))
            ParseXml(bytes, displayName, entry.part);
    }
}


PackageReader::PackageReader(const QString& path, const QString& displayName, std::int64_t maxPartBytes)
    : PackageReader(InputFile::Open(path), displayName, maxPartBytes) {}

PackageReader::PackageReader(const std::shared_ptr<const InputFile>& file, const QString& displayName,
                             std::int64_t maxPartBytes)
    : displayName_(displayName),
      maxPartBytes_(maxPartBytes),
      zip_(std::make_unique<ZipReader>(file, displayName)),
      documents_(kDocumentCacheBytes),
      xmlBytes_(kXmlBytesCacheBytes) {
    // The content types are read in the body, not the initializer list: readXml uses xmlBytes_,
    // which is declared after contentTypes_ and would not exist yet.
    const QString types = QString::fromLatin1(kContentTypesPart);
    // Asked first so that a ZIP without this part fails as NotPresentation; readXml alone would
    // report a damaged file with PartMissing.
    if (!hasPart(types))
        throw Failure(FailureKind::NotPresentation,
                      QStringLiteral("The file \"%1\" is not a presentation: its package has no content types.")
                          .arg(displayName_),
                      displayName_);
    contentTypes_ = ContentTypes::Read(*readXml(types));
}

// An absent part gives back the name unchanged, so a relationship to a missing part can still be
// listed and fails only when the part is read.
QString PackageReader::canonical(const QString& part) const {
    const ZipEntry* found = entry(part);
    return found ? found->part : part;
}

const ZipEntry& PackageReader::requireEntry(const QString& part) const {
    const ZipEntry* found = entry(part);
    if (!found)
        throw Failure(FailureKind::PartMissing,
                      QStringLiteral("The file \"%1\" is damaged: the part \"%2\" is missing.").arg(displayName_, part),
                      displayName_, part);
    return *found;
}

QByteArray PackageReader::readBytes(const QString& part) const { return zip_->read(requireEntry(part), maxPartBytes_); }

QByteArray PackageReader::readBytesUnchecked(const QString& part) const {
    return zip_->readUnchecked(requireEntry(part), maxPartBytes_);
}

XmlDoc PackageReader::readXml(const QString& part) const {
    // The cache keeps bytes, not the document, because the caller may change what it gets; each
    // call parses anew. The pointer is used at once, since a later insertion may evict its entry.
    if (const QByteArray* kept = xmlBytes_.find(part)) return ParseXml(*kept, displayName_, part);
    const QByteArray bytes = readBytes(part);
    XmlDoc doc = ParseXml(bytes, displayName_, part);
    // Kept only after parsing, so bytes that ParseXml rejects do not enter the cache.
    xmlBytes_.insert(part, bytes, bytes.size());
    return doc;
}

// A parsed document holds a copy of its text and the nodes in pages of 32 KiB.
constexpr std::int64_t kDocumentOverheadBytes = 32 << 10;

ConstXmlDoc PackageReader::document(const QString& part) const {
    if (const ConstXmlDoc* cached = documents_.find(part)) return *cached;
    const QByteArray bytes = readBytes(part);
    ConstXmlDoc doc = ParseXml(bytes, displayName_, part);
    // The cost is an estimate of 32 KiB plus twice the unpacked size: a 100 KiB part counts as 232
    // KiB, so 17 such parts fit the 4 MiB budget. A part above 2032 KiB exceeds the budget alone
    // and is parsed on each call.
    documents_.insert(part, doc, kDocumentOverheadBytes + 2 * bytes.size());
    return doc;
}

const Relationships& PackageReader::relationships(const QString& part) const {
    auto it = relationships_.find(part);
    if (it != relationships_.end()) return it->second;
    Relationships rels;
    const QString relsPart = RelsPartName(part);
    // A part without a relationships part gets an empty list, which is kept as well, so the
    // absence is looked up once.
    if (hasPart(relsPart)) rels = parseRelationships(*readXml(relsPart), part);
    return relationships_.emplace(part, std::move(rels)).first->second;
}

Relationships PackageReader::parseRelationships(const pugi::xml_document& doc, const QString& part) const {
    Relationships rels = ParseRelationships(doc, part);
    // External targets name nothing in the package and keep an empty part. The others take the
    // entry's spelling, because the maps and caches here compare names by exact case.
    for (Relationship& rel : rels)
        if (!rel.external) rel.part = canonical(rel.part);
    return rels;
}

// The id must not be null, as the look-up builds a std::string from it.
int PackageReader::relationshipPosition(const QString& part, const char* id) const {
    const RelationshipIndex& index = relationshipIndex(part);
    auto found = index.find(id);
    return found == index.end() ? -1 : found->second;
}

const PackageReader::RelationshipIndex& PackageReader::relationshipIndex(const QString& part) const {
    auto it = relationshipPositions_.find(part);
    if (it == relationshipPositions_.end()) {
        RelationshipIndex positions;
        const Relationships& rels = relationships(part);
        // emplace leaves an existing key alone, so with ids rId1, rId2, rId1 the key rId1 stays at
        // position 0, matching FindById.
        for (std::size_t i = 0; i < rels.size(); ++i) positions.emplace(rels[i].id.toStdString(), int(i));
        it = relationshipPositions_.emplace(part, std::move(positions)).first;
    }
    return it->second;
}

// Both maps are cleared together because the positions index into the list; a kept index could
// point at the wrong relationship once the list is parsed again.
void PackageReader::forgetRelationships(const QString& part) const {
    relationships_.erase(part);
    relationshipPositions_.erase(part);
}

}  // namespace drennic::engine::opc
