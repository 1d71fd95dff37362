#pragma once

// Legacy and OpenDocument presentations in the engine: opened as packages LibreOffice converted
// them into, and saved back into their own format through LibreOffice. Package files never touch it.

#include "engine/Deck.h"
#include "office/OfficeConverter.h"

#include <map>
#include <memory>
#include <optional>

namespace drennic::engine {

class OfficeDecks {
public:
    // Opens any presentation file, telling its kind by content.
    std::shared_ptr<Deck> Open(const QString& fileName);
    // Saves the deck in the format its target asks for (see office::SaveFormat). Returns what was
    // saved when the piece was written as a package (only those can take links to other pieces).
    std::optional<SavedPiece> Save(Deck& deck, const QString& target);
    // Stops LibreOffice and removes what the job converted.
    void EndJob();

private:
    std::shared_ptr<Deck> OpenOtherCompound(const QString& fileName);
    std::shared_ptr<Deck> OpenConverted(const QString& fileName, sniff::Content content);
    office::OfficeConverter& Converter();
    struct Conversion {
        std::weak_ptr<Package> package;
        office::Origin origin;
        QString sourceFile;
    };
    const Conversion* ConversionOf(const Deck& deck) const;
    office::Origin OriginOf(const Deck& deck) const;
    bool SaveCutFromSource(const Deck& deck, const QString& target, office::OfficeFormat format);

    std::unique_ptr<office::OfficeConverter> converter_;
    // What converted packages were made from.
    std::map<const Package*, Conversion> converted_;
};

}  // namespace drennic::engine
