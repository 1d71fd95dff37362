#include "engine/fill/XmlNames.h"

#include <cstring>

namespace drennic::engine::fill {
namespace {

constexpr const char* kDrawingUris[] = {
    "http://schemas.openxmlformats.org/drawingml/2006/main",
    "http://purl.oclc.org/ooxml/drawingml/main",
};
constexpr const char* kRelationshipUris[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};

template <size_t N>
bool IsOneOf(const char* value, const char* const (&uris)[N]) {
    for (const char* uri : uris)
        if (std::strcmp(value, uri) == 0) return true;
    return false;
}

// The prefix some ancestor-or-self binds to one of `uris`; `found` tells whether one does.
template <size_t N>
std::string PrefixInScope(pugi::xml_node node, const char* const (&uris)[N], bool& found) {
    for (pugi::xml_node n = node; n; n = n.parent()) {
        for (pugi::xml_attribute attribute : n.attributes()) {
            std::string_view name = attribute.name();
            if (name.rfind("xmlns:", 0) == 0 && IsOneOf(attribute.value(), uris)) {
                found = true;
                return std::string(name.substr(6));
            }
        }
    }
    found = false;
    return {};
}

// The namespace URI of the presentation part `node` lives in decides between transitional and
// strict names for a declaration that has to be added.
bool IsStrictDocument(pugi::xml_node node) {
    pugi::xml_node root = node.root().first_child();
    for (pugi::xml_attribute attribute : root.attributes())
        if (std::strstr(attribute.value(), "purl.oclc.org/ooxml")) return true;
    return false;
}

}  // namespace

std::string_view LocalName(pugi::xml_node node) {
    std::string_view name = node.name();
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsNamed(pugi::xml_node node, std::string_view localName) {
    return node.type() == pugi::node_element && LocalName(node) == localName;
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view localName) {
    for (pugi::xml_node child : parent.children())
        if (IsNamed(child, localName)) return child;
    return {};
}

pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, std::string_view localName) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        std::string_view name = attribute.name();
        size_t colon = name.find(':');
        std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
        if (local == localName && name.rfind("xmlns", 0) != 0) return attribute;
    }
    return {};
}

std::string DrawingPrefix(pugi::xml_node node) {
    bool found = false;
    std::string prefix = PrefixInScope(node, kDrawingUris, found);
    return found ? prefix : "a";
}

std::string RelationshipPrefix(pugi::xml_node node) {
    bool found = false;
    std::string prefix = PrefixInScope(node, kRelationshipUris, found);
    return found ? prefix : "r";
}

void DeclareDrawingNamespace(pugi::xml_node element) {
    bool found = false;
    PrefixInScope(element, kDrawingUris, found);
    if (!found)
        element.append_attribute("xmlns:a") = kDrawingUris[IsStrictDocument(element) ? 1 : 0];
}

void DeclareRelationshipNamespace(pugi::xml_node element) {
    bool found = false;
    PrefixInScope(element, kRelationshipUris, found);
    if (!found)
        element.append_attribute("xmlns:r") = kRelationshipUris[IsStrictDocument(element) ? 1 : 0];
}

std::string Qualified(const std::string& prefix, std::string_view localName) {
    return prefix.empty() ? std::string(localName) : prefix + ":" + std::string(localName);
}

namespace {
std::string_view PrefixOf(std::string_view name) {
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}
}  // namespace

void RebindPrefixes(pugi::xml_node subtree, const PrefixChange& change) {
    if (subtree.type() != pugi::node_element) return;
    if (PrefixOf(subtree.name()) == change.from)
        subtree.set_name(Qualified(change.to, LocalName(subtree)).c_str());
    for (pugi::xml_attribute attribute : subtree.attributes()) {
        std::string_view name = attribute.name();
        if (!change.relFrom.empty() && PrefixOf(name) == change.relFrom)
            attribute.set_name(Qualified(change.relTo, name.substr(change.relFrom.size() + 1)).c_str());
    }
    for (pugi::xml_node child : subtree.children()) RebindPrefixes(child, change);
}

}  // namespace drennic::engine::fill
