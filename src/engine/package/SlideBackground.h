#pragma once

#include "engine/package/Deck.h"
#include "engine/fill/BackgroundSource.h"

namespace drennic::engine::package {

// BackgroundSource over one slide of a deck.
class SlideBackground : public BackgroundSource {
public:
    SlideBackground(std::shared_ptr<Deck> deck, QString slidePart);

    pugi::xml_node SlideCommonData() override;
    void MarkSlideChanged() override;
    pugi::xml_node LayoutCommonData() override;
    pugi::xml_node MasterCommonData() override;
    pugi::xml_node ColorMap() override;
    pugi::xml_node Theme() override;
    QByteArray ImageBytes(pugi::xml_node element, const QString& relationshipId) override;
    // A stored picture as it is stored, not summed against its CRC: the piece's copy is checked.
    QByteArray ImageBytesToExport(pugi::xml_node element, const QString& relationshipId) override;
    ImageOrigin ImageOriginOf(pugi::xml_node element, const QString& relationshipId) override;
    QString AddSlideImage(const QByteArray& bytes, const QString& extension) override;

private:
    // The image part `element`'s part relates to by `relationshipId`; "" when there is none.
    QString imagePart(pugi::xml_node element, const QString& relationshipId);

    std::shared_ptr<Deck> deck_;
    QString slide_;
};

}  // namespace drennic::engine::package
