#pragma once

// Namespace-tolerant access to DrawingML and PresentationML elements: parts written by different
// producers bind the usual namespaces to different prefixes (or use the strict namespaces), so
// elements are matched by local name and new elements take the prefix the document already uses.

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace drennic::engine::fill {

std::string_view LocalName(pugi::xml_node node);
bool IsNamed(pugi::xml_node node, std::string_view localName);
pugi::xml_node Child(pugi::xml_node parent, std::string_view localName);
// The value of an attribute matched by local name (for r:embed and the like); empty when absent.
pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, std::string_view localName);

// The prefix bound to the DrawingML main namespace in scope at `node` ("a" when none is bound;
// DeclareDrawingNamespace then declares it).
std::string DrawingPrefix(pugi::xml_node node);
std::string RelationshipPrefix(pugi::xml_node node);
// Declares xmlns:<prefix> for DrawingML on `element` when nothing in scope binds it.
void DeclareDrawingNamespace(pugi::xml_node element);
void DeclareRelationshipNamespace(pugi::xml_node element);

// The qualified name `prefix:local` (just `local` for an empty prefix).
std::string Qualified(const std::string& prefix, std::string_view localName);
// Renames the prefixes of a subtree copied from another document: elements bound to `from` get
// `to`, attributes bound to `relFrom` get `relTo`; other namespaces are left as they are.
struct PrefixChange {
    std::string from, to, relFrom, relTo;
};
void RebindPrefixes(pugi::xml_node subtree, const PrefixChange& change);

}  // namespace drennic::engine::fill
