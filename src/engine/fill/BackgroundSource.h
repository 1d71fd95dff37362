#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace drennic::engine {

// Where a picture's bytes come from: the document that stores them and the picture's name there.
struct ImageOrigin {
    std::weak_ptr<const void> document;
    QString picture;
};

// True when both name the same stored picture of the same document, still open: the same bytes.
inline bool IsSameImage(const ImageOrigin& a, const ImageOrigin& b) {
    return !a.picture.isEmpty() && a.picture == b.picture && !a.document.expired() &&
           !a.document.owner_before(b.document) && !b.document.owner_before(a.document);
}

// A slide's background as the fill layer sees it: the XML of the slide, its layout, master and
// theme, and the slide's images. The engine implements it over an open package; the fill layer
// reads and writes backgrounds only through it.
class BackgroundSource {
public:
    virtual ~BackgroundSource() = default;

    // The slide's <p:cSld> element. The fill layer may change it (its <p:bg>), then calls
    // MarkSlideChanged so the part is written when the presentation is saved.
    virtual pugi::xml_node SlideCommonData() = 0;
    virtual void MarkSlideChanged() = 0;
    // <p:cSld> of the slide's layout and of its master; empty nodes when absent.
    virtual pugi::xml_node LayoutCommonData() = 0;
    virtual pugi::xml_node MasterCommonData() = 0;
    // The colour mapping in force for the slide: the slide's or layout's <a:overrideClrMapping>
    // when one overrides, else the master's <p:clrMap>.
    virtual pugi::xml_node ColorMap() = 0;
    // The <a:theme> root element of the master's theme.
    virtual pugi::xml_node Theme() = 0;
    // The bytes of an image that `element` (a node inside the slide, layout, master or theme
    // document) references by relationship id; empty when it cannot be resolved.
    virtual QByteArray ImageBytes(pugi::xml_node element, const QString& relationshipId) = 0;
    // The same image's bytes for a file nothing reads back (an exported picture): a source may
    // leave out checks its pieces make when they copy the image.
    virtual QByteArray ImageBytesToExport(pugi::xml_node element, const QString& relationshipId) {
        return ImageBytes(element, relationshipId);
    }
    // Where that image's bytes come from; an empty picture name when they are not a stored
    // picture of a document (changed in memory, or not resolved).
    virtual ImageOrigin ImageOriginOf(pugi::xml_node element, const QString& relationshipId) = 0;
    // Adds an image part related to the slide and returns the new relationship id.
    virtual QString AddSlideImage(const QByteArray& bytes, const QString& extension) = 0;
};

}  // namespace drennic::engine
