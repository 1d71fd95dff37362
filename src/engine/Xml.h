#pragma once

// XML as the engine reads and writes package parts: parsed keeping every character that matters
// (whitespace text, declaration, comments), written back without reformatting. Element and
// attribute names are matched by local name, since producers choose their own prefixes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace drennic::engine {

using XmlDoc = std::shared_ptr<pugi::xml_document>;

// Parses bytes; throws Failure naming `file` and `part` when they are not well-formed XML.
XmlDoc ParseXml(const QByteArray& bytes, const QString& file, const QString& part);
QByteArray FormatXml(const pugi::xml_document& doc);
XmlDoc CopyXml(const pugi::xml_document& doc);
// A copy without the elements `leaveOut` picks (and what they hold): cheaper than copying all and
// removing when most of a long list goes, as when a piece keeps a few of a deck's slides.
XmlDoc CopyXmlWithout(const pugi::xml_document& doc, const std::function<bool(pugi::xml_node)>& leaveOut);

// The name without its prefix.
const char* LocalName(const char* name);
bool HasLocalName(pugi::xml_node node, const char* local);
// The first child element with that local name.
pugi::xml_node Child(pugi::xml_node node, const char* local);
// Follows a path of local names ("cSld/bg").
pugi::xml_node ChildPath(pugi::xml_node node, const QString& path);
pugi::xml_node RootElement(const pugi::xml_document& doc);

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
// Calls f(attribute) for every attribute in the relationships namespace in the document.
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

}  // namespace drennic::engine
