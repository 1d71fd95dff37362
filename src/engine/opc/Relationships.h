#pragma once

// Relationships: reading a relationships part, resolving its targets to part names, new ids, and
// writing a relationships part.

#include "engine/opc/Xml.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>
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

// The relationship types the engine looks for or writes.
enum class RelationshipType {
    OfficeDocument,
    ExtendedProperties,
    Thumbnail,
    PresentationProperties,
    Slide,
    SlideLayout,
    SlideMaster,
    NotesSlide,
    NotesMaster,
    HandoutMaster,
    Theme,
    Image,
    Hyperlink,
    VbaProject,
    VbaProjectSignature,
};

// A type's names: transitional (written) and strict. A relationship is of a type when its type's last
// segment is that of the transitional name, whatever comes before, so a strict name matches too
// wherever strict kept the segment (all here but extendedProperties). Rows in the enum's order.
struct RelationshipTypeNames {
    RelationshipType type;
    std::string_view transitional;
    std::string_view strict;
};
inline constexpr RelationshipTypeNames kRelationshipTypes[] = {
    {RelationshipType::OfficeDocument,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"},
    {RelationshipType::ExtendedProperties,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/extendedProperties"},
    {RelationshipType::Thumbnail, "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/metadata/thumbnail"},
    {RelationshipType::PresentationProperties,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/presProps",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/presProps"},
    {RelationshipType::Slide, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/slide"},
    {RelationshipType::SlideLayout, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/slideLayout"},
    {RelationshipType::SlideMaster, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/slideMaster"},
    {RelationshipType::NotesSlide, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/notesSlide"},
    {RelationshipType::NotesMaster, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/notesMaster"},
    {RelationshipType::HandoutMaster,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/handoutMaster",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/handoutMaster"},
    {RelationshipType::Theme, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/theme"},
    {RelationshipType::Image, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/image"},
    {RelationshipType::Hyperlink, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/hyperlink"},
    // Office's own types have one name only.
    {RelationshipType::VbaProject, "http://schemas.microsoft.com/office/2006/relationships/vbaProject",
     "http://schemas.microsoft.com/office/2006/relationships/vbaProject"},
    {RelationshipType::VbaProjectSignature,
     "http://schemas.microsoft.com/office/2006/relationships/vbaProjectSignature",
     "http://schemas.microsoft.com/office/2006/relationships/vbaProjectSignature"},
};

// The transitional name of `type`, as the engine writes it.
QString TypeName(RelationshipType type);
// `type` named in the vocabulary of `sample`'s type (its name up to the last "/"), so a new
// relationship matches the ones beside it; the transitional name without a sample.
QString TypeNameLike(const std::optional<Relationship>& sample, RelationshipType type);
bool IsType(const Relationship& rel, RelationshipType type);
// The relationships part of `part` ("ppt/slides/_rels/slide1.xml.rels"; "_rels/.rels" for the root).
QString RelsPartName(const QString& part);
Relationships ParseRelationships(const pugi::xml_document& doc, const QString& sourcePart);
// Copies, so a result never points into a temporary list.
std::optional<Relationship> FindById(const Relationships& rels, const QString& id);
std::optional<Relationship> FindByType(const Relationships& rels, RelationshipType type);
// An id no relationship of `rels` has ("rId<n>").
QString NewRelationshipId(const Relationships& rels);

// A relationships part with no relationships yet, and adding one to it.
XmlDoc NewRelationshipsDocument();
void AppendRelationship(pugi::xml_node root, const Relationship& rel);
// The bytes of a relationships part holding `rels` in their order, with their ids, types and targets.
QByteArray RelationshipsPartBytes(const Relationships& rels);

}  // namespace drennic::engine::opc
