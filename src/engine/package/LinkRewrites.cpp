#include "engine/package/LinkRewrites.h"

#include <QStringList>

namespace drennic::engine::package {

std::vector<pugi::xml_node> HyperlinkElements(const pugi::xml_document& doc) {
    struct Walker : pugi::xml_tree_walker {
        std::vector<pugi::xml_node> links;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element && std::strncmp(LocalName(node.name()), "hlink", 5) == 0)
                links.push_back(node);
            return true;
        }
    } walker;
    const_cast<pugi::xml_document&>(doc).traverse(walker);
    return walker.links;
}

int MakeLinksInert(pugi::xml_document& doc, const std::function<bool(pugi::xml_node, const Prefixes&)>& pick) {
    const Prefixes prefixes = RelationshipPrefixes(doc);
    int changed = 0;
    for (pugi::xml_node link : HyperlinkElements(doc)) {
        if (!pick(link, prefixes)) continue;
        pugi::xml_attribute action = link.attribute("action");
        if (!action) action = link.append_attribute("action");
        action.set_value("ppaction://noaction");
        ++changed;
    }
    return changed;
}

DeadLinksRewrite MakeDeadLinksInert(const pugi::xml_document& source, const DeadLinkLookup& deadLinkTarget) {
    const auto prefixes = RelationshipPrefixes(source);
    const auto targetOf = [&](pugi::xml_attribute a) { return a ? deadLinkTarget(a.value()) : kLiveLink; };
    bool changed = false;
    DeadLinksRewrite rewrite;
    XmlDoc doc = CopyXmlWithout(source, [&](pugi::xml_node node) {
        const bool leaveOut = IsNamed(node, "sld") && targetOf(RelationshipAttribute(node, prefixes)) != kLiveLink;
        changed |= leaveOut;
        return leaveOut;
    });
    std::vector<pugi::xml_attribute> blanks;
    std::map<pugi::xml_node, int> jumpTargets;  // the source slide each blanked element aimed at
    ForEachRelationshipAttribute(*doc, prefixes, [&](pugi::xml_node node, pugi::xml_attribute a) {
        const int target = targetOf(a);
        if (target == kLiveLink) return;
        blanks.push_back(a);
        if (target >= 0) jumpTargets[node] = target;
    });
    if (blanks.empty() && !changed) return rewrite;  // no dropped relationship was used
    for (pugi::xml_attribute a : blanks) a.set_value("");
    MakeLinksInert(*doc, [&](pugi::xml_node link, const Prefixes& linkPrefixes) {
        pugi::xml_attribute id = RelationshipAttribute(link, linkPrefixes);
        return id && id.value()[0] == '\0';
    });
    const std::vector<pugi::xml_node> links = HyperlinkElements(*doc);
    for (std::size_t i = 0; i < links.size(); ++i) {
        auto target = jumpTargets.find(links[i]);
        if (target != jumpTargets.end()) rewrite.jumps.push_back({int(i), target->second});
    }
    rewrite.doc = std::move(doc);
    return rewrite;
}

int MakeCustomShowLinksInert(pugi::xml_document& doc, const std::set<QString>& droppedShows) {
    return MakeLinksInert(doc, [&](pugi::xml_node link, const Prefixes&) {
        const QString action = QString::fromUtf8(link.attribute("action").value());
        return action.startsWith(QLatin1String("ppaction://customshow?id=")) &&
               droppedShows.count(action.section(QLatin1Char('='), 1).section(QLatin1Char('&'), 0, 0));
    });
}

namespace {

bool IsTitlePlaceholder(pugi::xml_node shape) {
    const pugi::xml_node placeholder = ChildPath(shape, QStringLiteral("nvSpPr/nvPr/ph"));
    const std::string_view type = placeholder.attribute("type").value();
    return placeholder && (type == "title" || type == "ctrTitle");
}

QString ParagraphText(pugi::xml_node paragraph) {
    QString text;
    for (pugi::xml_node run : paragraph.children()) {
        if (IsNamed(run, "br")) text += QLatin1Char(' ');
        if (pugi::xml_node t = Child(run, "t")) text += QString::fromUtf8(t.text().get());
    }
    return text;
}

}  // namespace

QString SlideTitle(const pugi::xml_document& slide) {
    for (pugi::xml_node shape : ChildPath(RootElement(slide), QStringLiteral("cSld/spTree")).children()) {
        if (!IsNamed(shape, "sp") || !IsTitlePlaceholder(shape)) continue;
        QStringList paragraphs;
        for (pugi::xml_node paragraph : Child(shape, "txBody").children())
            if (IsNamed(paragraph, "p")) paragraphs << ParagraphText(paragraph);
        return paragraphs.join(QLatin1Char(' ')).simplified();
    }
    return {};
}

QString PresentationLinkAction(int slideIndex, const QString& slideTitle) {
    // The title is informative; characters that would end its value in the action are encoded.
    QString title;
    for (QChar c : slideTitle) {
        if (c == QLatin1Char('%') || c == QLatin1Char('&') || c == QLatin1Char('#') || c == QLatin1Char('='))
            title += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            title += c;
    }
    return QStringLiteral("ppaction://hlinkpres?slideindex=%1&slidetitle=%2").arg(slideIndex).arg(title);
}

void LinkToPresentations(pugi::xml_document& doc, const std::vector<PresentationLink>& links) {
    const std::vector<pugi::xml_node> elements = HyperlinkElements(doc);
    const Prefixes prefixes = RelationshipPrefixes(doc);
    for (const PresentationLink& link : links) {
        if (link.position < 0 || link.position >= int(elements.size())) continue;
        pugi::xml_node element = elements[std::size_t(link.position)];
        pugi::xml_attribute id = RelationshipAttribute(element, prefixes);
        if (!id) {
            DeclareRelationshipNamespace(element);
            id = element.append_attribute(Qualified(RelationshipPrefix(element), "id").c_str());
        }
        id.set_value(link.relId.toUtf8().constData());
        pugi::xml_attribute action = element.attribute("action");
        if (!action) action = element.append_attribute("action");
        action.set_value(link.action.toUtf8().constData());
    }
}

}  // namespace drennic::engine::package
