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

// Prefixes the document binds to the relationships namespace (transitional and strict).
std::set<std::string> RelationshipPrefixes(const pugi::xml_document& doc);
// The attribute, in the relationships namespace, with that local name ("id", "embed", ...).
pugi::xml_attribute RelationshipAttribute(pugi::xml_node node, const std::set<std::string>& prefixes,
                                          const char* local = "id");
// Calls f(attribute) for every attribute in the relationships namespace in the document.
template <class F>
void ForEachRelationshipAttribute(const pugi::xml_document& doc, const std::set<std::string>& prefixes, F f) {
    struct Walker : pugi::xml_tree_walker {
        const std::set<std::string>& prefixes;
        F& f;
        Walker(const std::set<std::string>& p, F& fn) : prefixes(p), f(fn) {}
        bool for_each(pugi::xml_node& node) override {
            for (pugi::xml_attribute a : node.attributes()) {
                const char* colon = std::strchr(a.name(), ':');
                if (colon && prefixes.count(std::string(a.name(), colon)) && std::strncmp(a.name(), "xmlns", 5) != 0)
                    f(node, a);
            }
            return true;
        }
    } walker(prefixes, f);
    const_cast<pugi::xml_document&>(doc).traverse(walker);
}

}  // namespace drennic::engine
