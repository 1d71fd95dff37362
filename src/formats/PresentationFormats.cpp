/*
 * Answers lookups by scanning the constant format table from its top, so lists keep the table's
 * order and a returned row points into static storage that nobody frees.
 */
#include "formats/PresentationFormats.h"

namespace drennic::formats {

const PresentationFormat* FindFormat(QStringView extension) {
    for (const PresentationFormat& format : kPresentationFormats)
        if (extension.compare(QLatin1String(format.extension), Qt::CaseInsensitive) == 0) return &format;
    return nullptr;
}

QStringList Extensions() {
    QStringList extensions;
    for (const PresentationFormat& format : kPresentationFormats) extensions << QLatin1String(format.extension);
    return extensions;
}

QStringList Extensions(Family family) {
    QStringList extensions;
    for (const PresentationFormat& format : kPresentationFormats)
        if (format.family == family) extensions << QLatin1String(format.extension);
    return extensions;
}

QStringList MimeTypes() {
    QStringList types;
    for (const PresentationFormat& format : kPresentationFormats) {
        const QString type = QLatin1String(format.mimeType);
        // Rows without a registered type are skipped, and ppt, pps and pot together add their
        // common type once.
        if (!type.isEmpty() && !types.contains(type)) types << type;
    }
    return types;
}

}  // namespace drennic::formats
