#pragma once

// A background source over XML held in memory: a slide, its layout and master, and a theme, with
// pictures kept per document. It stands in for an open package, which the fill layer never sees.

#include "engine/fill/BackgroundSource.h"

#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <string>

namespace drennic::testing {

struct DeckXml {
    DeckXml(std::string slide = "", std::string layout = "", std::string master = "")
        : slideBackground(std::move(slide)), layoutBackground(std::move(layout)), masterBackground(std::move(master)) {}

    std::string slideBackground;   // a <p:bg> element, or ""
    std::string layoutBackground;  // likewise
    std::string masterBackground;  // likewise
    std::string masterColorMap =
        R"(<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)";
    std::string slideColorMapOverride;  // attributes of a:overrideClrMapping, or "" to follow
};

class XmlBackgroundSource : public engine::BackgroundSource {
public:
    explicit XmlBackgroundSource(const DeckXml& deck);

    pugi::xml_node SlideCommonData() override;
    void MarkSlideChanged() override { ++changes; }
    pugi::xml_node LayoutCommonData() override;
    pugi::xml_node MasterCommonData() override;
    pugi::xml_node ColorMap() override;
    pugi::xml_node Theme() override;
    QByteArray ImageBytes(pugi::xml_node element, const QString& relationshipId) override;
    // The document's token and the picture's part, id and bytes: equal only for the same bytes.
    engine::ImageOrigin ImageOriginOf(pugi::xml_node element, const QString& relationshipId) override;
    QString AddSlideImage(const QByteArray& bytes, const QString& extension) override;

    // Puts a picture under a relationship id of the slide, layout, master or theme document.
    void AddPicture(const std::string& part, const QString& relationshipId, const QByteArray& bytes);
    std::string SlideXml() const;

    pugi::xml_document slide, layout, master, theme;
    std::map<std::string, std::map<QString, QByteArray>> pictures;  // part -> rId -> bytes
    // Stands for the package: a copy of a slide pasted from the same file shares its source's.
    std::shared_ptr<const void> document = std::make_shared<int>(0);
    int changes = 0;
    QString lastAddedExtension;

private:
    std::string PartOf(pugi::xml_node element) const;
};

QByteArray PngBytes(const QImage& image);

}  // namespace drennic::testing
