/*
 * Parses package parts into pugixml trees, copies and edits those trees, and writes them back with
 * their text and layout kept. A part enters through ParseXml, is searched by local name and
 * changed in place or copied, and leaves through FormatXml as UTF-8. Lookups return an empty
 * pugixml handle when nothing matches, and such a handle can be passed on to the next lookup. Code
 * that adds elements asks for the prefix in scope and then declares the namespace on an element
 * already attached to its tree, because both steps search upwards through the parents.
 */
#include "engine/opc/Xml.h"

#include "core/Failure.h"

namespace drennic::engine::opc {

namespace {
// Keeps whitespace-only text (it is content in <a:t> runs), the declaration, comments and
// processing instructions, so a part written back differs only where it was changed.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration |
                                 pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;
// Raw format adds no indentation or line breaks. The second flag only stops pugixml from adding a
// default declaration; a declaration node present in the tree is still written.
constexpr unsigned kFormatFlags = pugi::format_raw | pugi::format_no_declaration;

// DeclareUnbound picks from this array and the next by position, so the transitional name must
// stay at index 0 and the strict one at index 1.
constexpr const char* kDrawingNamespaces[] = {
    "http://schemas.openxmlformats.org/drawingml/2006/main",
    "http://purl.oclc.org/ooxml/drawingml/main",
};
constexpr const char* kRelationshipNamespaces[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};

// pugixml may hand over its output in several chunks, so each call appends to what is already
// there.
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};
// The parser drops whitespace outside the root element; the line break most producers write after
// the declaration is put back so a rewritten part differs from its source only where it changed.
void KeepLineBreakAfterDeclaration(pugi::xml_document& doc, const QByteArray& bytes) {
    const pugi::xml_node first = doc.first_child();
    if (first.type() != pugi::node_declaration) return;
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) return;
    // Two bytes are enough to tell CRLF from LF; anything else after the declaration adds no node.
    const QByteArray after = bytes.mid(end + 2, 2);
    const char* lineBreak = after.startsWith("\r\n") ? "\r\n" : after.startsWith('\n') ? "\n" : nullptr;
    if (lineBreak) doc.insert_child_after(pugi::node_pcdata, first).set_value(lineBreak);
}

// Copies the children of `from` into `to`; elements holding elements are copied level by level so
// `leaveOut` sees every element, the rest whole.
void CopyChildrenWithout(pugi::xml_node from, pugi::xml_node to, const std::function<bool(pugi::xml_node)>& leaveOut) {
    for (pugi::xml_node child : from.children()) {
        if (child.type() == pugi::node_element && leaveOut(child)) continue;
        // Declarations, comments and text take this branch too, without being offered to
        // `leaveOut`.
        if (child.type() != pugi::node_element || !HasElementChildren(child)) {
            to.append_copy(child);
            continue;
        }
        // append_child makes an empty element, so the attributes are copied by hand and the
        // recursion fills in the children that stay.
        pugi::xml_node copy = to.append_child(child.name());
        for (pugi::xml_attribute a : child.attributes()) copy.append_copy(a);
        CopyChildrenWithout(child, copy, leaveOut);
    }
}

template <size_t N>
bool IsOneOf(const char* value, const char* const (&uris)[N]) {
    for (const char* uri : uris)
        if (std::strcmp(value, uri) == 0) return true;
    return false;
}

// The prefix some ancestor-or-self binds to one of `uris`; `found` tells whether one does.
template <size_t N>
std::string PrefixInScope(pugi::xml_node node, const char* const (&uris)[N], bool& found) {
    // The walk starts at the node itself, so the nearest declaration wins. Only prefixed
    // declarations count: xmlns:a gives "a", while a default xmlns is passed over.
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

// The namespaces of the part `node` lives in decide between transitional and strict names for a
// declaration that has to be added.
bool IsStrictDocument(pugi::xml_node node) {
    pugi::xml_node root = node.root().first_child();
    for (pugi::xml_attribute attribute : root.attributes())
        if (std::strstr(attribute.value(), "purl.oclc.org/ooxml")) return true;
    return false;
}

template <size_t N>
void DeclareUnbound(pugi::xml_node element, const char* attribute, const char* const (&uris)[N]) {
    // A second call on the same element adds nothing, because the search then finds the
    // declaration made by the first.
    bool found = false;
    PrefixInScope(element, uris, found);
    if (!found) element.append_attribute(attribute) = uris[IsStrictDocument(element) ? 1 : 0];
}

// The result is a view into `name`, so it must not outlive it: "a:t" gives "a", and "t" gives an
// empty view.
std::string_view PrefixOf(std::string_view name) {
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

}  // namespace

XmlDoc ParseXml(const QByteArray& bytes, const QString& file, const QString& part) {
    auto doc = std::make_shared<pugi::xml_document>();
    // load_buffer parses a copy of its own, so the document does not depend on `bytes` afterwards.
    const pugi::xml_parse_result result =
        doc->load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kParseFlags, pugi::encoding_auto);
    if (result) KeepLineBreakAfterDeclaration(*doc, bytes);
    if (!result || !RootElement(*doc))
        throw Failure(FailureKind::Damaged,
                      QStringLiteral("The file \"%1\" is damaged: the part \"%2\" is not well-formed XML (%3 at "
                                     "byte %4).")
                          .arg(file, part, QString::fromUtf8(result ? "no root element" : result.description()))
                          .arg(result.offset));
    return doc;
}

QByteArray FormatXml(const pugi::xml_document& doc) {
    ByteWriter writer;
    doc.save(writer, "", kFormatFlags, pugi::encoding_utf8);
    return writer.bytes;
}

XmlDoc CopyXml(const pugi::xml_document& doc) {
    auto copy = std::make_shared<pugi::xml_document>();
    copy->reset(doc);
    return copy;
}

XmlDoc CopyXmlWithout(const pugi::xml_document& doc, const std::function<bool(pugi::xml_node)>& leaveOut) {
    auto copy = std::make_shared<pugi::xml_document>();
    // The document node itself is the starting point, so the root element is offered to `leaveOut`
    // as well.
    CopyChildrenWithout(doc, *copy, leaveOut);
    return copy;
}

XmlDoc NewXmlDocument() {
    auto doc = std::make_shared<pugi::xml_document>();
    auto decl = doc->append_child(pugi::node_declaration);
    // XML fixes this order: version, encoding, standalone.
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    return doc;
}

const char* LocalName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

std::string_view LocalName(pugi::xml_node node) { return LocalName(node.name()); }

bool IsNamed(pugi::xml_node node, std::string_view localName) {
    // The type check matters because processing instructions and declarations have names too.
    return node.type() == pugi::node_element && LocalName(node) == localName;
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view localName) {
    for (pugi::xml_node child : parent.children())
        if (IsNamed(child, localName)) return child;
    return {};
}

pugi::xml_node ChildPath(pugi::xml_node node, const QString& path) {
    for (const QString& step : path.split(QLatin1Char('/'))) {
        // Each step takes the first match and never backtracks: "a/b" fails when the first a has
        // no b, even if a later a has one. An empty path is one empty step, so it finds no named
        // element and does not return `node`.
        node = Child(node, step.toStdString());
        if (!node) break;
    }
    return node;
}

pugi::xml_node RootElement(const pugi::xml_document& doc) { return doc.document_element(); }

bool HasElementChildren(pugi::xml_node node) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) return true;
    return false;
}

pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, std::string_view localName) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        std::string_view name = attribute.name();
        // The local name of xmlns:a is "a", so without the second test a search for "a" could
        // return a namespace declaration.
        if (LocalName(attribute.name()) == localName && name.rfind("xmlns", 0) != 0) return attribute;
    }
    return {};
}

void RemoveChildren(pugi::xml_node parent, const std::function<bool(pugi::xml_node)>& leaveOut) {
    // Matches are gathered first because removing a child while iterating would invalidate the
    // iterator standing on it.
    std::vector<pugi::xml_node> doomed;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && leaveOut(child)) doomed.push_back(child);
    for (pugi::xml_node node : doomed) parent.remove_child(node);
}

pugi::xml_node ReplaceWith(pugi::xml_node old, const char* localName) {
    const std::string name = Qualified(std::string(PrefixOf(old.name())), localName);
    // Inserting before the old element and only then removing it keeps the position among the
    // siblings. The old attributes and children are not carried over, and handles to them are dead
    // afterwards.
    pugi::xml_node fresh = old.parent().insert_child_before(name.c_str(), old);
    old.parent().remove_child(old);
    return fresh;
}

Prefixes RelationshipPrefixes(const pugi::xml_document& doc) {
    Prefixes prefixes;
    struct Walker : pugi::xml_tree_walker {
        Prefixes& out;
        explicit Walker(Prefixes& o) : out(o) {}
        bool for_each(pugi::xml_node& node) override {
            // Any element may declare a prefix, so the whole tree is visited; the set merges
            // repeats.
            for (pugi::xml_attribute a : node.attributes())
                if (std::strncmp(a.name(), "xmlns:", 6) == 0 && IsOneOf(a.value(), kRelationshipNamespaces))
                    out.insert(a.name() + 6);
            return true;
        }
    } walker(prefixes);
    // traverse is not const in pugixml; the cast is sound because this walker only reads.
    const_cast<pugi::xml_document&>(doc).traverse(walker);
    return prefixes;
}

pugi::xml_attribute RelationshipAttribute(pugi::xml_node node, const Prefixes& prefixes, const char* local) {
    for (pugi::xml_attribute a : node.attributes()) {
        const char* name = nullptr;
        // `name` is set only when HasPrefixIn succeeds, so the comparison must come second.
        if (HasPrefixIn(a.name(), prefixes, &name) && std::strcmp(name, local) == 0) return a;
    }
    return {};
}

std::string DrawingPrefix(pugi::xml_node node) {
    bool found = false;
    std::string prefix = PrefixInScope(node, kDrawingNamespaces, found);
    return found ? prefix : "a";
}

std::string RelationshipPrefix(pugi::xml_node node) {
    bool found = false;
    std::string prefix = PrefixInScope(node, kRelationshipNamespaces, found);
    return found ? prefix : "r";
}

void DeclareDrawingNamespace(pugi::xml_node element) { DeclareUnbound(element, "xmlns:a", kDrawingNamespaces); }

void DeclareRelationshipNamespace(pugi::xml_node element) {
    DeclareUnbound(element, "xmlns:r", kRelationshipNamespaces);
}

std::string Qualified(const std::string& prefix, std::string_view localName) {
    return prefix.empty() ? std::string(localName) : prefix + ":" + std::string(localName);
}

void RebindPrefixes(pugi::xml_node subtree, const PrefixChange& change) {
    if (subtree.type() != pugi::node_element) return;
    // An empty `from` matches elements without a prefix. Qualified builds the new string before
    // set_name replaces the name that the local part points into.
    if (PrefixOf(subtree.name()) == change.from) subtree.set_name(Qualified(change.to, LocalName(subtree)).c_str());
    for (pugi::xml_attribute attribute : subtree.attributes()) {
        std::string_view name = attribute.name();
        // An empty `relFrom` turns attribute renaming off; otherwise every unprefixed attribute
        // would match. With "r" changed to "rel", r:embed loses its first two characters and
        // becomes rel:embed. Declarations such as xmlns:r have the prefix xmlns and normally stay,
        // so the new prefixes must be bound where the subtree lands.
        if (!change.relFrom.empty() && PrefixOf(name) == change.relFrom)
            attribute.set_name(Qualified(change.relTo, name.substr(change.relFrom.size() + 1)).c_str());
    }
    for (pugi::xml_node child : subtree.children()) RebindPrefixes(child, change);
}

}  // namespace drennic::engine::opc
