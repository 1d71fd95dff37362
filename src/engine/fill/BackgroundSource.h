#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <pugixml.hpp>

namespace drennic::engine {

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
    // Adds an image part related to the slide and returns the new relationship id.
    virtual QString AddSlideImage(const QByteArray& bytes, const QString& extension) = 0;
    // The slide size in EMU (914400 to an inch).
    virtual QSize SlideSizeEmu() = 0;
};

}  // namespace drennic::engine
