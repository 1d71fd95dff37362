#include "engine/opendocument/Document.h"

#include "core/Failure.h"
#include "engine/opc/PackageReader.h"
#include "engine/opc/PartName.h"

#include <QFileInfo>
#include <QUrl>
#include <cstring>

namespace drennic::engine::opendocument {

using opc::Child;
using opc::IsNamed;

namespace {

constexpr const char* kContent = "content.xml";
constexpr const char* kStyles = "styles.xml";
constexpr const char* kManifest = "META-INF/manifest.xml";
constexpr const char* kMeta = "meta.xml";

// Calls f(href value) for every href attribute (xlink:href, or another prefix bound to it) in the
// subtree, skipping the elements `skip` picks. Iterative: a deep document cannot exhaust the stack.
template <class Skip, class F>
void ForEachHref(pugi::xml_node root, Skip skip, F f) {
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() != pugi::node_element || skip(node)) continue;
        for (pugi::xml_attribute a : node.attributes())
            if (std::strcmp(opc::LocalName(a.name()), "href") == 0) f(a.value());
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element) pending.push_back(child);
    }
}

void CollectReferences(
    pugi::xml_node root, std::set<QString>& into,
    const std::function<bool(pugi::xml_node)>& skip = [](pugi::xml_node) { return false; }) {
    ForEachHref(root, skip, [&](const char* href) {
        if (QString entry = EntryReference(href); !entry.isEmpty()) into.insert(std::move(entry));
    });
}

bool IsEncrypted(const pugi::xml_document& manifest) {
    return bool(manifest.find_node([](pugi::xml_node node) { return IsNamed(node, "encryption-data"); }));
}

}  // namespace

QString EntryReference(const char* href) {
    QString text = QString::fromUtf8(href).trimmed();
    if (text.isEmpty() || text.startsWith(u'#') || text.startsWith(u'/')) return {};
    const qsizetype colon = text.indexOf(u':');
    const qsizetype slash = text.indexOf(u'/');
    if (colon >= 0 && (slash < 0 || colon < slash)) return {};  // a scheme: not inside the package
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'?' || text[i] == u'#') {
            text.truncate(i);
            break;
        }
    text = QUrl::fromPercentEncoding(text.toUtf8());
    while (text.startsWith(QLatin1String("./"))) text.remove(0, 2);
    while (text.endsWith(u'/')) text.chop(1);
    if (text.isEmpty() || text == QLatin1String("..") || text.startsWith(QLatin1String("../"))) return {};
    return text;
}

bool Covers(const QString& reference, const QString& entryName) {
    if (!entryName.startsWith(reference)) return false;
    return entryName.size() == reference.size() || entryName.at(reference.size()) == u'/';
}

bool CoveredByAny(const std::set<QString>& references, const QString& entryName) {
    for (qsizetype end = entryName.size(); end > 0; end = entryName.lastIndexOf(u'/', end - 1))
        if (references.count(entryName.left(end))) return true;
    return false;
}

std::shared_ptr<const Document> Document::Open(const QString& path, Layout layout) {
    return Open(InputFile::Open(path), layout);
}

std::shared_ptr<const Document> Document::Open(const std::shared_ptr<const InputFile>& file, Layout layout) {
    std::shared_ptr<Document> document(new Document());
    document->layout_ = layout;
    document->path_ = QFileInfo(file->path()).absoluteFilePath();
    document->displayName_ = QFileInfo(file->path()).fileName();
    if (layout == Layout::Package)
        document->openPackage(file);
    else
        document->openFlat(*file);
    document->readPages();
    return document;
}

const opc::ZipEntry* Document::entry(const QString& name) const { return zip_->find(opc::PartNameFromUri(name)); }

QByteArray Document::readEntry(const QString& name) const {
    const opc::ZipEntry* e = entry(name);
    if (!e)
        throw Failure(FailureKind::PartMissing,
                      QStringLiteral("The file \"%1\" is damaged: its package has no \"%2\".").arg(displayName_, name),
                      displayName_, name);
    return zip_->read(*e, opc::kMaxPartBytes);
}

void Document::openPackage(const std::shared_ptr<const InputFile>& file) {
    zip_ = std::make_unique<opc::ZipReader>(file, displayName_);
    // An encrypted document keeps its manifest readable and encrypts the parts it lists.
    const QString manifestName = QString::fromLatin1(kManifest);
    if (entry(manifestName)) {
        manifest_ = opc::ParseXml(readEntry(manifestName), displayName_, manifestName);
        if (IsEncrypted(*manifest_))
            throw Failure(FailureKind::PasswordProtected,
                          QStringLiteral("The file \"%1\" is password-protected.").arg(displayName_), displayName_);
    } else {
        manifest_ = opc::NewXmlDocument();  // ODF 1.0 readers accept a package without one
    }
    if (const opc::ZipEntry* mimetype = entry(QStringLiteral("mimetype")))
        mediaType_ = QString::fromUtf8(zip_->read(*mimetype, 1024)).trimmed();
    content_ = opc::ParseXml(readEntry(QString::fromLatin1(kContent)), displayName_, QString::fromLatin1(kContent));
    if (entry(QString::fromLatin1(kMeta)))
        meta_ = opc::ParseXml(readEntry(QString::fromLatin1(kMeta)), displayName_, QString::fromLatin1(kMeta));
    if (entry(QString::fromLatin1(kStyles))) {
        const opc::XmlDoc styles =
            opc::ParseXml(readEntry(QString::fromLatin1(kStyles)), displayName_, QString::fromLatin1(kStyles));
        CollectReferences(styles->document_element(), outsidePages_);
    }
}

void Document::openFlat(const InputFile& file) {
    if (!file.isOpen())
        throw Failure(FailureKind::Unreadable, QStringLiteral("The file \"%1\" cannot be read.").arg(displayName_),
                      displayName_);
    if (file.size() > opc::kMaxPartBytes)
        throw Failure(FailureKind::TooLarge,
                      QStringLiteral("The file \"%1\" cannot be opened: it is larger than the %2 bytes allowed.")
                          .arg(displayName_)
                          .arg(opc::kMaxPartBytes),
                      displayName_);
    content_ = opc::ParseXml(file.readAt(0, file.size()), displayName_, displayName_);
    mediaType_ = QString::fromUtf8(opc::AttributeByLocalName(content_->document_element(), "mimetype").value());
}

void Document::readPages() {
    presentation_ = Child(Child(content_->document_element(), "body"), "presentation");
    if (!presentation_)
        throw Declined(QStringLiteral("the document holds no presentation body"));
    for (pugi::xml_node node : presentation_.children()) {
        if (!IsNamed(node, "page")) continue;
        Page page;
        page.node = node;
        page.name = QString::fromUtf8(opc::AttributeByLocalName(node, "name").value());
        CollectReferences(node, page.references);
        if (!page.name.isEmpty() && !byName_.contains(page.name)) byName_.insert(page.name, int(pages_.size()));
        pages_.push_back(std::move(page));
    }
    CollectReferences(content_->document_element(), outsidePages_,
                      [&](pugi::xml_node node) { return node.parent() == presentation_ && IsNamed(node, "page"); });
}

int Document::pageNamed(const QString& name) const { return byName_.value(name, -1); }

void CheckDocument(const Document& document) {
    if (document.layout() == Layout::Package) opc::CheckEntries(document.zip(), document.displayName());
}

}  // namespace drennic::engine::opendocument
