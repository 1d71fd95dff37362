#include "engine/package/Headings.h"

#include <string_view>

namespace drennic::engine::package {
namespace {

bool IsTitlePlaceholder(pugi::xml_node shape) {
    const pugi::xml_node placeholder = ChildPath(shape, QStringLiteral("nvSpPr/nvPr/ph"));
    const std::string_view type = placeholder.attribute("type").value();
    return placeholder && (type == "title" || type == "ctrTitle");
}

// The first title placeholder among the shapes of the tree, groups included.
pugi::xml_node TitleShape(pugi::xml_node tree) {
    for (pugi::xml_node shape : tree.children()) {
        if (IsNamed(shape, "sp") && IsTitlePlaceholder(shape)) return shape;
        if (IsNamed(shape, "grpSp"))
            if (const pugi::xml_node inGroup = TitleShape(shape)) return inGroup;
    }
    return {};
}

// The shape's text on one line: its runs, with a space for each line break and between paragraphs.
QString OneLineText(pugi::xml_node shape) {
    QString text;
    for (pugi::xml_node paragraph : Child(shape, "txBody").children()) {
        if (!IsNamed(paragraph, "p")) continue;
        text += u' ';
        for (pugi::xml_node run : paragraph.children()) {
            if (IsNamed(run, "br")) text += u' ';
            else if (IsNamed(run, "r") || IsNamed(run, "fld")) text += QString::fromUtf8(Child(run, "t").text().get());
        }
    }
    return text.simplified();
}

QString LayoutName(const Document& package, const QString& slidePart) {
    const auto layout = FindByType(package.relationships(slidePart), RelationshipType::SlideLayout);
    if (!layout || layout->part.isEmpty() || !package.hasPart(layout->part)) return {};
    const ConstXmlDoc doc = package.document(layout->part);
    return QString::fromUtf8(Child(RootElement(*doc), "cSld").attribute("name").value());
}

}  // namespace

std::vector<model::SlideHeading> ReadHeadings(const Document& package) {
    std::vector<model::SlideHeading> headings;
    headings.reserve(package.slides().size());
    for (const SourceSlide& slide : package.slides()) {
        const ConstXmlDoc doc = package.document(slide.part);
        const pugi::xml_node title = TitleShape(ChildPath(RootElement(*doc), QStringLiteral("cSld/spTree")));
        headings.push_back({title ? OneLineText(title) : QString(), LayoutName(package, slide.part)});
    }
    return headings;
}

}  // namespace drennic::engine::package
