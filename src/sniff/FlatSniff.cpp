#include "sniff/FlatSniff.h"

#include "sniff/OpenDocumentTypes.h"

#include <QXmlStreamReader>

namespace drennic::sniff {

namespace {

bool NamesPresentation(QStringView type) {
    return type == QLatin1String(kPresentationType) || type == QLatin1String(kPresentationTemplateType);
}

// The attribute is matched by its local name, whatever prefix the file binds the namespace to, as
// the OpenDocument route reads it.
bool RootNamesPresentation(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        if (name.sliced(name.indexOf(u':') + 1) == QLatin1String("mimetype") && NamesPresentation(attribute.value()))
            return true;
    }
    return false;
}

}  // namespace

Sniffed SniffFlat(QByteArrayView head) {
    const QByteArrayView start = head.first(qMin(head.size(), kFlatHeadLength));
    QXmlStreamReader xml(QByteArray::fromRawData(start.data(), start.size()));
    // Prefixes stay unresolved: a declaration missing from the start tag does not hide its type.
    xml.setNamespaceProcessing(false);
    if (!xml.readNextStartElement() || !RootNamesPresentation(xml.attributes())) return {};
    return {Content::FlatOpenDocument, Route::OpenDocument, &formats::FormatNamed("fodp")};
}

}  // namespace drennic::sniff
