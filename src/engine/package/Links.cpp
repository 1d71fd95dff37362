#include "engine/package/Links.h"

#include "engine/package/LinkRewrites.h"
#include "engine/opc/PackageWriter.h"
#include "engine/opc/PartName.h"

#include <QDir>
#include <QFileInfo>
#include <set>

namespace drennic::engine::package {

namespace {

// Where a source slide is: the piece's file and the slide's 1-based position in it.
struct SlideHome {
    const SavedPiece* piece = nullptr;
    int index = 0;
};

// Later pieces win: a slide saved twice is found in the last file it went to.
std::map<int, SlideHome> SlideHomes(const std::vector<SavedPiece>& pieces) {
    std::map<int, SlideHome> homes;
    for (const SavedPiece& piece : pieces)
        for (std::size_t i = 0; i < piece.positions.size(); ++i) homes[piece.positions[i]] = {&piece, int(i) + 1};
    return homes;
}

// A target relative to the piece's folder, encoded as a URI, so the pieces keep working wherever
// their folder is moved.
QString RelativeFileTarget(const SavedPiece& from, const SavedPiece& to) {
    return PartNameToUri(QDir(QFileInfo(from.path).absolutePath()).relativeFilePath(to.path));
}

// One part's links to other pieces, and the relationships they use (one per target file).
class PartRelinker {
public:
    PartRelinker(const PackageReader& piece, const QString& part)
        : part_(part), doc_(piece.readXml(part)), rels_(piece.relationships(part)) {}

    void link(int position, const QString& target, const QString& action) {
        auto known = relIdByTarget_.find(target);
        if (known == relIdByTarget_.end()) {
            Relationship rel;
            rel.id = NewRelationshipId(rels_);
            rel.type = TypeName(RelationshipType::Hyperlink);
            rel.target = target;
            rel.external = true;
            rels_.push_back(rel);
            known = relIdByTarget_.emplace(target, rel.id).first;
        }
        links_.push_back({position, known->second, action});
    }

    bool changed() const { return !links_.empty(); }
    QByteArray partBytes() {
        LinkToPresentations(*doc_, links_);
        return FormatXml(*doc_);
    }
    QByteArray relationshipsBytes() const { return RelationshipsPartBytes(rels_); }

private:
    QString part_;
    XmlDoc doc_;
    Relationships rels_;
    std::map<QString, QString> relIdByTarget_;
    std::vector<PresentationLink> links_;
};

// Writes the piece again, beside itself, with the changed parts' new bytes; every other part is
// copied raw. A part the piece did not have takes the time of the deck it came from (`deck`), as
// when the piece was written. Returns the new file, to be moved into place once the reader is closed.
std::unique_ptr<TemporaryBeside> WritePieceWith(const PackageReader& reader, const QString& path,
                                                const std::map<QString, QByteArray>& changed,
                                                const PackageReader& deck) {
    PackageWriter writer(reader);
    writer.setNewPartTime(deck.zip().fileModified());
    for (const ZipEntry& entry : reader.zip().entries()) {
        if (entry.part == QLatin1String(kContentTypesPart)) continue;
        PartToWrite out;
        out.name = entry.part;
        out.contentType = reader.contentTypes().typeOf(entry.part);
        out.override = reader.contentTypes().isOverride(entry.part);
        out.order = entry.index;
        auto replaced = changed.find(entry.part);
        if (replaced != changed.end()) {
            out.bytes = replaced->second;
            out.rewrittenFrom = &entry;
        } else {
            out.copiedFrom = &entry;
        }
        writer.add(std::move(out));
    }
    for (const auto& [part, bytes] : changed)
        if (!reader.hasPart(part)) {  // a relationships part the piece did not have
            PartToWrite out;
            out.name = part;
            out.contentType = QString::fromLatin1(kRelationshipsContentType);
            out.bytes = bytes;
            writer.add(std::move(out));
        }
    return writer.writeBeside(path);
}

QString TitleOf(const Document& source, int sourceSlide, std::map<int, QString>& titles) {
    auto known = titles.find(sourceSlide);
    if (known != titles.end()) return known->second;
    const QString title = SlideTitle(*source.document(source.slides()[std::size_t(sourceSlide)].part));
    return titles[sourceSlide] = title;
}

std::unique_ptr<TemporaryBeside> RelinkedCopy(const SavedPiece& piece, const std::vector<const InertJump*>& jumps,
                                              const Document& source, const std::map<int, SlideHome>& homes,
                                              std::map<int, QString>& titles);

void RelinkPiece(const SavedPiece& piece, const Document& source, const std::map<int, SlideHome>& homes,
                 std::map<int, QString>& titles) {
    std::vector<const InertJump*> jumps;
    for (const InertJump& jump : piece.inertJumps) {
        auto home = homes.find(jump.sourceSlide);
        if (home != homes.end() && home->second.piece != &piece) jumps.push_back(&jump);
    }
    if (jumps.empty()) return;
    MoveIntoPlace(RelinkedCopy(piece, jumps, source, homes, titles));
}

// The piece with its jumps to other pieces made links to their files, as a new file beside it.
std::unique_ptr<TemporaryBeside> RelinkedCopy(const SavedPiece& piece, const std::vector<const InertJump*>& jumps,
                                              const Document& source, const std::map<int, SlideHome>& homes,
                                              std::map<int, QString>& titles) {
    const PackageReader reader(piece.path, QFileInfo(piece.path).fileName(), kMaxPartBytes);
    std::map<QString, PartRelinker> parts;
    for (const InertJump* jump : jumps) {
        const SlideHome& home = homes.at(jump->sourceSlide);
        auto part = parts.find(jump->part);
        if (part == parts.end()) part = parts.emplace(jump->part, PartRelinker(reader, jump->part)).first;
        part->second.link(jump->position, RelativeFileTarget(piece, *home.piece),
                          PresentationLinkAction(home.index, TitleOf(source, jump->sourceSlide, titles)));
    }
    std::map<QString, QByteArray> changed;
    for (auto& [name, relinker] : parts) {
        changed[name] = relinker.partBytes();
        changed[RelsPartName(name)] = relinker.relationshipsBytes();
    }
    return WritePieceWith(reader, piece.path, changed, source);
}

}  // namespace

void LinkPieces(const CompletePieces& complete) {
    std::vector<SavedPiece> pieces = complete.pieces;
    std::erase_if(pieces, [](const SavedPiece& piece) { return !piece.unchangedSinceSaved(); });
    const std::map<int, SlideHome> homes = SlideHomes(pieces);
    std::map<int, QString> titles;
    for (const SavedPiece& piece : pieces) RelinkPiece(piece, complete.sourceAs<Document>(), homes, titles);
}

}  // namespace drennic::engine::package
