/*
 * Opens a presentation package and serves its parts, relationships and slide list. Opening rejects
 * unusable files with a Failure that says why, then reads content types, finds the main part
 * through the package's own relationships and lists the slides from it; each step relies on the
 * one before. Later reads go through the ZIP reader. Relationship lists are kept once parsed, and
 * shared documents sit in a cache with a byte budget, so even const calls change state.
 */
#include "engine/Package.h"

#include "core/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace drennic::engine {

namespace {

constexpr char kOleSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// An OLE compound file is either an encrypted package (its directory names an "EncryptedPackage"
// stream), a legacy binary presentation encrypted with CryptoAPI (an "EncryptedSummary" stream),
// or a legacy binary presentation.
void RejectCompoundFile(const QString& path, const QString& name) {
    // A file that cannot be opened, or is shorter than the signature, passes here and is left to
    // the ZIP reader.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Peeking leaves the position at the start, so the read below still covers the whole header.
    if (file.peek(8) != QByteArray(kOleSignature, 8)) return;
    // Directory names in a compound file are UTF-16LE, hence a zero after each letter. The length
    // is explicit because the zeros would end a plain C string: 16 letters make 32 bytes.
    static const QByteArray encryptedName = QByteArray::fromRawData(
        "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    // Directory sectors can sit anywhere; compound files of this kind are small, so read it whole
    // when it is of a size an encrypted presentation could have (and the first 64 MiB otherwise).
    static const QByteArray encryptedSummary = QByteArray::fromRawData(
        "E\0n\0c\0r\0y\0p\0t\0e\0d\0S\0u\0m\0m\0a\0r\0y\0", 32);
    const QByteArray bytes = file.read(std::int64_t(64) << 20);
    if (bytes.contains(encryptedName) || bytes.contains(encryptedSummary))
        throw Failure(QStringLiteral("The file \"%1\" is password-protected; remove the password and try again.")
                          .arg(name));
    throw Failure(QStringLiteral("The file \"%1\" is in a legacy binary format, not a presentation package.")
                      .arg(name));
}

// Runs before the ZIP reader so that the user learns the actual reason. The order matters: a
// folder or an empty file must be told apart before its content is examined.
void RejectUnreadable(const QString& path, const QString& name) {
    const QFileInfo info(path);
    if (!info.exists()) throw Failure(QStringLiteral("The file \"%1\" cannot be found.").arg(name));
    if (info.isDir()) throw Failure(QStringLiteral("\"%1\" is a folder, not a presentation.").arg(name));
    if (info.size() == 0) throw Failure(QStringLiteral("The file \"%1\" is empty.").arg(name));
    RejectCompoundFile(path, name);
}

bool IsPresentationMainType(const QString& type) {
    // The trailing dots matter: the bare "application/vnd.ms-powerpoint" of binary decks does not
    // match, while the macro-enabled package types do.
    return type.startsWith(QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.")) ||
           type.startsWith(QLatin1String("application/vnd.ms-powerpoint.")) ||
           type.contains(QLatin1String("presentationml"));
}

QString Extension(const QString& part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    const int dot = part.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name does not count: "a.b/c" has no extension. With neither slash nor dot
    // both positions are -1, which also gives an empty result.
    return dot > slash ? part.mid(dot + 1).toLower() : QString();
}

}  // namespace

// Only the last segment of the type URI is compared, because transitional and strict documents use
// different namespaces for the same relationship.
bool IsType(const Relationship& rel, const char* lastSegment) {
    const int slash = rel.type.lastIndexOf(QLatin1Char('/'));
    return QStringView(rel.type).mid(slash + 1) == QLatin1String(lastSegment);
}

// "ppt/presentation.xml" gives "ppt/_rels/presentation.xml.rels"; the empty name, which stands for
// the package itself, gives "_rels/.rels".
QString RelsPartName(const QString& part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Turns a relationship target into a part name without a leading slash. From
// "ppt/slides/slide1.xml", "../media/image1.png" starts with the segments ppt and slides, drops
// slides and yields "ppt/media/image1.png". A target with a leading slash starts from the package
// root instead.
QString ResolveTarget(const QString& sourcePart, const QString& target, const QString& file) {
    QString path = QUrl::fromPercentEncoding(target.toUtf8());
    const int cut = path.indexOf(QLatin1Char('#'));
    if (cut >= 0) path.truncate(cut);
    QStringList segments;
    if (!path.startsWith(QLatin1Char('/'))) {
        segments = sourcePart.split(QLatin1Char('/'));
        // Drops the source's file name, leaving its folder. An empty source splits into one empty
        // segment, so the package's own relationships resolve from the root.
        segments.removeLast();
    }
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".")) continue;
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty())
                throw Failure(QStringLiteral("The file \"%1\" is damaged: a relationship of \"%2\" points outside "
                                             "the package (\"%3\").")
                                  .arg(file, sourcePart.isEmpty() ? QStringLiteral("/") : sourcePart, target));
            segments.removeLast();
            continue;
        }
        segments << segment;
    }
    return segments.join(QLatin1Char('/'));
}

// The inverse of ResolveTarget for plain names: from "ppt/slides/slide1.xml" to
// "ppt/media/image1.png" one folder is shared, one is climbed, and the result is
// "../media/image1.png". The shared prefix stops short of the target's last segment, so the file
// name is always written out.
QString RelativeTarget(const QString& sourcePart, const QString& part) {
    QStringList from = sourcePart.split(QLatin1Char('/'));
    from.removeLast();
    const QStringList to = part.split(QLatin1Char('/'));
    int common = 0;
    while (common < from.size() && common < to.size() - 1 && from[common] == to[common]) ++common;
    QStringList out;
    for (int i = common; i < from.size(); ++i) out << QStringLiteral("..");
    for (int i = common; i < to.size(); ++i) out << to[i];
    return out.join(QLatin1Char('/'));
}

Relationships ParseRelationships(const pugi::xml_document& doc, const QString& sourcePart, const QString& file) {
    Relationships rels;
    for (pugi::xml_node node : RootElement(doc).children()) {
        if (!HasLocalName(node, "Relationship")) continue;
        Relationship rel;
        rel.id = QString::fromUtf8(node.attribute("Id").value());
        rel.type = QString::fromUtf8(node.attribute("Type").value());
        rel.target = QString::fromUtf8(node.attribute("Target").value());
        rel.external = QString::fromUtf8(node.attribute("TargetMode").value()) == QLatin1String("External");
        // An external target is a URL or file outside the package, so it keeps its text and its
        // part stays empty.
        if (!rel.external) rel.part = ResolveTarget(sourcePart, rel.target, file);
        rels.push_back(rel);
    }
    return rels;
}

// With duplicate ids the first relationship wins; relationshipPosition keeps to the same rule.
std::optional<Relationship> FindById(const Relationships& rels, const QString& id) {
    for (const Relationship& rel : rels)
        if (rel.id == id) return rel;
    return std::nullopt;
}

std::optional<Relationship> FindByType(const Relationships& rels, const char* lastSegment) {
    for (const Relationship& rel : rels)
        if (IsType(rel, lastSegment)) return rel;
    return std::nullopt;
}

ConstXmlDoc DocumentCache::find(const QString& part) {
    auto it = entries_.find(part);
    if (it == entries_.end()) return nullptr;
    // Each hit takes a new clock value, so no two entries tie when the oldest is sought.
    it->lastUse = ++clock_;
    return it->doc;
}

// `bytes` is what the document holds in memory.
void DocumentCache::insert(const QString& part, ConstXmlDoc doc, std::int64_t bytes) {
    // Refusing a document larger than the whole budget also guarantees that the loop below ends:
    // with the cache empty, the document fits.
    if (bytes > budget_ || entries_.contains(part)) return;
    while (held_ + bytes > budget_) evictLeastRecentlyUsed();
    entries_.insert(part, Entry{std::move(doc), bytes, ++clock_});
    held_ += bytes;
}

void DocumentCache::evictLeastRecentlyUsed() {
    // Needs at least one entry. insert calls it only while the held bytes are above zero, which
    // implies one.
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->lastUse < oldest->lastUse) oldest = it;
    held_ -= oldest->bytes;
    entries_.erase(oldest);
}

QString ContentTypes::typeOf(const QString& part) const {
    // The spelling as written is tried first, then the lower-case name, then the default for the
    // extension. A part that none of them covers gets an empty type.
    auto exact = overridesAsWritten.find(part);
    if (exact != overridesAsWritten.end()) return exact.value();
    const QString byName = overrides.value(part.toLower());
    return byName.isEmpty() ? defaults.value(Extension(part)) : byName;
}

std::shared_ptr<Package> Package::Open(const QString& path, std::int64_t maxPartBytes) {
    return std::shared_ptr<Package>(new Package(path, maxPartBytes));
}

Package::Package(const QString& path, std::int64_t maxPartBytes)
    : path_(path),
      displayName_(QFileInfo(path).fileName()),
      maxPartBytes_(maxPartBytes),
      documents_(kDocumentCacheBytes) {
    // From here on the order is fixed: the main part's type is checked against the content types,
    // and the slide list is read from the main part. A throw in any step means no Package exists.
    RejectUnreadable(path, displayName_);
    zip_ = std::make_unique<ZipReader>(path, displayName_);
    readContentTypes();
    findMainPart();
    readSlideList();
}

QByteArray Package::readBytes(const QString& part) const {
    const ZipEntry* entry = zip_->find(part);
    if (!entry)
        throw Failure(QStringLiteral("The file \"%1\" is damaged: the part \"%2\" is missing.").arg(displayName_, part));
    return zip_->read(*entry, maxPartBytes_);
}

// Parses afresh on each call and hands over a document the caller may change; document() is the
// shared, read-only way.
XmlDoc Package::readXml(const QString& part) const {
    return ParseXml(readBytes(part), displayName_, part);
}

// A parsed document holds a copy of its text and the nodes in pages of 32 KiB.
constexpr std::int64_t kDocumentOverheadBytes = 32 << 10;

ConstXmlDoc Package::document(const QString& part) const {
    if (ConstXmlDoc cached = documents_.find(part)) return cached;
    const QByteArray bytes = readBytes(part);
    ConstXmlDoc doc = ParseXml(bytes, displayName_, part);
    // A part of 100,000 bytes is charged 32,768 + 200,000 = 232,768 bytes against the budget.
    documents_.insert(part, doc, kDocumentOverheadBytes + 2 * bytes.size());
    return doc;
}

const Relationships& Package::relationships(const QString& part) const {
    auto it = relationships_.find(part);
    if (it != relationships_.end()) return it->second;
    Relationships rels;
    const QString relsPart = RelsPartName(part);
    // A part without a relationships part gets an empty list, which is remembered too.
    if (hasPart(relsPart)) rels = parseRelationships(*readXml(relsPart), part);
    return relationships_.emplace(part, std::move(rels)).first->second;
}

int Package::relationshipPosition(const QString& part, const char* id) const {
    auto it = relationshipPositions_.find(part);
    if (it == relationshipPositions_.end()) {
        std::unordered_map<std::string, int> positions;
        const Relationships& rels = relationships(part);
        // emplace ignores a repeated id, so the position is that of the first.
        for (std::size_t i = 0; i < rels.size(); ++i) positions.emplace(rels[i].id.toStdString(), int(i));
        it = relationshipPositions_.emplace(part, std::move(positions)).first;
    }
    auto found = it->second.find(id);
    return found == it->second.end() ? -1 : found->second;
}

// A part without a ZIP entry keeps the name it was given, so a dangling relationship parses and
// fails only when it is followed.
QString Package::canonical(const QString& part) const {
    const ZipEntry* entry = zip_->find(part);
    return entry ? entry->name : part;
}

Relationships Package::parseRelationships(const pugi::xml_document& doc, const QString& part) const {
    Relationships rels = ParseRelationships(doc, part, displayName_);
    for (Relationship& rel : rels)
        if (!rel.external) {
            // The name must be settled first, because the slide lookup uses it.
            rel.part = canonical(rel.part);
            rel.slide = slideIndexOf(rel.part);
        }
    return rels;
}

void Package::readContentTypes() {
    if (!hasPart(QStringLiteral("[Content_Types].xml")))
        throw Failure(QStringLiteral("The file \"%1\" is not a presentation: its package has no content types.")
                          .arg(displayName_));
    const XmlDoc doc = readXml(QStringLiteral("[Content_Types].xml"));
    for (pugi::xml_node node : RootElement(*doc).children()) {
        if (HasLocalName(node, "Default"))
            contentTypes_.defaults.insert(QString::fromUtf8(node.attribute("Extension").value()).toLower(),
                                          QString::fromUtf8(node.attribute("ContentType").value()));
        else if (HasLocalName(node, "Override")) {
            // Override names start with a slash and part names here do not:
            // "/ppt/presentation.xml" is stored as "ppt/presentation.xml".
            const QString part = QString::fromUtf8(node.attribute("PartName").value()).mid(1);
            const QString type = QString::fromUtf8(node.attribute("ContentType").value());
            contentTypes_.overrides.insert(part.toLower(), type);
            contentTypes_.overridesAsWritten.insert(part, type);
        }
    }
}

void Package::findMainPart() {
    // The empty name asks for the package's own relationships; if it has none, the failure below
    // reports it.
    const auto main = FindByType(relationships(QString()), "officeDocument");
    if (!main || main->external || !hasPart(main->part))
        throw Failure(QStringLiteral("The file \"%1\" is not a presentation: its package has no main part.")
                          .arg(displayName_));
    const QString type = contentTypes_.typeOf(main->part);
    if (!IsPresentationMainType(type))
        throw Failure(QStringLiteral("The file \"%1\" is not a presentation: it holds a document of type \"%2\".")
                          .arg(displayName_, type));
    mainPart_ = main->part;
}

void Package::readSlideList() {
    const XmlDoc doc = readXml(mainPart_);
    const auto prefixes = RelationshipPrefixes(*doc);
    const Relationships& rels = relationships(mainPart_);
    for (pugi::xml_node node : Child(RootElement(*doc), "sldIdLst").children()) {
        if (!HasLocalName(node, "sldId")) continue;
        SourceSlide slide;
        slide.id = node.attribute("id").as_uint();
        // A sldId element carries both a plain id and a relationship id, so the latter is found by
        // its namespace prefix.
        slide.relId = QString::fromUtf8(RelationshipAttribute(node, prefixes).value());
        const auto rel = FindById(rels, slide.relId);
        if (!rel || rel->external || !hasPart(rel->part))
            throw Failure(QStringLiteral("The file \"%1\" is damaged: the slide with id %2 has no slide part.")
                              .arg(displayName_)
                              .arg(slide.id));
        slide.part = rel->part;
        // Positions count from 0 in the order of the list: the third sldId gets index 2.
        slide.index = int(slides_.size());
        slides_.push_back(slide);
        slideIndexByName_.insert(slide.part.toLower(), slide.index);
        slideIndexByRelId_.emplace(slide.relId.toStdString(), slide.index);
    }
    // Relationships read before the slide list was known learn which of them target slides.
    for (auto& [part, rels] : relationships_)
        for (Relationship& rel : rels)
            if (!rel.external) rel.slide = slideIndexOf(rel.part);
}

// Gives -1 for an id that names no slide in the main part's list.
int Package::slideIndexOfRelId(const char* relId) const {
    auto it = slideIndexByRelId_.find(relId);
    return it == slideIndexByRelId_.end() ? -1 : it->second;
}

}  // namespace drennic::engine
