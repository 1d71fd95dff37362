#include "engine/OfficeDecks.h"

#include "core/Failure.h"
#include "office/ContentSniff.h"

#include <QFileInfo>

namespace drennic::engine {

using office::PresentationContent;

std::shared_ptr<Deck> OfficeDecks::Open(const QString& fileName) {
    const PresentationContent content = office::SniffPresentationFile(fileName);
    if (content == PresentationContent::OtherCompound)
        throw Failure(QStringLiteral("The file \"%1\" is not a presentation: it is a binary file without PowerPoint "
                                     "slides.")
                          .arg(QFileInfo(fileName).fileName()));
    if (!office::NeedsOffice(content)) return std::make_shared<Deck>(Package::Open(fileName));

    std::erase_if(converted_, [](const auto& entry) { return entry.second.first.expired(); });
    auto package = Package::Open(Converter().ToPackage(fileName, content));
    converted_[package.get()] = {package, office::Origin{content, QFileInfo(fileName).suffix()}};
    auto deck = std::make_shared<Deck>(package);
    deck->setFilePath(QFileInfo(fileName).absoluteFilePath());
    return deck;
}

std::optional<SavedPiece> OfficeDecks::Save(Deck& deck, const QString& target) {
    const office::OfficeFormat format = office::SaveFormat(target, OriginOf(deck));
    if (format == office::OfficeFormat::None) return SaveDeck(deck, target);
    if (!deck.package())
        throw Failure(QStringLiteral("The presentation cannot be saved as \"%1\": it has no slides.")
                          .arg(QFileInfo(target).fileName()));
    Converter().SaveVia([&](const QString& package) { SaveDeck(deck, package); }, target, format);
    deck.setFilePath(QFileInfo(target).absoluteFilePath());
    return std::nullopt;
}

void OfficeDecks::EndJob() {
    converter_.reset();
    converted_.clear();
}

office::OfficeConverter& OfficeDecks::Converter() {
    if (!converter_) converter_ = std::make_unique<office::OfficeConverter>();
    return *converter_;
}

// A piece takes the origin of the deck its slides came from.
office::Origin OfficeDecks::OriginOf(const Deck& deck) const {
    const Package* package = deck.package().get();
    if (!package) return {};
    auto it = converted_.find(package);
    if (it != converted_.end() && !it->second.first.expired()) return it->second.second;
    return office::Origin{PresentationContent::Package, QFileInfo(package->filePath()).suffix()};
}

}  // namespace drennic::engine
