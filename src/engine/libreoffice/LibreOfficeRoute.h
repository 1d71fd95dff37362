#pragma once

// The LibreOffice route: presentations the native routes do not take (PowerPoint 95 and 4, binary
// decks or OpenDocument files a native route declined, compound files LibreOffice's type detection
// recognises) opened as packages LibreOffice converted them into, and their pieces saved back in
// their own format through LibreOffice. It also converts pieces the native routes wrote into the
// format their names ask for. One private LibreOffice serves the job, started on first need.

#include "engine/package/Route.h"
#include "sniff/Sniff.h"
#include "office/OfficeConverter.h"

#include <map>
#include <memory>
#include <optional>

namespace drennic::engine::libreoffice {

// The route's decks are the package route's.
using package::Deck;
using package::PackageDeck;
using package::PackageRoute;
using package::ReadPackage;

class LibreOfficeRoute : public Route {
public:
    // Its decks are package decks of `packages`.
    explicit LibreOfficeRoute(PackageRoute& packages) : packages_(packages) {}

    // Converts the file (LibreOffice opens it by its path). Throws Failure (NeedsOffice) without
    // LibreOffice, and NotPresentation for a compound file LibreOffice does not open as a presentation.
    std::shared_ptr<const ReadDeck> read(const std::shared_ptr<const InputFile>& file,
                                         const sniff::Sniffed& sniffed) override;
    std::unique_ptr<RouteDeck> open(const std::shared_ptr<const ReadDeck>& read) override;
    std::unique_ptr<RouteDeck> newDeck() override;
    void linkPieces(const CompletePieces& complete) override;

    // Saves the deck in the format its target asks for (see office::SaveFormat). Returns what was
    // saved when the piece was written as a package (only those can take links to other pieces).
    std::optional<SavedPiece> Save(Deck& deck, const QString& target);
    // Turns a piece a native route wrote into the format `target` asks for.
    void ConvertPiece(const QString& written, const QString& target);
    // Stops LibreOffice and removes what the job converted.
    void EndJob();

private:
    std::shared_ptr<package::Document> ConvertOtherCompound(const QString& fileName);
    std::shared_ptr<package::Document> Convert(const QString& fileName, sniff::Content content);
    office::OfficeConverter& Converter();
    struct Conversion {
        std::weak_ptr<package::Document> package;
        office::Origin origin;
        QString sourceFile;
    };
    const Conversion* ConversionOf(const Deck& deck) const;
    office::Origin OriginOf(const Deck& deck) const;
    bool SaveCutFromSource(const Deck& deck, const QString& target, office::OfficeFormat format);

    PackageRoute& packages_;
    std::unique_ptr<office::OfficeConverter> converter_;
    // What converted packages were made from.
    std::map<const package::Document*, Conversion> converted_;
};

}  // namespace drennic::engine::libreoffice
