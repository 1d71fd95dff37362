#include "engine/opendocument/Headings.h"

#include <QRegularExpression>
#include <string_view>

namespace drennic::engine::opendocument {
namespace {

using opc::AttributeByLocalName;
using opc::IsNamed;

// A style name as its display name would read: "_20_" and the like stand for the character of
// that hexadecimal code.
QString DecodedStyleName(const char* name) {
    static const QRegularExpression encoded(QStringLiteral("_([0-9A-Fa-f]{2,4})_"));
    QString decoded = QString::fromUtf8(name);
    for (auto match = encoded.match(decoded); match.hasMatch(); match = encoded.match(decoded, match.capturedStart() + 1))
        decoded.replace(match.capturedStart(), match.capturedLength(), QChar(match.captured(1).toUShort(nullptr, 16)));
    return decoded;
}

// The master page is the layout people see and choose in an office suite; the presentation page
// layout's name is a generated one ("AL1T0"), used only for a page without a master.
QString LayoutName(pugi::xml_node page) {
    const char* master = AttributeByLocalName(page, "master-page-name").value();
    return DecodedStyleName(*master ? master : AttributeByLocalName(page, "presentation-page-layout-name").value());
}

// The first frame of the page, groups included, that holds its title.
pugi::xml_node TitleFrame(pugi::xml_node shapes) {
    for (pugi::xml_node shape : shapes.children()) {
        if (IsNamed(shape, "frame") && std::string_view(AttributeByLocalName(shape, "class").value()) == "title")
            return shape;
        if (IsNamed(shape, "g"))
            if (const pugi::xml_node inGroup = TitleFrame(shape)) return inGroup;
    }
    return {};
}

// The text under a node, a space for each paragraph, heading, line break, tab and space element.
void AppendText(pugi::xml_node node, QString& text) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            text += QString::fromUtf8(child.value());
            continue;
        }
        if (child.type() != pugi::node_element) continue;
        if (IsNamed(child, "p") || IsNamed(child, "h") || IsNamed(child, "line-break") || IsNamed(child, "tab") ||
            IsNamed(child, "s"))
            text += u' ';
        AppendText(child, text);
    }
}

QString TitleOf(pugi::xml_node page) {
    const pugi::xml_node frame = TitleFrame(page);
    QString text;
    if (frame) AppendText(opc::Child(frame, "text-box"), text);
    return text.simplified();
}

}  // namespace

std::vector<model::SlideHeading> ReadHeadings(const Document& document) {
    std::vector<model::SlideHeading> headings;
    headings.reserve(document.pages().size());
    for (const Page& page : document.pages()) headings.push_back({TitleOf(page.node), LayoutName(page.node)});
    return headings;
}

}  // namespace drennic::engine::opendocument
