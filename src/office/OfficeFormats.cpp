#include "office/OfficeFormats.h"

#include <QFileInfo>

namespace drennic::office {

namespace {

struct FormatEntry {
    OfficeFormat format;
    const char* extension;
    const char* filter;
};

constexpr FormatEntry kFormats[] = {
    {OfficeFormat::PowerPoint97, "ppt", "MS PowerPoint 97"},
    {OfficeFormat::PowerPoint97Show, "pps", "MS PowerPoint 97 AutoPlay"},
    {OfficeFormat::PowerPoint97Template, "pot", "MS PowerPoint 97 Vorlage"},
    {OfficeFormat::OpenDocument, "odp", "impress8"},
    {OfficeFormat::OpenDocumentTemplate, "otp", "impress8_template"},
    {OfficeFormat::FlatOpenDocument, "fodp", "OpenDocument Presentation Flat XML"},
};

// The format of the input's own content, under a name with the input's extension.
OfficeFormat NativeFormat(const Origin& origin) {
    const OfficeFormat byName = FormatForExtension(origin.extension);
    switch (origin.content) {
    case PresentationContent::LegacyPresentation:
        if (byName == OfficeFormat::PowerPoint97Show || byName == OfficeFormat::PowerPoint97Template) return byName;
        return OfficeFormat::PowerPoint97;
    case PresentationContent::OpenDocument:
        return byName == OfficeFormat::OpenDocumentTemplate ? byName : OfficeFormat::OpenDocument;
    case PresentationContent::FlatOpenDocument:
        return OfficeFormat::FlatOpenDocument;
    default:
        return OfficeFormat::None;
    }
}

}  // namespace

const char* FilterName(OfficeFormat format) {
    for (const FormatEntry& entry : kFormats)
        if (entry.format == format) return entry.filter;
    return kPackageFilter;
}

OfficeFormat FormatForExtension(const QString& extension) {
    for (const FormatEntry& entry : kFormats)
        if (extension.compare(QLatin1String(entry.extension), Qt::CaseInsensitive) == 0) return entry.format;
    return OfficeFormat::None;
}

OfficeFormat SaveFormat(const QString& target, const Origin& origin) {
    const QString extension = QFileInfo(target).suffix();
    if (extension.compare(origin.extension, Qt::CaseInsensitive) == 0) return NativeFormat(origin);
    return FormatForExtension(extension);
}

QString KindName(PresentationContent content) {
    return content == PresentationContent::LegacyPresentation ? QStringLiteral(".ppt") : QStringLiteral(".odp");
}

}  // namespace drennic::office
