#include "engine/Xml.h"

#include "core/Failure.h"

#include <cstring>

namespace drennic::engine {

namespace {
// Keeps whitespace-only text (it is content in <a:t> runs), the declaration, comments and
// processing instructions, so a part written back differs only where it was changed.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration |
                                 pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;
constexpr unsigned kFormatFlags = pugi::format_raw | pugi::format_no_declaration;

constexpr const char* kRelationshipNamespaces[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};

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
    const QByteArray after = bytes.mid(end + 2, 2);
    const char* lineBreak = after.startsWith("\r\n") ? "\r\n" : after.startsWith('\n') ? "\n" : nullptr;
    if (lineBreak) doc.insert_child_after(pugi::node_pcdata, first).set_value(lineBreak);
}

}  // namespace

XmlDoc ParseXml(const QByteArray& bytes, const QString& file, const QString& part) {
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = doc->load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                                           kParseFlags, pugi::encoding_auto);
    if (result) KeepLineBreakAfterDeclaration(*doc, bytes);
    if (!result || !RootElement(*doc))
        throw Failure(QStringLiteral("The file \"%1\" is damaged: the part \"%2\" is not well-formed XML (%3 at "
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

namespace {

bool HasElementChildren(pugi::xml_node node) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) return true;
    return false;
}

// Copies the children of `from` into `to`; elements holding elements are copied level by level so
// `leaveOut` sees every element, the rest whole.
void CopyChildrenWithout(pugi::xml_node from, pugi::xml_node to, const std::function<bool(pugi::xml_node)>& leaveOut) {
    for (pugi::xml_node child : from.children()) {
        if (child.type() == pugi::node_element && leaveOut(child)) continue;
        if (child.type() != pugi::node_element || !HasElementChildren(child)) {
            to.append_copy(child);
            continue;
        }
        pugi::xml_node copy = to.append_child(child.name());
        for (pugi::xml_attribute a : child.attributes()) copy.append_copy(a);
        CopyChildrenWithout(child, copy, leaveOut);
    }
}

}  // namespace

XmlDoc CopyXmlWithout(const pugi::xml_document& doc, const std::function<bool(pugi::xml_node)>& leaveOut) {
    auto copy = std::make_shared<pugi::xml_document>();
    CopyChildrenWithout(doc, *copy, leaveOut);
    return copy;
}

const char* LocalName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool HasLocalName(pugi::xml_node node, const char* local) {
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), local) == 0;
}

pugi::xml_node Child(pugi::xml_node node, const char* local) {
    for (pugi::xml_node child : node.children())
        if (HasLocalName(child, local)) return child;
    return {};
}

pugi::xml_node ChildPath(pugi::xml_node node, const QString& path) {
    for (const QString& step : path.split(QLatin1Char('/'))) {
        node = Child(node, step.toUtf8().constData());
        if (!node) break;
    }
    return node;
}

pugi::xml_node RootElement(const pugi::xml_document& doc) {
    return doc.document_element();
}

Prefixes RelationshipPrefixes(const pugi::xml_document& doc) {
    Prefixes prefixes;
    struct Walker : pugi::xml_tree_walker {
        Prefixes& out;
        explicit Walker(Prefixes& o) : out(o) {}
        bool for_each(pugi::xml_node& node) override {
            for (pugi::xml_attribute a : node.attributes()) {
                if (std::strncmp(a.name(), "xmlns:", 6) != 0) continue;
                for (const char* ns : kRelationshipNamespaces)
                    if (std::strcmp(a.value(), ns) == 0) out.insert(a.name() + 6);
            }
            return true;
        }
    } walker(prefixes);
    const_cast<pugi::xml_document&>(doc).traverse(walker);
    return prefixes;
}

pugi::xml_attribute RelationshipAttribute(pugi::xml_node node, const Prefixes& prefixes, const char* local) {
    for (pugi::xml_attribute a : node.attributes()) {
        const char* name = nullptr;
        if (HasPrefixIn(a.name(), prefixes, &name) && std::strcmp(name, local) == 0) return a;
    }
    return {};
}

}  // namespace drennic::engine
