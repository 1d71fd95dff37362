#pragma once

// XML as the engine reads and writes package parts, for every layer of the engine: parsed keeping
// every character that matters (whitespace text, declaration, comments), written back without
// reformatting. Elements and attributes are matched by local name and new ones take the prefix
// the document already uses, since producers choose their own prefixes (or the strict namespaces).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstring>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace drennic::engine::opc {

using XmlDoc = std::shared_ptr<pugi::xml_document>;
using ConstXmlDoc = std::shared_ptr<const pugi::xml_document>;

// Parses bytes; throws Failure naming `file` and `part` when they are not well-formed XML.
XmlDoc ParseXml(const QByteArray& bytes, const QString& file, const QString& part);
QByteArray FormatXml(const pugi::xml_document& doc);
XmlDoc CopyXml(const pugi::xml_document& doc);
// A copy without the elements `leaveOut` picks (and what they hold): cheaper than copying all and
// removing when most of a long list goes, as when a piece keeps a few of a deck's slides.
XmlDoc CopyXmlWithout(const pugi::xml_document& doc, const std::function<bool(pugi::xml_node)>& leaveOut);
// A new document holding only the declaration (version 1.0, UTF-8, standalone).
XmlDoc NewXmlDocument();

// The name without its prefix.
const char* LocalName(const char* name);
std::string_view LocalName(pugi::xml_node node);
// An element with that local name.
bool IsNamed(pugi::xml_node node, std::string_view localName);
// The first child element with that local name.
pugi::xml_node Child(pugi::xml_node parent, std::string_view localName);
// Follows a path of local names ("cSld/bg").
pugi::xml_node ChildPath(pugi::xml_node node, const QString& path);
pugi::xml_node RootElement(const pugi::xml_document& doc);
bool HasElementChildren(pugi::xml_node node);
// An attribute matched by local name (never an xmlns declaration); empty when absent.
pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, std::string_view localName);

// Removes the child elements `leaveOut` picks.
void RemoveChildren(pugi::xml_node parent, const std::function<bool(pugi::xml_node)>& leaveOut);
// Replaces an element by a new, empty one of `localName` with the old one's prefix.
pugi::xml_node ReplaceWith(pugi::xml_node old, const char* localName);

// Prefixes the document binds to the relationships namespace (transitional and strict); looked up
// by string_view, so asking about an attribute's prefix allocates nothing.
using Prefixes = std::set<std::string, std::less<>>;
Prefixes RelationshipPrefixes(const pugi::xml_document& doc);
// Whether the attribute's name is "prefix:local" with one of `prefixes` (never an xmlns declaration).
inline bool HasPrefixIn(const char* name, const Prefixes& prefixes, const char** local = nullptr) {
    const char* colon = std::strchr(name, ':');
    if (!colon || std::strncmp(name, "xmlns", 5) == 0) return false;
    if (!prefixes.count(std::string_view(name, std::size_t(colon - name)))) return false;
    if (local) *local = colon + 1;
    return true;
}
// The attribute, in the relationships namespace, with that local name ("id", "embed", ...).
pugi::xml_attribute RelationshipAttribute(pugi::xml_node node, const Prefixes& prefixes, const char* local = "id");
// Calls f(node, attribute) for every attribute in the relationships namespace in the document.
template <class F>
void ForEachRelationshipAttribute(const pugi::xml_document& doc, const Prefixes& prefixes, F f) {
    struct Walker : pugi::xml_tree_walker {
        const Prefixes& prefixes;
        F& f;
        Walker(const Prefixes& p, F& fn) : prefixes(p), f(fn) {}
        bool for_each(pugi::xml_node& node) override {
            for (pugi::xml_attribute a : node.attributes())
                if (HasPrefixIn(a.name(), prefixes)) f(node, a);
            return true;
        }
    } walker(prefixes, f);
    const_cast<pugi::xml_document&>(doc).traverse(walker);
}

// The prefix bound in scope at `node` to the DrawingML main namespace ("a" when none is bound;
// DeclareDrawingNamespace then declares it), and to the relationships namespace ("r").
std::string DrawingPrefix(pugi::xml_node node);
std::string RelationshipPrefix(pugi::xml_node node);
// Declares xmlns:a (xmlns:r) on `element` when nothing in scope binds the namespace.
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

}  // namespace drennic::engine::opc
