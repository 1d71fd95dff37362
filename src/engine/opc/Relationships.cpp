/*
 * Converts between relationships XML and lists of Relationship, and finds, names and numbers
 * entries in those lists. Parsing resolves each internal target against the source part; writing
 * uses only the id, type, target and external flag. Types are compared by the segment after their
 * last slash, so the same kind matches whatever namespace stands before it.
 */
#include "engine/opc/Relationships.h"

#include "engine/opc/PartName.h"

#include <cstddef>
#include <iterator>

namespace drennic::engine::opc {

namespace {
constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";

// Transitional indexes the table by enum value, so a row out of place would silently give another
// type's name; this stops the build instead.
constexpr bool RowsInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kRelationshipTypes); ++i)
        if (kRelationshipTypes[i].type != RelationshipType(i)) return false;
    return true;
}
static_assert(RowsInEnumOrder(), "kRelationshipTypes lists the types in the enum's order");

std::string_view Transitional(RelationshipType type) { return kRelationshipTypes[std::size_t(type)].transitional; }

QLatin1String LastSegment(RelationshipType type) {
    const std::string_view name = Transitional(type);
    // Without a slash, rfind gives npos, which plus one is 0, so the whole name is taken. The
    // result is a view into the constant table, not a copy.
    const std::string_view segment = name.substr(name.rfind('/') + 1);
    return QLatin1String(segment.data(), qsizetype(segment.size()));
}
}  // namespace

QString TypeName(RelationshipType type) {
    const std::string_view name = Transitional(type);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString TypeNameLike(const std::optional<Relationship>& sample, RelationshipType type) {
    if (!sample) return TypeName(type);
    // Keeps the sample's namespace so that a new relationship matches its neighbours: a sample
    // "a/b/image" asked for the slide type gives "a/b/slide". A sample without a slash gives the
    // bare segment.
    return sample->type.left(sample->type.lastIndexOf(QLatin1Char('/')) + 1) + LastSegment(type);
}

bool IsType(const Relationship& rel, RelationshipType type) {
    const qsizetype slash = rel.type.lastIndexOf(QLatin1Char('/'));
    // Compares with regard to case; a type without a slash is compared whole.
    return QStringView(rel.type).mid(slash + 1) == LastSegment(type);
}

// Built in place: every look-up of a part's relationships (each step reading a slide's layout or
// master) asks for it.
QString RelsPartName(const QString& part) {
    // "ppt/slides/slide1.xml" becomes "ppt/slides/_rels/slide1.xml.rels". For the package root,
    // "", slash is -1 and the result is "_rels/.rels".
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QStringView view(part);
    QString rels;
    // The 11 extra characters are "_rels/" (6) and ".rels" (5), so the appends need no second
    // allocation.
    rels.reserve(part.size() + 11);
    rels.append(view.left(slash + 1)).append(QLatin1String("_rels/")).append(view.mid(slash + 1));
    return rels.append(QLatin1String(".rels"));
}

Relationships ParseRelationships(const pugi::xml_document& doc, const QString& sourcePart) {
    Relationships rels;
    for (pugi::xml_node node : RootElement(doc).children()) {
        if (!IsNamed(node, "Relationship")) continue;
        Relationship rel;
        // pugixml gives an empty string for a missing attribute, so an incomplete element still
        // yields an entry and positions follow the document.
        rel.id = QString::fromUtf8(node.attribute("Id").value());
        rel.type = QString::fromUtf8(node.attribute("Type").value());
        rel.target = QString::fromUtf8(node.attribute("Target").value());
        // Just the exact word "External" counts; a missing or different mode means a target inside
        // the package.
        rel.external = QString::fromUtf8(node.attribute("TargetMode").value()) == QLatin1String("External");
        if (!rel.external) {
            rel.part = ResolvePartName(sourcePart, rel.target);
            // The plain text test comes first and spares ordinary targets a second resolution.
            rel.climbsAboveRoot = rel.target.contains(QLatin1String("..")) && ClimbsAboveRoot(sourcePart, rel.target);
        }
        rels.push_back(rel);
    }
    return rels;
}

// Returns a copy of the first match, which stays valid when the list changes.
std::optional<Relationship> FindById(const Relationships& rels, const QString& id) {
    for (const Relationship& rel : rels)
        if (rel.id == id) return rel;
    return std::nullopt;
}

std::optional<Relationship> FindByType(const Relationships& rels, RelationshipType type) {
    for (const Relationship& rel : rels)
        if (IsType(rel, type)) return rel;
    return std::nullopt;
}

QString NewRelationshipId(const Relationships& rels) {
    // Starting past the count usually hits a free number at once. With rId1 and rId3 the count is
    // 2, rId3 is taken, and rId4 is returned. The id is not reserved: add the relationship before
    // asking again, or the same id comes back.
    for (int n = int(rels.size()) + 1;; ++n) {
        QString id = QStringLiteral("rId%1").arg(n);
        if (!FindById(rels, id)) return id;
    }
}

XmlDoc NewRelationshipsDocument() {
    XmlDoc doc = NewXmlDocument();
    doc->append_child("Relationships").append_attribute("xmlns") = kRelationshipsNamespace;
    return doc;
}

// Writes target as it stands and ignores part, so a caller that redirects a relationship must set
// target. The root must be the Relationships element.
void AppendRelationship(pugi::xml_node root, const Relationship& rel) {
    pugi::xml_node node = root.append_child("Relationship");
    node.append_attribute("Id") = rel.id.toUtf8().constData();
    node.append_attribute("Type") = rel.type.toUtf8().constData();
    node.append_attribute("Target") = rel.target.toUtf8().constData();
    // Internal relationships omit the mode, which ParseRelationships reads back as internal.
    if (rel.external) node.append_attribute("TargetMode") = "External";
}

QByteArray RelationshipsPartBytes(const Relationships& rels) {
    XmlDoc doc = NewXmlDocument();
    // The line break is a text node of the document, appended before the root element so that it
    // precedes it in the output.
    doc->append_child(pugi::node_pcdata).set_value("\r\n");
    pugi::xml_node root = doc->append_child("Relationships");
    root.append_attribute("xmlns") = kRelationshipsNamespace;
    for (const Relationship& rel : rels) AppendRelationship(root, rel);
    return FormatXml(*doc);
}

}  // namespace drennic::engine::opc
