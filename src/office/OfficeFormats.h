#pragma once

// The formats LibreOffice reads and writes for the engine, and which of them a saved piece takes.
// Their extensions and filters are rows of the program's format table (formats/PresentationFormats.h).

#include "formats/PresentationFormats.h"
#include "sniff/Sniff.h"

#include <QString>

namespace drennic::office {

enum class OfficeFormat {
    None,                  // a presentation package, written by the engine itself
    PowerPoint97,          // .ppt
    PowerPoint97Show,      // .pps
    PowerPoint97Template,  // .pot
    OpenDocument,          // .odp
    OpenDocumentTemplate,  // .otp
    FlatOpenDocument,      // .fodp
};

// LibreOffice's export filter for the format.
const char* FilterName(OfficeFormat format);
// The filter that turns what LibreOffice opened into a presentation package.
inline constexpr const char* kPackageFilter = formats::FormatNamed("pptx").officeFilter;

// The office format a file name's extension asks for; None for the package kinds and unknown names.
OfficeFormat FormatForExtension(const QString& extension);

// Where a presentation came from: what its file held and the extension its name had.
struct Origin {
    sniff::Content content = sniff::Content::Package;
    QString extension;
};

// The format a presentation is saved in under `target`. A name with the input's own extension keeps
// the input's kind of content (a binary deck named .pptx gives binary pieces, a package named .ppt
// package pieces); any other name asks for the format of its extension.
OfficeFormat SaveFormat(const QString& target, const Origin& origin);

// A short name of the content's kind for messages: ".ppt" or ".odp".
QString KindName(sniff::Content content);

// Binary and OpenDocument presentations are opened and saved through LibreOffice when their native
// routes do not take them; packages never are.
bool NeedsOffice(sniff::Content content);

}  // namespace drennic::office
