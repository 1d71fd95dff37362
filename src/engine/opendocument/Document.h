#pragma once

// An OpenDocument presentation opened read-only: a package (.odp, .otp: a ZIP of XML parts with a
// manifest) or a flat file (.fodp: one XML document). Its pages are the draw:page elements of the
// body, in order; what each page refers to in the package (pictures, media, embedded objects) is
// gathered once, so a piece knows which package entries only the pages it leaves out use.

#include "core/Failure.h"
#include "core/InputFile.h"
#include "engine/decks/Declined.h"
#include "engine/opc/Xml.h"
#include "engine/opc/Zip.h"

#include <QHash>
#include <QString>
#include <memory>
#include <set>
#include <vector>

namespace drennic::engine::opendocument {

enum class Layout {
    Package,  // a ZIP package
    Flat,     // a single XML file
};

// The normal form of a reference from a part to a package entry ("./Object 1/" -> "Object 1"); ""
// for references that name no entry (fragments, other schemes, paths above the package).
QString EntryReference(const char* href);

// Whether a package entry is `reference` itself or lies in the folder it names.
bool Covers(const QString& reference, const QString& entryName);
// Whether one of the references covers the entry (named without a trailing "/").
bool CoveredByAny(const std::set<QString>& references, const QString& entryName);

struct Page {
    pugi::xml_node node;           // the draw:page element in content()
    QString name;                  // draw:name, "" when the page has none
    std::set<QString> references;  // package entries its content refers to
};

class Document {
public:
    // Reads the open file (told by content: the caller checked it is an OpenDocument presentation).
    // Throws Failure naming the file when it is encrypted ("password-protected"), damaged or holds
    // no presentation body.
    static std::shared_ptr<const Document> Open(const std::shared_ptr<const InputFile>& file, Layout layout);
    // The same from the file at `path`, opened for this alone.
    static std::shared_ptr<const Document> Open(const QString& path, Layout layout);

    Layout layout() const { return layout_; }
    const QString& filePath() const { return path_; }
    const QString& displayName() const { return displayName_; }
    // The media type the document states (its mimetype entry, or a flat file's office:mimetype).
    const QString& mediaType() const { return mediaType_; }

    // content.xml of a package, the whole document of a flat file.
    const pugi::xml_document& content() const { return *content_; }
    // The body's office:presentation element.
    pugi::xml_node presentation() const { return presentation_; }
    const std::vector<Page>& pages() const { return pages_; }
    // The source position of the page named `name`; -1 when none has it.
    int pageNamed(const QString& name) const;

    // Package only: the archive, its manifest, meta.xml (null when absent) and the entries the
    // document refers to outside its pages (styles, masters, settings, the body's other parts).
    const opc::ZipReader& zip() const { return *zip_; }
    const pugi::xml_document& manifest() const { return *manifest_; }
    const pugi::xml_document* meta() const { return meta_.get(); }
    const std::set<QString>& referencesOutsidePages() const { return outsidePages_; }
    const opc::ZipEntry* entry(const QString& name) const;

private:
    Document() = default;
    void openPackage(const std::shared_ptr<const InputFile>& file);
    void openFlat(const InputFile& file);
    void readPages();
    QByteArray readEntry(const QString& name) const;

    Layout layout_ = Layout::Package;
    QString path_;
    QString displayName_;
    QString mediaType_;
    std::unique_ptr<opc::ZipReader> zip_;
    opc::XmlDoc manifest_;
    opc::XmlDoc meta_;
    opc::XmlDoc content_;
    pugi::xml_node presentation_;
    std::vector<Page> pages_;
    QHash<QString, int> byName_;
    std::set<QString> outsidePages_;
};

// Reads everything a piece would copy: every entry of a package (see opc::CheckEntries); a flat
// document was read whole when it was opened. Throws Failure naming what does not read.
void CheckDocument(const Document& document);

}  // namespace drennic::engine::opendocument
