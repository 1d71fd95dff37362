#pragma once

// The presentation formats the program reads and writes, one row each: what the writer, the
// LibreOffice route, drennic-split's --format and its folder search know of a file name's extension,
// and the MIME types and extensions the installed desktop entry, metadata and completion list.

#include <QStringList>
#include <QStringView>
#include <string_view>

namespace drennic::formats {

enum class Family {
    Package,  // a presentation package, read and written by the engine itself
    Binary,   // PowerPoint 97-2003 (and older), read and cut natively; older ones and conversions through LibreOffice
    OpenDocument,  // read and written by the engine in its own format, through LibreOffice in others
};

enum class Purpose { Presentation, Show, Template };

struct PresentationFormat {
    const char* extension;  // lower case, without the dot
    Family family;
    Purpose purpose;
    bool macroEnabled;
    bool flat;                    // one XML file rather than a package of parts
    const char* mainContentType;  // of the package's main part; "" outside the package family
    const char* officeFilter;     // LibreOffice's filter that writes it; "" where LibreOffice is never asked to
    const char* mimeType;         // the shared MIME database's type of the extension, as the desktop entry lists it
};

// The MIME type of a row whose extension the shared MIME database does not know: such a row is
// left out of the installed lists of types (it still is in the lists of extensions).
inline constexpr const char* kUnregisteredMimeType = "";

// In the order help texts and the folder search list them.
inline constexpr PresentationFormat kPresentationFormats[] = {
    {"pptx", Family::Package, Purpose::Presentation, false, false,
     "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
     "Impress MS PowerPoint 2007 XML", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"pptm", Family::Package, Purpose::Presentation, true, false,
     "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml", "",
     "application/vnd.ms-powerpoint.presentation.macroEnabled.12"},
    {"ppsx", Family::Package, Purpose::Show, false, false,
     "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml", "",
     "application/vnd.openxmlformats-officedocument.presentationml.slideshow"},
    {"ppsm", Family::Package, Purpose::Show, true, false,
     "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml", "",
     "application/vnd.ms-powerpoint.slideshow.macroEnabled.12"},
    {"potx", Family::Package, Purpose::Template, false, false,
     "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml", "",
     "application/vnd.openxmlformats-officedocument.presentationml.template"},
    {"potm", Family::Package, Purpose::Template, true, false,
     "application/vnd.ms-powerpoint.template.macroEnabled.main+xml", "",
     "application/vnd.ms-powerpoint.template.macroEnabled.12"},
    {"ppt", Family::Binary, Purpose::Presentation, false, false, "", "MS PowerPoint 97",
     "application/vnd.ms-powerpoint"},
    {"pps", Family::Binary, Purpose::Show, false, false, "", "MS PowerPoint 97 AutoPlay",
     "application/vnd.ms-powerpoint"},
    {"pot", Family::Binary, Purpose::Template, false, false, "", "MS PowerPoint 97 Vorlage",
     "application/vnd.ms-powerpoint"},
    {"odp", Family::OpenDocument, Purpose::Presentation, false, false, "", "impress8",
     "application/vnd.oasis.opendocument.presentation"},
    {"otp", Family::OpenDocument, Purpose::Template, false, false, "", "impress8_template",
     "application/vnd.oasis.opendocument.presentation-template"},
    {"fodp", Family::OpenDocument, Purpose::Presentation, false, true, "", "OpenDocument Presentation Flat XML",
     "application/vnd.oasis.opendocument.presentation-flat-xml"},
};

// The row of an extension known at compile time.
constexpr const PresentationFormat& FormatNamed(std::string_view extension) {
    for (const PresentationFormat& format : kPresentationFormats)
        if (extension == format.extension) return format;
    throw "no such presentation format";  // in a constant expression: a compile error
}

// The row of a file name's extension (without the dot, in any case); null for any other.
const PresentationFormat* FindFormat(QStringView extension);

// The extensions of every row, or of the rows of one family, in the table's order.
QStringList Extensions();
QStringList Extensions(Family family);

// The registered MIME types of the rows, each once, in the table's order (several extensions can
// share a type).
QStringList MimeTypes();

}  // namespace drennic::formats
