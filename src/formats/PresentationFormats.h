#pragma once

// The presentation formats the program reads and writes, one row each: what the writer, the
// LibreOffice route, drennic-split's --format and its folder search know of a file name's extension.

#include <QStringList>
#include <QStringView>
#include <string_view>

namespace drennic::formats {

enum class Family {
    Package,  // a presentation package, read and written by the engine itself
    Legacy,   // PowerPoint 97-2003 (and older), read and cut natively; older ones and conversions through LibreOffice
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
};

// In the order help texts and the folder search list them.
inline constexpr PresentationFormat kPresentationFormats[] = {
    {"pptx", Family::Package, Purpose::Presentation, false, false,
     "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
     "Impress MS PowerPoint 2007 XML"},
    {"pptm", Family::Package, Purpose::Presentation, true, false,
     "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml", ""},
    {"ppsx", Family::Package, Purpose::Show, false, false,
     "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml", ""},
    {"ppsm", Family::Package, Purpose::Show, true, false,
     "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml", ""},
    {"potx", Family::Package, Purpose::Template, false, false,
     "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml", ""},
    {"potm", Family::Package, Purpose::Template, true, false,
     "application/vnd.ms-powerpoint.template.macroEnabled.main+xml", ""},
    {"ppt", Family::Legacy, Purpose::Presentation, false, false, "", "MS PowerPoint 97"},
    {"pps", Family::Legacy, Purpose::Show, false, false, "", "MS PowerPoint 97 AutoPlay"},
    {"pot", Family::Legacy, Purpose::Template, false, false, "", "MS PowerPoint 97 Vorlage"},
    {"odp", Family::OpenDocument, Purpose::Presentation, false, false, "", "impress8"},
    {"otp", Family::OpenDocument, Purpose::Template, false, false, "", "impress8_template"},
    {"fodp", Family::OpenDocument, Purpose::Presentation, false, true, "", "OpenDocument Presentation Flat XML"},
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

}  // namespace drennic::formats
