/*
 * Finds the fill a slide shows and, for editing, gives the slide its own p:bgPr holding a copy of
 * it. The first p:bg among slide, layout and master decides, and a bgRef is followed into the
 * theme's fill styles with its colour kept as placeholder. The nodes handed out point into the
 * live XML documents, so removing an element invalidates the handles to it.
 * OwnBackgroundProperties runs the copying: the fill is appended, its prefixes are adapted, phClr
 * is replaced and pictures from other parts are embedded again. Nothing here marks the slide as
 * changed; that is left to the caller.
 */
#include "engine/fill/EffectiveBackground.h"

#include "core/Failure.h"
#include "engine/opc/Xml.h"

#include <string>
#include <vector>

namespace drennic::engine::fill {
using namespace opc;
namespace {

// A theme fill style: idx 1..999 picks from fillStyleLst, 1001.. from bgFillStyleLst (1-based,
// clamped to the list); 0 and 1000 mean no background.
pugi::xml_node ThemeFillStyle(pugi::xml_node theme, int index) {
    if (index <= 0 || index == 1000) return {};
    pugi::xml_node formats = Child(Child(theme, "themeElements"), "fmtScheme");
    pugi::xml_node list = Child(formats, index > 1000 ? "bgFillStyleLst" : "fillStyleLst");
    int wanted = index > 1000 ? index - 1000 : index;
    pugi::xml_node found;
    int position = 0;
    // `found` trails the loop, so an index past the end yields the last style: 1002 picks the
    // second background fill, and 1005 in a list of three picks the third. An empty list yields an
    // empty node.
    for (pugi::xml_node style : list.children()) {
        if (!IsFillElement(style)) continue;
        found = style;
        if (++position == wanted) break;
    }
    return found;
}

EffectiveBackground FromBackgroundElement(pugi::xml_node bg, BackgroundSource& source) {
    EffectiveBackground result;
    // A direct bgPr wins over a reference. The placeholder is set even when the index stands for
    // no background and the fill stays empty.
    if (pugi::xml_node properties = Child(bg, "bgPr")) {
        result.fill = FillOf(properties);
    } else if (pugi::xml_node reference = Child(bg, "bgRef")) {
        result.fill = ThemeFillStyle(source.Theme(), reference.attribute("idx").as_int());
        result.placeholder = ColorChild(reference);
    }
    return result;
}

std::string PrefixOf(pugi::xml_node node) {
    std::string_view name = node.name();
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon));
}

// Puts the bgRef colour in place of every phClr, keeping the phClr's own transforms after it.
void SubstitutePlaceholderColor(pugi::xml_node subtree, pugi::xml_node placeholder, const PrefixChange& change) {
    std::vector<pugi::xml_node> placeholders;
    // The query matches on the value alone, so the element name is checked as well.
    for (const pugi::xpath_node& found : subtree.select_nodes(".//*[@val='phClr']"))
        if (IsNamed(found.node(), "schemeClr")) placeholders.push_back(found.node());
    for (pugi::xml_node old : placeholders) {
        // Inserted before the old element to keep its place. Prefixes are adapted before the
        // phClr's transforms are appended, because those belong to the copied fill and were
        // adapted with it. With a bgRef colour of accent1 plus lumMod and a phClr plus tint, the
        // result is accent1 with lumMod, then tint.
        pugi::xml_node color = old.parent().insert_copy_before(placeholder, old);
        RebindPrefixes(color, change);
        for (pugi::xml_node transform : old.children()) color.append_copy(transform);
        old.parent().remove_child(old);
    }
}

// Pictures of a fill copied from another part are added to the slide under new relationships.
void ReembedPictures(pugi::xml_node original, pugi::xml_node copy, BackgroundSource& source) {
    // Each copy is matched to its original by position, so both trees must have the same elements
    // in the same order up to the blip. Placeholder colours already substituted may bring extra
    // children, but they only shift what follows them.
    pugi::xpath_node_set originals = original.select_nodes(".//*");
    pugi::xpath_node_set copies = copy.select_nodes(".//*");
    for (size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
        pugi::xml_node blip = copies[i].node();
        if (!IsNamed(blip, "blip")) continue;
        // A link's relationship id belongs to the part the fill came from and would point at
        // nothing, or at something else, in the slide.
        if (pugi::xml_attribute link = AttributeByLocalName(blip, "link")) blip.remove_attribute(link);
        pugi::xml_attribute embed = AttributeByLocalName(blip, "embed");
        if (!embed) continue;
        // Looked up through the original node, since the id only has meaning in that node's own
        // part.
        QByteArray bytes = source.ImageBytes(originals[i].node(), QString::fromUtf8(embed.value()));
        if (bytes.isEmpty())
            throw Failure(FailureKind::PartMissing, QStringLiteral("The picture of the inherited background (relationship %1) "
                                         "cannot be read, so the slide cannot be given its own copy.")
                              .arg(QString::fromUtf8(embed.value())));
        embed.set_value(source.AddSlideImage(bytes, ImageExtension(bytes)).toUtf8().constData());
    }
}

pugi::xml_node CopyFillInto(pugi::xml_node properties, const EffectiveBackground& background,
                            BackgroundSource& source) {
    const std::string prefix = DrawingPrefix(properties);
    // Written out even when nothing is drawn, so that the new bgPr holds a fill element for
    // ReplaceFill to replace.
    if (!background.fill) return properties.append_child(Qualified(prefix, "noFill").c_str());
    pugi::xml_node copy = properties.append_copy(background.fill);
    PrefixChange change{PrefixOf(background.fill), prefix, RelationshipPrefix(background.fill),
                        RelationshipPrefix(properties)};
    if (change.from != change.to || change.relFrom != change.relTo) RebindPrefixes(copy, change);
    if (background.placeholder) {
        // The colour gets its own prefix change, as the bgRef may sit in another document than the
        // theme's fill. It refers to no relationships, so those prefixes stay empty.
        PrefixChange placeholderChange{PrefixOf(background.placeholder), prefix, {}, {}};
        SubstitutePlaceholderColor(copy, background.placeholder, placeholderChange);
    }
    // Different roots mean the fill came from another part. Two parents above the bgPr is the
    // p:cSld, so `properties` must already be attached to the slide.
    if (background.fill.root() != properties.root()) {
        DeclareRelationshipNamespace(properties.parent().parent());
        ReembedPictures(background.fill, copy, source);
    }
    return copy;
}

pugi::xml_node SlideBackground(BackgroundSource& source) { return Child(source.SlideCommonData(), "bg"); }

}  // namespace

bool IsFillElement(pugi::xml_node node) {
    std::string_view name = LocalName(node);
    return node.type() == pugi::node_element && (name == "noFill" || name == "solidFill" || name == "gradFill" ||
                                                 name == "blipFill" || name == "pattFill" || name == "grpFill");
}

pugi::xml_node FillOf(pugi::xml_node backgroundProperties) {
    for (pugi::xml_node child : backgroundProperties.children())
        if (IsFillElement(child)) return child;
    return {};
}

EffectiveBackground FindEffectiveBackground(BackgroundSource& source) {
    for (pugi::xml_node common : {source.SlideCommonData(), source.LayoutCommonData(), source.MasterCommonData()}) {
        // The first p:bg found ends the search even if it draws nothing: a slide whose bgRef has
        // index 0 hides the background of its layout.
        if (pugi::xml_node bg = Child(common, "bg")) return FromBackgroundElement(bg, source);
    }
    return {};
}

ColorContext ColorsFor(BackgroundSource& source, const EffectiveBackground& background) {
    // The slide's colour map applies even when the fill was inherited from the layout or master.
    return {source.ColorMap(), source.Theme(), background.placeholder};
}

bool HasOwnBackground(BackgroundSource& source) { return bool(SlideBackground(source)); }

pugi::xml_node OwnBackgroundProperties(BackgroundSource& source, bool copyShown) {
    pugi::xml_node common = source.SlideCommonData();
    if (!common) throw Failure(FailureKind::Damaged, QStringLiteral("The slide has no common slide data (p:cSld)."));
    pugi::xml_node bg = Child(common, "bg");
    // An existing bgPr is returned with its fill untouched, whatever `copyShown` says.
    if (pugi::xml_node properties = Child(bg, "bgPr")) return properties;

    // Looked up before the new p:bg goes in at the front, where the search would find it first,
    // still empty, and miss what the slide shows.
    EffectiveBackground background = copyShown ? FindEffectiveBackground(source) : EffectiveBackground{};
    const std::string prefix = PrefixOf(common);
    pugi::xml_node newBg = common.prepend_child(Qualified(prefix, "bg").c_str());
    pugi::xml_node properties = newBg.append_child(Qualified(prefix, "bgPr").c_str());
    DeclareDrawingNamespace(properties);
    CopyFillInto(properties, background, source);
    // The schema wants an effect element in a bgPr, after the fill.
    properties.append_child(Qualified(DrawingPrefix(properties), "effectLst").c_str());
    // A bgRef the slide had is replaced only now: the copy above may have read its colour.
    if (bg) common.remove_child(bg);
    return properties;
}

// pugixml ignores the removal of an empty node, so a slide without its own background is left
// alone. Handles into the removed element are no longer valid.
void RemoveOwnBackground(BackgroundSource& source) { source.SlideCommonData().remove_child(SlideBackground(source)); }

pugi::xml_node ReplaceFill(pugi::xml_node backgroundProperties, const char* localName) {
    std::string name = Qualified(DrawingPrefix(backgroundProperties), localName);
    pugi::xml_node old = FillOf(backgroundProperties);
    // The new element goes in before the old one is removed, to mark the place; without an old
    // fill it goes first, ahead of any effect list. Handles to the old fill end here.
    pugi::xml_node fresh = old ? backgroundProperties.insert_child_before(name.c_str(), old)
                               : backgroundProperties.prepend_child(name.c_str());
    if (old) backgroundProperties.remove_child(old);
    return fresh;
}

QString ImageExtension(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG")) return QStringLiteral("png");
    if (bytes.startsWith("\xFF\xD8")) return QStringLiteral("jpeg");
    if (bytes.startsWith("GIF8")) return QStringLiteral("gif");
    if (bytes.startsWith("BM")) return QStringLiteral("bmp");
    // The second signature contains a zero byte, which would cut a plain C string short, so its
    // length is given.
    if (bytes.startsWith("II*") || bytes.startsWith(QByteArray("MM\0*", 4))) return QStringLiteral("tiff");
    if (bytes.startsWith("\xD7\xCD\xC6\x9A")) return QStringLiteral("wmf");
    if (bytes.size() > 44 && bytes.mid(40, 4) == " EMF") return QStringLiteral("emf");
    // Tried last because it searches text instead of matching a signature. Only the first 512
    // bytes are examined, so an svg tag that starts later gives "bin".
    if (bytes.left(512).contains("<svg")) return QStringLiteral("svg");
    return QStringLiteral("bin");
}

}  // namespace drennic::engine::fill
