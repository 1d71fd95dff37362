#include "engine/OfficeDecks.h"

#include "core/Failure.h"
#include "office/Routes.h"
#include "sniff/Sniff.h"

#include <QFileInfo>

namespace drennic::engine {

using sniff::Content;

std::shared_ptr<Deck> OfficeDecks::Open(const QString& fileName) {
    const Content content = sniff::SniffFile(fileName).content;
    if (content == Content::OtherCompound) return OpenOtherCompound(fileName);
    if (!office::NeedsOffice(content)) {
        auto deck = std::make_shared<Deck>(Package::Open(fileName));
        office::RecordRoute(fileName, QString::fromLatin1(office::kNativeRoute));
        return deck;
    }
    return OpenConverted(fileName, content);
}

// A compound file without PowerPoint's streams may still be a presentation LibreOffice's type
// detection recognises; its pieces are then written as PowerPoint 97-2003. Anything LibreOffice
// does not open as one (a .doc, or no LibreOffice at all) is not a presentation here.
std::shared_ptr<Deck> OfficeDecks::OpenOtherCompound(const QString& fileName) {
    try {
        return OpenConverted(fileName, Content::LegacyPresentation);
    } catch (const Failure&) {
        throw Failure(FailureKind::NotPresentation,
                      QStringLiteral("The file \"%1\" is not a presentation: it is a binary file without PowerPoint "
                                     "slides.")
                          .arg(QFileInfo(fileName).fileName()),
                      QFileInfo(fileName).fileName());
    }
}

std::shared_ptr<Deck> OfficeDecks::OpenConverted(const QString& fileName, Content content) {
    std::erase_if(converted_, [](const auto& entry) { return entry.second.package.expired(); });
    auto package = Package::Open(Converter().ToPackage(fileName, content));
    converted_[package.get()] = {package, office::Origin{content, QFileInfo(fileName).suffix()},
                                 QFileInfo(fileName).absoluteFilePath()};
    auto deck = std::make_shared<Deck>(package);
    deck->setFilePath(QFileInfo(fileName).absoluteFilePath());
    office::RecordRoute(fileName, QString::fromLatin1(office::kOfficeRoute));
    return deck;
}

std::optional<SavedPiece> OfficeDecks::Save(Deck& deck, const QString& target) {
    const office::OfficeFormat format = office::SaveFormat(target, OriginOf(deck));
    if (format == office::OfficeFormat::None) return SaveDeck(deck, target);
    if (!deck.package())
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The presentation cannot be saved as \"%1\": it has no slides.")
                          .arg(QFileInfo(target).fileName()),
                      QFileInfo(target).fileName());
    if (!SaveCutFromSource(deck, target, format))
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

const OfficeDecks::Conversion* OfficeDecks::ConversionOf(const Deck& deck) const {
    auto it = converted_.find(deck.package().get());
    if (it == converted_.end() || it->second.package.expired()) return nullptr;
    return &it->second;
}

// A piece takes the origin of the deck its slides came from.
office::Origin OfficeDecks::OriginOf(const Deck& deck) const {
    const Package* package = deck.package().get();
    if (!package) return {};
    if (const Conversion* conversion = ConversionOf(deck)) return conversion->origin;
    return office::Origin{Content::Package, QFileInfo(package->filePath()).suffix()};
}

// Slides of a converted file, unchanged and in their order, are saved by LibreOffice from the file
// it opened: one reading of the file in all instead of a package written and read back per piece,
// and the slides do not pass through the package format on their way back. LibreOffice deletes the
// other slides one by one (about 4 ms each, undone after the save): the cut's time grows with the
// deck, a package's with the piece, so a piece that needs many deletions goes through a package.
bool OfficeDecks::SaveCutFromSource(const Deck& deck, const QString& target, office::OfficeFormat format) {
    constexpr std::size_t kMostSlidesCutAway = 60;
    const Conversion* conversion = ConversionOf(deck);
    if (!conversion || !deck.holdsOnlySourceParts() || deck.slides().empty()) return false;
    if (deck.package()->slides().size() - deck.slides().size() > kMostSlidesCutAway) return false;
    std::vector<int> positions;
    for (const SourceSlide& slide : deck.slides()) {
        if (!positions.empty() && slide.index <= positions.back()) return false;
        positions.push_back(slide.index);
    }
    return Converter().SaveCut(conversion->sourceFile, positions, target, format);
}

}  // namespace drennic::engine
