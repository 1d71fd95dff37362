// Saving a deck: the package is written as the closure over relationships of the deck's slides and
// the presentation-level parts, with the few parts that name slides rewritten for the slides kept.
// Parts that do not change are copied as their compressed bytes.

#include "engine/Deck.h"

#include "core/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <string_view>
#include <unordered_set>

namespace drennic::engine {

namespace {

struct TargetFormat {
    const char* extension;
    const char* mainType;
    bool macros;
};

constexpr TargetFormat kFormats[] = {
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml", false},
    {"ppsx", "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml", false},
    {"potx", "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml", false},
    {"pptm", "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml", true},
    {"ppsm", "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml", true},
    {"potm", "application/vnd.ms-powerpoint.template.macroEnabled.main+xml", true},
};

// The format of a piece follows its file name's extension. A package opened under another name
// (a .pptx package named Deck.ppt) gives pieces of its own package format under the names asked for,
// so they open like the input did.
const TargetFormat& FormatOf(const QString& target, const QString& sourceMainType) {
    const QString extension = QFileInfo(target).suffix().toLower();
    for (const TargetFormat& format : kFormats)
        if (extension == QLatin1String(format.extension)) return format;
    for (const TargetFormat& format : kFormats)
        if (sourceMainType == QLatin1String(format.mainType)) return format;
    throw Failure(QStringLiteral("The presentation cannot be saved as \"%1\": the engine writes only .pptx, .pptm, "
                                 ".ppsx, .ppsm, .potx and .potm files.")
                      .arg(QFileInfo(target).fileName()));
}

QString Extension(const QString& part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    const int dot = part.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? part.mid(dot + 1).toLower() : QString();
}

bool IsSlideLink(const Relationship& rel) { return !rel.external && IsType(rel, "slide"); }

// Replaces a child element by a new one of `local` name with the parent's prefix.
pugi::xml_node ReplaceWith(pugi::xml_node old, const char* local) {
    const std::string name(old.name());
    const std::size_t colon = name.find(':');
    const std::string full = colon == std::string::npos ? local : name.substr(0, colon + 1) + local;
    pugi::xml_node fresh = old.parent().insert_child_before(full.c_str(), old);
    old.parent().remove_child(old);
    return fresh;
}

template <class Pred>
void RemoveChildren(pugi::xml_node parent, Pred pred) {
    std::vector<pugi::xml_node> doomed;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && pred(child)) doomed.push_back(child);
    for (pugi::xml_node node : doomed) parent.remove_child(node);
}

bool HasElementChildren(pugi::xml_node node) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) return true;
    return false;
}

// Hashes a name with the standard library's string hash (cheaper here than Qt's seeded one).
struct NameHash {
    std::size_t operator()(const QString& name) const noexcept {
        return std::hash<std::u16string_view>()(std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), std::size_t(name.size())));
    }
};
using NameSet = std::unordered_set<QString, NameHash>;

class PieceWriter {
public:
    PieceWriter(Deck& deck, const QString& target)
        : deck_(deck),
          package_(*deck.package()),
          target_(target),
          format_(FormatOf(target, deck.contentType(package_.mainPart()))) {}

    void write() {
        for (const SourceSlide& slide : deck_.slides()) {
            keptSlides_.insert(slide.part);
            keptSlideIds_.insert(slide.id);
            keptSlideRelIds_.insert(slide.relId);
        }
        findKeptMasters();
        planSlideNames();
        rewritePresentation();
        collectClosure();
        rewriteLinkedParts();
        rewritePresentationProperties();
        rewriteAppProperties();
        writeContentTypes();
        writePackage();
    }

private:
    void findKeptMasters() {
        for (const SourceSlide& slide : deck_.slides()) keptMasters_.insert(deck_.masterOf(slide.part));
        for (const QString& master : keptMasters_) keptThemes_.insert(deck_.themeOf(master));
    }

    // The piece's slides are named slide1.xml, slide2.xml, ... in their order. Presentation programs
    // do not need it, but some resolve slide-jump targets by the number in the part's name, which
    // would point at the wrong slide, or at none, in a piece.
    void planSlideNames() {
        std::map<QString, QString> names;
        int position = 0;
        for (const SourceSlide& slide : deck_.slides()) {
            const QString folder = slide.part.left(slide.part.lastIndexOf(QLatin1Char('/')) + 1);
            const QString name = folder + QStringLiteral("slide%1.xml").arg(++position);
            // A part of another kind under that name would clash: then the source names stay.
            if (deck_.hasPart(name) && !package_.isSlide(name)) return;
            if (name != slide.part) names[slide.part] = name;
        }
        for (const auto& [from, to] : names) {
            outputNames_[from] = to;
            outputNames_[RelsPartName(from)] = RelsPartName(to);
        }
    }

    QString outputName(const QString& part) const {
        auto it = outputNames_.find(part);
        return it == outputNames_.end() ? part : it->second;
    }

    // presentation.xml: the slide list, masters, custom shows and sections of the kept slides.
    void rewritePresentation() {
        const QString main = package_.mainPart();
        XmlDoc doc = CopyXml(*deck_.document(main));
        const auto prefixes = RelationshipPrefixes(*doc);
        const pugi::xml_node root = RootElement(*doc);
        const Relationships& rels = deck_.relationships(main);
        const auto relIdOf = [&](pugi::xml_node node) {
            return QString::fromUtf8(RelationshipAttribute(node, prefixes).value());
        };

        pugi::xml_node masterList = Child(root, "sldMasterIdLst");
        if (keptMasters_.empty()) {  // no slides: keep the first master so the package stays valid
            for (pugi::xml_node node : masterList.children())
                if (const auto rel = FindById(rels, relIdOf(node)); rel && node.type() == pugi::node_element) {
                    keptMasters_.insert(rel->part);
                    keptThemes_.insert(deck_.themeOf(rel->part));
                    break;
                }
        }
        RemoveChildren(masterList, [&](pugi::xml_node node) {
            const auto rel = FindById(rels, relIdOf(node));
            return !rel || !keptMasters_.count(rel->part);
        });

        rewriteSlideList(root, prefixes);
        rewriteCustomShows(root, relIdOf);
        rewriteSections(root);

        for (const Relationship& rel : rels) {
            const bool droppedSlide = IsSlideLink(rel) && !keptSlides_.count(rel.part);
            const bool droppedMaster = IsType(rel, "slideMaster") && !keptMasters_.count(rel.part);
            if (droppedSlide || droppedMaster || isDroppedMacro(rel)) droppedRels_[main].insert(rel.id);
            if (IsType(rel, "theme") && !rel.external && !keptThemes_.count(rel.part) && !keptThemes_.empty())
                retargets_[main][rel.id] = *keptThemes_.begin();
        }
        rewritten_[main] = FormatXml(*doc);
    }

    void rewriteSlideList(pugi::xml_node root, const std::set<std::string>& prefixes) {
        pugi::xml_node list = Child(root, "sldIdLst");
        if (!list) return;
        std::vector<pugi::xml_node> entries;
        for (pugi::xml_node node : list.children())
            if (HasLocalName(node, "sldId")) entries.push_back(node);
        // Re-append the kept entries in the deck's order, then drop the rest.
        for (const SourceSlide& slide : deck_.slides())
            for (pugi::xml_node node : entries)
                if (QString::fromUtf8(RelationshipAttribute(node, prefixes).value()) == slide.relId)
                    list.append_copy(node);
        for (pugi::xml_node node : entries) list.remove_child(node);
        if (!HasElementChildren(list)) root.remove_child(list);
    }

    template <class RelIdOf>
    void rewriteCustomShows(pugi::xml_node root, RelIdOf relIdOf) {
        pugi::xml_node shows = Child(root, "custShowLst");
        if (!shows) return;
        for (pugi::xml_node show : shows.children()) {
            if (!HasLocalName(show, "custShow")) continue;
            pugi::xml_node list = Child(show, "sldLst");
            RemoveChildren(list, [&](pugi::xml_node sld) { return !keptSlideRelIds_.count(relIdOf(sld)); });
        }
        RemoveChildren(shows, [&](pugi::xml_node show) {
            const bool empty = !HasElementChildren(Child(show, "sldLst"));
            if (empty) droppedShows_.insert(QString::fromUtf8(show.attribute("id").value()));
            return empty;
        });
        if (!HasElementChildren(shows)) root.remove_child(shows);
    }

    void rewriteSections(pugi::xml_node root) {
        pugi::xml_node extList = Child(root, "extLst");
        std::vector<pugi::xml_node> emptyExts;
        for (pugi::xml_node ext : extList.children()) {
            pugi::xml_node sections = Child(ext, "sectionLst");
            if (!sections) continue;
            for (pugi::xml_node section : sections.children())
                RemoveChildren(Child(section, "sldIdLst"), [&](pugi::xml_node id) {
                    return !keptSlideIds_.count(id.attribute("id").as_uint());
                });
            RemoveChildren(sections, [](pugi::xml_node section) {
                return HasLocalName(section, "section") && !HasElementChildren(Child(section, "sldIdLst"));
            });
            if (!HasElementChildren(sections)) emptyExts.push_back(ext);
        }
        for (pugi::xml_node ext : emptyExts) extList.remove_child(ext);
        if (extList && !HasElementChildren(extList)) root.remove_child(extList);
    }

    bool isDroppedMacro(const Relationship& rel) const {
        return !format_.macros && (IsType(rel, "vbaProject") || IsType(rel, "vbaProjectSignature"));
    }

    // Walks relationships from the package root, keeping every part reached except slides outside the
    // deck, macros the format cannot hold, and the source's thumbnail (it shows another slide).
    void collectClosure() {
        std::deque<QString> queue{QString()};
        visit(QString(), queue);
        while (!queue.empty()) {
            const QString part = queue.front();
            queue.pop_front();
            visit(part, queue);
        }
    }

    void visit(const QString& part, std::deque<QString>& queue) {
        if (visited_.count(part)) return;
        visited_.insert(part);
        if (!part.isEmpty()) parts_.push_back(part);
        const Relationships& rels = deck_.relationships(part);
        NameSet& dropped = droppedRels_[part];
        for (const Relationship& rel : rels) {
            if (dropped.count(rel.id) || rel.external) continue;
            const bool outsideSlide = IsSlideLink(rel) && !keptSlides_.count(rel.part);
            const bool thumbnail = part.isEmpty() && IsType(rel, "thumbnail");
            if (outsideSlide || thumbnail || isDroppedMacro(rel)) {
                dropped.insert(rel.id);
                if (outsideSlide) linkRewrites_[part].insert(rel.id);
                continue;
            }
            QString target = rel.part;
            if (auto moved = retargets_.find(part); moved != retargets_.end() && moved->second.count(rel.id))
                target = moved->second.at(rel.id);
            if (!deck_.hasPart(target)) {
                dropDangling(part, rel);
                continue;
            }
            if (outputName(target) != target) renamedTargets_[part][rel.id] = outputName(target);
            if (!visited_.count(target)) queue.push_back(target);
        }
        if (dropped.empty()) droppedRels_.erase(part);
        const QString relsPart = RelsPartName(part);
        if (deck_.hasPart(relsPart) || deck_.isChanged(relsPart)) {
            relsParts_.insert(relsPart);
            if (droppedRels_.count(part) || retargets_.count(part) || renamedTargets_.count(part))
                rewriteRelationships(part);
        }
    }

    // A relationship to a missing part is left out when nothing uses it; a used one is damage.
    void dropDangling(const QString& part, const Relationship& rel) {
        bool used = false;
        if (!part.isEmpty() && part.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
            const ConstXmlDoc doc = deck_.document(part);
            ForEachRelationshipAttribute(*doc, RelationshipPrefixes(*doc), [&](pugi::xml_node, pugi::xml_attribute a) {
                if (QString::fromUtf8(a.value()) == rel.id) used = true;
            });
        }
        if (used)
            throw Failure(QStringLiteral("The file \"%1\" is damaged: the part \"%2\" refers to the missing part \"%3\".")
                              .arg(package_.displayName(), part, rel.part));
        droppedRels_[part].insert(rel.id);
    }

    void rewriteRelationships(const QString& part) {
        static const NameSet kNone;
        const NameSet& dropped = droppedRels_.count(part) ? droppedRels_.at(part) : kNone;
        std::map<QString, QString> retarget = retargets_.count(part) ? retargets_.at(part) : std::map<QString, QString>();
        if (renamedTargets_.count(part)) retarget.insert(renamedTargets_.at(part).begin(), renamedTargets_.at(part).end());
        const auto idOf = [](pugi::xml_node node) { return QString::fromUtf8(node.attribute("Id").value()); };
        XmlDoc doc = CopyXmlWithout(*deck_.document(RelsPartName(part)), [&](pugi::xml_node node) {
            const bool listed = node.parent().parent().type() == pugi::node_document;
            return listed && dropped.count(idOf(node)) > 0;
        });
        for (pugi::xml_node node : RootElement(*doc).children()) {
            auto it = retarget.find(idOf(node));
            if (it != retarget.end())
                node.attribute("Target") = RelativeTarget(outputName(part), it->second).toUtf8().constData();
        }
        rewritten_[RelsPartName(part)] = FormatXml(*doc);
    }

    // Links to slides outside the deck become links that do nothing but look the same; entries of
    // slide lists (the outline view) that named them are removed.
    void rewriteLinkedParts() {
        for (const auto& [part, ids] : linkRewrites_) {
            if (part == package_.mainPart()) continue;
            XmlDoc doc = rewritten_.count(part) ? ParseXml(rewritten_[part], package_.displayName(), part)
                                                : CopyXml(*deck_.document(part));
            std::vector<pugi::xml_node> removals;
            std::vector<pugi::xml_attribute> blanks;
            ForEachRelationshipAttribute(*doc, RelationshipPrefixes(*doc), [&](pugi::xml_node node, pugi::xml_attribute a) {
                if (!ids.count(QString::fromUtf8(a.value()))) return;
                if (HasLocalName(node, "sld"))
                    removals.push_back(node);
                else
                    blanks.push_back(a);
            });
            if (blanks.empty() && removals.empty()) continue;  // the relationship was not used
            for (pugi::xml_attribute a : blanks) a.set_value("");
            for (pugi::xml_node node : removals) node.parent().remove_child(node);
            makeLinksInert(*doc, [&](pugi::xml_node link, const std::set<std::string>& prefixes) {
                pugi::xml_attribute id = RelationshipAttribute(link, prefixes);
                return id && id.value()[0] == '\0';
            });
            rewritten_[part] = FormatXml(*doc);
        }
        if (droppedShows_.empty()) return;
        for (const QString& part : parts_) {
            if (!part.contains(QLatin1String("/slide")) || !part.endsWith(QLatin1String(".xml"))) continue;
            XmlDoc doc = rewritten_.count(part) ? ParseXml(rewritten_[part], package_.displayName(), part)
                                                : CopyXml(*deck_.document(part));
            bool changed = false;
            makeLinksInert(*doc, [&](pugi::xml_node link, const std::set<std::string>&) {
                const QString action = QString::fromUtf8(link.attribute("action").value());
                const bool hit = action.startsWith(QLatin1String("ppaction://customshow?id=")) &&
                                 droppedShows_.count(action.section(QLatin1Char('='), 1).section(QLatin1Char('&'), 0, 0));
                changed |= hit;
                return hit;
            });
            if (changed) rewritten_[part] = FormatXml(*doc);
        }
    }

    template <class Pred>
    void makeLinksInert(pugi::xml_document& doc, Pred shouldChange) {
        const auto prefixes = RelationshipPrefixes(doc);
        std::vector<pugi::xml_node> links;
        struct Walker : pugi::xml_tree_walker {
            std::vector<pugi::xml_node>& out;
            explicit Walker(std::vector<pugi::xml_node>& o) : out(o) {}
            bool for_each(pugi::xml_node& node) override {
                const char* local = LocalName(node.name());
                if (node.type() == pugi::node_element && std::strncmp(local, "hlink", 5) == 0) out.push_back(node);
                return true;
            }
        } walker(links);
        doc.traverse(walker);
        for (pugi::xml_node link : links) {
            if (!shouldChange(link, prefixes)) continue;
            pugi::xml_attribute action = link.attribute("action");
            if (!action) action = link.append_attribute("action");
            action.set_value("ppaction://noaction");
        }
    }

    // presProps.xml: a show range or a custom show that is gone becomes "all slides".
    void rewritePresentationProperties() {
        const Relationships rels = deck_.relationships(package_.mainPart());
        const auto rel = FindByType(rels, "presProps");
        if (!rel || !visited_.count(rel->part)) return;
        XmlDoc doc = CopyXml(*deck_.document(rel->part));
        pugi::xml_node show = Child(RootElement(*doc), "showPr");
        bool changed = false;
        for (pugi::xml_node child : show.children()) {
            const bool range = HasLocalName(child, "sldRg");
            const bool goneShow = HasLocalName(child, "custShow") &&
                                  droppedShows_.count(QString::fromUtf8(child.attribute("id").value()));
            if (range || goneShow) {
                ReplaceWith(child, "sldAll");
                changed = true;
                break;
            }
        }
        if (changed) rewritten_[rel->part] = FormatXml(*doc);
    }

    // docProps/app.xml: counts and the slide titles of the kept slides.
    void rewriteAppProperties() {
        const auto rel = FindByType(deck_.relationships(QString()), "extended-properties");
        if (!rel || rel->external || !visited_.count(rel->part)) return;
        XmlDoc doc = CopyXml(*deck_.document(rel->part));
        pugi::xml_node root = RootElement(*doc);
        int notes = 0, hidden = 0;
        for (const SourceSlide& slide : deck_.slides()) {
            if (FindByType(deck_.relationships(slide.part), "notesSlide")) ++notes;
            const char* show = RootElement(*deck_.document(slide.part)).attribute("show").value();
            if (!std::strcmp(show, "0") || !std::strcmp(show, "false")) ++hidden;
        }
        setCount(root, "Slides", int(deck_.slides().size()));
        setCount(root, "Notes", notes);
        setCount(root, "HiddenSlides", hidden);
        rewriteSlideTitles(root);
        rewritten_[rel->part] = FormatXml(*doc);
    }

    static void setCount(pugi::xml_node root, const char* local, int value) {
        pugi::xml_node node = Child(root, local);
        if (node) node.text().set(value);
    }

    // The titles vector lists groups (fonts, themes, slide titles, ...) whose sizes HeadingPairs gives.
    // The slide titles group is the one as long as the source's slide list; when that is not clear,
    // both lists are left out (they are optional).
    void rewriteSlideTitles(pugi::xml_node root) {
        pugi::xml_node pairs = ChildPath(root, QStringLiteral("HeadingPairs/vector"));
        pugi::xml_node titles = ChildPath(root, QStringLiteral("TitlesOfParts/vector"));
        if (!pairs && !titles) return;
        std::vector<pugi::xml_node> counts;
        for (pugi::xml_node variant : pairs.children()) {
            pugi::xml_node count = Child(variant, "i4");
            if (count) counts.push_back(count);
        }
        std::vector<pugi::xml_node> titleNodes;
        for (pugi::xml_node title : titles.children())
            if (title.type() == pugi::node_element) titleNodes.push_back(title);
        const int sourceSlides = int(package_.slides().size());
        int group = -1, start = 0, offset = 0, total = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const int n = counts[i].text().as_int();
            if (n == sourceSlides && group < 0) {
                group = int(i);
                start = offset;
            } else if (n == sourceSlides) {
                group = -2;
            }
            offset += n;
            total += n;
        }
        if (group < 0 || total != int(titleNodes.size())) {
            root.remove_child(pairs.parent());
            root.remove_child(titles.parent());
            return;
        }
        std::set<int> keptIndexes;
        for (std::size_t i = 0; i < package_.slides().size(); ++i)
            if (keptSlides_.count(package_.slides()[i].part)) keptIndexes.insert(int(i));
        for (int i = 0; i < sourceSlides; ++i)
            if (!keptIndexes.count(i)) titles.remove_child(titleNodes[std::size_t(start + i)]);
        counts[std::size_t(group)].text().set(int(keptIndexes.size()));
        titles.attribute("size").set_value(total - sourceSlides + int(keptIndexes.size()));
    }

    void writeContentTypes() {
        const ContentTypes& source = package_.contentTypes();
        std::map<QString, QString> defaults;
        std::vector<std::pair<QString, QString>> overrides;
        for (const QString& ext : {QStringLiteral("rels"), QStringLiteral("xml")})
            if (source.defaults.contains(ext)) defaults[ext] = source.defaults.value(ext);
        auto place = [&](const QString& part) {
            QString type = part == package_.mainPart() ? QString::fromLatin1(format_.mainType) : deck_.contentType(part);
            if (type.isEmpty())
                throw Failure(QStringLiteral("The file \"%1\" is damaged: the part \"%2\" has no content type.")
                                  .arg(package_.displayName(), part));
            const QString ext = Extension(part);
            const bool byDefault = part != package_.mainPart() && !source.isOverride(part) &&
                                   source.defaults.value(ext) == type;
            if (byDefault)
                defaults[ext] = type;
            else
                overrides.emplace_back(outputName(part), type);
        };
        for (const QString& part : parts_) place(part);
        for (const QString& part : relsParts_) place(part);

        pugi::xml_document doc;
        auto decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
        pugi::xml_node types = doc.append_child("Types");
        types.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
        for (const auto& [ext, type] : defaults) {
            pugi::xml_node node = types.append_child("Default");
            node.append_attribute("Extension") = ext.toUtf8().constData();
            node.append_attribute("ContentType") = type.toUtf8().constData();
        }
        for (const auto& [part, type] : overrides) {
            pugi::xml_node node = types.append_child("Override");
            node.append_attribute("PartName") = ("/" + part).toUtf8().constData();
            node.append_attribute("ContentType") = type.toUtf8().constData();
        }
        contentTypes_ = FormatXml(doc);
    }

    QString temporaryPath() const {
        const QFileInfo info(target_);
        for (;;) {
            const QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                      QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                     QLatin1Char('0'));
            if (!QFileInfo::exists(candidate)) return candidate;
        }
    }

    void writePackage() {
        const QFileInfo info(target_);
        if (!info.absoluteDir().exists())
            throw Failure(QStringLiteral("The file \"%1\" cannot be saved: the folder \"%2\" does not exist.")
                              .arg(info.fileName(), info.absolutePath()));
        if (QFileInfo(package_.filePath()).canonicalFilePath() == info.canonicalFilePath() && info.exists())
            throw Failure(QStringLiteral("The file \"%1\" cannot be saved over the presentation it was opened from.")
                              .arg(info.fileName()));
        std::vector<QString> order(parts_.begin(), parts_.end());
        order.insert(order.end(), relsParts_.begin(), relsParts_.end());
        order.erase(std::remove(order.begin(), order.end(), QStringLiteral("_rels/.rels")), order.end());
        sortBySourcePosition(order);

        const QString temp = temporaryPath();
        try {
            ZipWriter zip(temp);
            zip.addBytes(QStringLiteral("[Content_Types].xml"), contentTypes_);
            addPart(zip, QStringLiteral("_rels/.rels"));
            for (const QString& part : order) addPart(zip, part);
            zip.commit();
        } catch (...) {
            QFile::remove(temp);
            throw;
        }
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target_).constData()) != 0) {
            QFile::remove(temp);
            throw Failure(QStringLiteral("The file \"%1\" cannot be saved: it cannot be replaced.").arg(info.fileName()));
        }
    }

    // Unchanged parts keep the source's order (reading the source front to back); the rest go last.
    void sortBySourcePosition(std::vector<QString>& parts) const {
        std::vector<std::pair<std::uint64_t, QString>> ranked;
        ranked.reserve(parts.size());
        for (QString& part : parts) {
            const ZipEntry* entry = package_.zip().find(part);
            ranked.emplace_back(entry && !deck_.isChanged(part) ? entry->index : std::uint64_t(-1), std::move(part));
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = std::move(ranked[i].second);
    }

    void addPart(ZipWriter& zip, const QString& part) {
        const QString name = outputName(part);
        auto it = rewritten_.find(part);
        if (it != rewritten_.end())
            zip.addBytes(name, it->second);
        else if (deck_.isChanged(part))
            zip.addBytes(name, deck_.changedBytes(part));
        else
            zip.addRawCopy(name, package_.zip(), *package_.zip().find(part));
    }

    Deck& deck_;
    const Package& package_;
    QString target_;
    const TargetFormat& format_;

    // Sets only asked whether they hold a name are hashed: the writer asks for every entry of the
    // deck-wide lists (slide relationships, outline entries) of each piece.
    NameSet keptSlides_;
    std::set<std::uint32_t> keptSlideIds_;
    NameSet keptSlideRelIds_;
    std::set<QString> keptMasters_;
    std::set<QString> keptThemes_;
    std::set<QString> droppedShows_;

    std::map<QString, NameSet> droppedRels_;       // part -> relationship ids left out
    std::map<QString, std::map<QString, QString>> retargets_;  // part -> id -> new target part
    std::map<QString, std::map<QString, QString>> renamedTargets_;  // part -> id -> renamed slide
    std::map<QString, QString> outputNames_;                  // source part -> name in the piece
    std::map<QString, NameSet> linkRewrites_;      // part -> slide link ids that went away
    NameSet visited_;
    std::vector<QString> parts_;
    std::set<QString> relsParts_;
    std::map<QString, QByteArray> rewritten_;
    QByteArray contentTypes_;
};

}  // namespace

void SaveDeck(Deck& deck, const QString& target) {
    if (!deck.package())
        throw Failure(QStringLiteral("The presentation cannot be saved as \"%1\": it has no slides.")
                          .arg(QFileInfo(target).fileName()));
    PieceWriter(deck, target).write();
    deck.setFilePath(QFileInfo(target).absoluteFilePath());
}

}  // namespace drennic::engine
