#include "office/OfficeFormats.h"

#include <QFileInfo>

namespace drennic::office {

namespace {

// The office format a row of the format table is; None for the package kinds.
OfficeFormat OfficeFormatOf(const formats::PresentationFormat& row) {
    using formats::Purpose;
    switch (row.family) {
    case formats::Family::Binary:
        if (row.purpose == Purpose::Show) return OfficeFormat::PowerPoint97Show;
        return row.purpose == Purpose::Template ? OfficeFormat::PowerPoint97Template : OfficeFormat::PowerPoint97;
    case formats::Family::OpenDocument:
        if (row.flat) return OfficeFormat::FlatOpenDocument;
        return row.purpose == Purpose::Template ? OfficeFormat::OpenDocumentTemplate : OfficeFormat::OpenDocument;
    case formats::Family::Package:
        break;
    }
    return OfficeFormat::None;
}

// The format of the input's own content, under a name with the input's extension.
OfficeFormat NativeFormat(const Origin& origin) {
    const OfficeFormat byName = FormatForExtension(origin.extension);
    switch (origin.content) {
    case sniff::Content::Binary:
        if (byName == OfficeFormat::PowerPoint97Show || byName == OfficeFormat::PowerPoint97Template) return byName;
        return OfficeFormat::PowerPoint97;
    case sniff::Content::OpenDocument:
        return byName == OfficeFormat::OpenDocumentTemplate ? byName : OfficeFormat::OpenDocument;
    case sniff::Content::FlatOpenDocument:
        return OfficeFormat::FlatOpenDocument;
    default:
        return OfficeFormat::None;
    }
}

}  // namespace

const char* FilterName(OfficeFormat format) {
    if (format != OfficeFormat::None)
        for (const formats::PresentationFormat& row : formats::kPresentationFormats)
            if (OfficeFormatOf(row) == format) return row.officeFilter;
    return kPackageFilter;
}

OfficeFormat FormatForExtension(const QString& extension) {
    const formats::PresentationFormat* row = formats::FindFormat(extension);
    return row ? OfficeFormatOf(*row) : OfficeFormat::None;
}

OfficeFormat SaveFormat(const QString& target, const Origin& origin) {
    const QString extension = QFileInfo(target).suffix();
    if (extension.compare(origin.extension, Qt::CaseInsensitive) == 0) return NativeFormat(origin);
    return FormatForExtension(extension);
}

QString KindName(sniff::Content content) {
    return content == sniff::Content::Binary ? QStringLiteral(".ppt") : QStringLiteral(".odp");
}

bool NeedsOffice(sniff::Content content) {
    return content == sniff::Content::Binary || content == sniff::Content::OpenDocument ||
           content == sniff::Content::FlatOpenDocument;
}

}  // namespace drennic::office
