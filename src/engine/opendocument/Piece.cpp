#include "engine/opendocument/Piece.h"

#include "core/Failure.h"
#include "core/Leftovers.h"
#include "engine/opc/PackageWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstring>
#include <map>

namespace drennic::engine::opendocument {

using opc::AttributeByLocalName;
using opc::Child;
using opc::IsNamed;

namespace {

const QString kMimetype = QStringLiteral("mimetype");
const QString kThumbnails = QStringLiteral("Thumbnails/");
constexpr std::int64_t kMimetypeLimit = 1024;  // a media type is a short line
const QString kContent = QStringLiteral("content.xml");
const QString kManifest = QStringLiteral("META-INF/manifest.xml");
const QString kMeta = QStringLiteral("meta.xml");

pugi::xml_node PresentationOf(const pugi::xml_document& doc) {
    return Child(Child(doc.document_element(), "body"), "presentation");
}

std::vector<pugi::xml_node> PagesOf(pugi::xml_node presentation) {
    std::vector<pugi::xml_node> pages;
    for (pugi::xml_node node : presentation.children())
        if (IsNamed(node, "page")) pages.push_back(node);
    return pages;
}

// The copy holds each kept page once, in source order; the piece may want another order or a page
// twice (pasted so): pages are moved, and copied for a second use, into the piece's order.
void ArrangePages(pugi::xml_node presentation, const std::vector<int>& wanted) {
    const std::vector<pugi::xml_node> copied = PagesOf(presentation);
    std::vector<int> sorted(wanted);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted == wanted || copied.size() != sorted.size()) return;
    std::map<int, pugi::xml_node> bySource;
    for (std::size_t i = 0; i < sorted.size(); ++i) bySource[sorted[i]] = copied[i];
    pugi::xml_node after = copied.front().previous_sibling();
    std::set<int> placed;
    for (int page : wanted) {
        const pugi::xml_node node = bySource[page];
        const bool first = placed.insert(page).second;
        if (after)
            after = first ? presentation.insert_move_after(node, after) : presentation.insert_copy_after(node, after);
        else
            after = first ? presentation.prepend_move(node) : presentation.prepend_copy(node);
    }
}

// The notes page of a page shows a thumbnail of it, by page number.
void RenumberThumbnails(pugi::xml_node presentation) {
    int number = 0;
    for (pugi::xml_node page : PagesOf(presentation)) {
        ++number;
        const pugi::xml_node thumbnail = Child(Child(page, "notes"), "page-thumbnail");
        if (pugi::xml_attribute attribute = AttributeByLocalName(thumbnail, "page-number")) attribute.set_value(number);
    }
}

// A page named in a jump: "#Slide 2" (the name may be percent-encoded).
QString JumpTargetName(const char* href) {
    if (href[0] != '#') return {};
    return QUrl::fromPercentEncoding(QByteArray(href + 1));
}

// A jump that goes nowhere: an event's action becomes "none", a link element gives its content
// back to its parent, any other reference goes.
void MakeInert(pugi::xml_node node, pugi::xml_attribute href) {
    if (IsNamed(node, "event-listener")) {
        if (pugi::xml_attribute action = AttributeByLocalName(node, "action")) action.set_value("none");
        for (const char* local : {"type", "show", "actuate"})
            if (pugi::xml_attribute a = AttributeByLocalName(node, local);
                a && std::strncmp(a.name(), "xlink:", 6) == 0)
                node.remove_attribute(a);
        node.remove_attribute(href);
    } else if (IsNamed(node, "a")) {
        pugi::xml_node parent = node.parent();
        while (pugi::xml_node child = node.first_child()) parent.insert_move_before(child, node);
        parent.remove_child(node);
    } else {
        node.remove_attribute(href);
    }
}

int RewriteJumps(pugi::xml_node root, const Document& source, const std::vector<char>& kept,
                 const JumpResolver& resolve) {
    struct Jump {
        pugi::xml_node node;
        pugi::xml_attribute href;
        int page;
    };
    std::vector<Jump> jumps;
    std::set<pugi::xml_node_struct*> jumping;  // an element is changed once, for its first jump
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        for (pugi::xml_attribute a : node.attributes()) {
            if (std::strcmp(opc::LocalName(a.name()), "href") != 0) continue;
            const int page = source.pageNamed(JumpTargetName(a.value()));
            if (page >= 0 && !kept[std::size_t(page)] && jumping.insert(node.internal_object()).second)
                jumps.push_back({node, a, page});
        }
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element) pending.push_back(child);
    }
    for (Jump& jump : jumps) {
        const QString target = resolve ? resolve(jump.page) : QString();
        if (target.isEmpty())
            MakeInert(jump.node, jump.href);
        else
            jump.href.set_value(target.toUtf8().constData());
    }
    return int(jumps.size());
}

// Custom shows keep the piece's pages (a show left without pages goes, and with it the setting
// that runs it); a start page outside the piece is forgotten.
void TrimSettings(pugi::xml_node presentation, const Document& source, const std::vector<char>& kept) {
    pugi::xml_node settings = Child(presentation, "settings");
    if (!settings) return;
    const auto inPiece = [&](const QString& name) {
        const int page = source.pageNamed(name);
        return page >= 0 && kept[std::size_t(page)];
    };
    std::set<QString> droppedShows;
    std::vector<pugi::xml_node> emptyShows;
    for (pugi::xml_node show : settings.children()) {
        if (!IsNamed(show, "show")) continue;
        pugi::xml_attribute pages = AttributeByLocalName(show, "pages");
        QStringList names = QString::fromUtf8(pages.value()).split(u',', Qt::SkipEmptyParts);
        names.removeIf([&](const QString& name) { return !inPiece(name); });
        if (names.isEmpty()) {
            droppedShows.insert(QString::fromUtf8(AttributeByLocalName(show, "name").value()));
            emptyShows.push_back(show);
        } else if (pages) {
            pages.set_value(names.join(u',').toUtf8().constData());
        }
    }
    for (pugi::xml_node show : emptyShows) settings.remove_child(show);
    if (pugi::xml_attribute start = AttributeByLocalName(settings, "start-page");
        start && !inPiece(QString::fromUtf8(start.value())))
        settings.remove_attribute(start);
    if (pugi::xml_attribute show = AttributeByLocalName(settings, "show");
        show && droppedShows.count(QString::fromUtf8(show.value())))
        settings.remove_attribute(show);
}

void WritePackage(const Document& source, const std::vector<int>& pages, const QString& target,
                  const PieceContent& content) {
    const std::set<QString> leftOut = EntriesLeftOut(source, pages);
    const opc::XmlDoc manifest = PieceManifest(source, leftOut);
    opc::XmlDoc meta = source.meta() ? opc::CopyXml(*source.meta()) : nullptr;
    if (meta && !SetPageCount(meta->document_element(), int(pages.size()))) meta.reset();  // nothing to update
    // A locked hidden file beside the target, renamed into place when complete (removed when not).
    TemporaryBeside temporary(target);
    opc::ZipWriter zip(temporary, &source.zip().deflatedParts());
    // The mimetype entry comes first, stored, so the type can be read at a fixed place; one the
    // source deflated is stored again.
    if (const opc::ZipEntry* mimetype = source.entry(kMimetype)) {
        if (mimetype->method == 0)
            zip.addRawCopy(mimetype->name, source.zip(), *mimetype);
        else
            zip.addStored(mimetype->name, source.zip().read(*mimetype, kMimetypeLimit), mimetype->modified);
    }
    for (const opc::ZipEntry& entry : source.zip().entries()) {
        if (entry.name == kMimetype || leftOut.count(entry.name)) continue;
        if (entry.name == kContent)
            zip.addBytes(entry.name, opc::FormatXml(*content.doc), entry.modified);
        else if (entry.name == kManifest && manifest)
            zip.addBytes(entry.name, opc::FormatXml(*manifest), entry.modified);
        else if (entry.name == kMeta && meta)
            zip.addBytes(entry.name, opc::FormatXml(*meta), entry.modified);
        else
            zip.addRawCopy(entry.name, source.zip(), entry);
    }
    zip.commit();
    temporary.moveIntoPlace();
}

void WriteFlat(const QString& target, const PieceContent& content, int pages) {
    SetPageCount(content.doc->document_element(), pages);
    TemporaryBeside temporary(target);
    QFile file;
    const QByteArray bytes = opc::FormatXml(*content.doc);
    if (!temporary.openForWriting(file) || file.write(bytes) != bytes.size() || !file.flush())
        throw Failure(FailureKind::CannotSave, QStringLiteral("The file \"%1\" cannot be written: %2.")
                                                   .arg(QFileInfo(target).fileName(), file.errorString()));
    file.close();
    temporary.moveIntoPlace();
}

}  // namespace

PieceContent MakePieceContent(const Document& source, const std::vector<int>& pages, const JumpResolver& resolve) {
    std::vector<char> kept(source.pages().size(), 0);
    for (int page : pages) kept.at(std::size_t(page)) = 1;
    const pugi::xml_node sourcePresentation = source.presentation();
    std::size_t next = 0;
    PieceContent piece;
    piece.doc = opc::CopyXmlWithout(source.content(), [&](pugi::xml_node node) {
        if (node.parent() != sourcePresentation || !IsNamed(node, "page")) return false;
        return next < kept.size() && !kept[next++];
    });
    const pugi::xml_node presentation = PresentationOf(*piece.doc);
    if (!pages.empty()) ArrangePages(presentation, pages);
    RenumberThumbnails(presentation);
    TrimSettings(presentation, source, kept);
    piece.jumpsOutside = RewriteJumps(piece.doc->document_element(), source, kept, resolve);
    return piece;
}

std::set<QString> EntriesLeftOut(const Document& source, const std::vector<int>& pages) {
    std::vector<char> kept(source.pages().size(), 0);
    for (int page : pages) kept.at(std::size_t(page)) = 1;
    std::set<QString> used = source.referencesOutsidePages();
    std::set<QString> unused;
    for (std::size_t i = 0; i < kept.size(); ++i)
        (kept[i] ? used : unused).insert(source.pages()[i].references.begin(), source.pages()[i].references.end());
    for (const QString& reference : used) unused.erase(reference);
    std::set<QString> leftOut;
    // The package's preview shows the source's first page: only the piece that starts with that
    // page keeps it.
    if (pages.empty() || pages.front() != 0)
        for (const opc::ZipEntry& entry : source.zip().entries())
            if (entry.name.startsWith(kThumbnails)) leftOut.insert(entry.name);
    if (unused.empty()) return leftOut;
    // A reference covers its own entry and, for an embedded object, the entries of its folder.
    for (const opc::ZipEntry& entry : source.zip().entries()) {
        QString name = entry.name;
        while (name.endsWith(u'/')) name.chop(1);
        if (name == kMimetype || name.startsWith(QLatin1String("META-INF"))) continue;
        if (CoveredByAny(unused, name) && !CoveredByAny(used, name)) leftOut.insert(entry.name);
    }
    return leftOut;
}

bool SetPageCount(pugi::xml_node documentRoot, int pages) {
    const pugi::xml_node statistic = Child(Child(documentRoot, "meta"), "document-statistic");
    pugi::xml_attribute count = AttributeByLocalName(statistic, "page-count");
    return count && count.set_value(pages);
}

opc::XmlDoc PieceManifest(const Document& source, const std::set<QString>& leftOut) {
    std::vector<QString> kept;
    for (const opc::ZipEntry& entry : source.zip().entries())
        if (!leftOut.count(entry.name)) kept.push_back(entry.name.endsWith(u'/') ? entry.name.chopped(1) : entry.name);
    int removed = 0;
    opc::XmlDoc manifest = opc::CopyXmlWithout(source.manifest(), [&](pugi::xml_node node) {
        if (!IsNamed(node, "file-entry")) return false;
        QString path = QString::fromUtf8(AttributeByLocalName(node, "full-path").value());
        if (path == QLatin1String("/")) return false;
        while (path.endsWith(u'/')) path.chop(1);
        for (const QString& name : kept)
            if (Covers(path, name)) return false;
        ++removed;
        return true;
    });
    return removed ? manifest : nullptr;
}

int WritePiece(const Document& source, const std::vector<int>& pages, const QString& target,
               const JumpResolver& resolve) {
    opc::RequireSaveTarget(target, source.filePath());
    const PieceContent content = MakePieceContent(source, pages, resolve);
    if (source.layout() == Layout::Flat)
        WriteFlat(target, content, int(pages.size()));
    else
        WritePackage(source, pages, target, content);
    return content.jumpsOutside;
}

}  // namespace drennic::engine::opendocument
