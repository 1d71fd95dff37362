#pragma once

// Relationships: reading a relationships part, resolving its targets to part names, new ids, and
// writing a relationships part.

#include "engine/opc/Xml.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace drennic::engine::opc {

// The package root's relationships belong to the part named "".
struct Relationship {
    QString id;
    QString type;
    QString target;  // as written
    bool external = false;
    QString part;                  // resolved part name (normal form) of an internal target
    bool climbsAboveRoot = false;  // the target used ".." above the root (resolved onto the root)
};
using Relationships = std::vector<Relationship>;

inline constexpr const char* kRelationshipsContentType = "application/vnd.openxmlformats-package.relationships+xml";

// Relationship types are compared by their last segment, so transitional and strict names match.
bool IsType(const Relationship& rel, const char* lastSegment);
// The relationships part of `part` ("ppt/slides/_rels/slide1.xml.rels"; "_rels/.rels" for the root).
QString RelsPartName(const QString& part);
Relationships ParseRelationships(const pugi::xml_document& doc, const QString& sourcePart);
// Copies, so a result never points into a temporary list.
std::optional<Relationship> FindById(const Relationships& rels, const QString& id);
std::optional<Relationship> FindByType(const Relationships& rels, const char* lastSegment);
// An id no relationship of `rels` has ("rId<n>").
QString NewRelationshipId(const Relationships& rels);

// A relationships part with no relationships yet, and adding one to it.
XmlDoc NewRelationshipsDocument();
void AppendRelationship(pugi::xml_node root, const Relationship& rel);
// The bytes of a relationships part holding `rels` in their order, with their ids, types and targets.
QByteArray RelationshipsPartBytes(const Relationships& rels);

}  // namespace drennic::engine::opc
