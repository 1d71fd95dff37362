#include "engine/libreoffice/LibreOfficeRoute.h"

#include "engine/package/Piece.h"

#include "core/Failure.h"
#include "engine/package/Links.h"
#include "office/OfficeFormats.h"

#include <QFileInfo>

namespace drennic::engine::libreoffice {

using sniff::Content;

namespace {

// A deck LibreOffice converted, or a piece of its slides: saved through LibreOffice in the format
// its name asks for.
class ConvertedDeck : public PackageDeck {
public:
    ConvertedDeck(std::shared_ptr<Deck> deck, PackageRoute& packages, LibreOfficeRoute& route)
        : PackageDeck(std::move(deck), packages, route), route_(route) {}
    std::optional<SavedPiece> save(const QString& fileName) override { return route_.Save(deck(), fileName); }

private:
    LibreOfficeRoute& route_;
};

// A file LibreOffice converted into a package, as the route read it. The sizes of its pieces are
// not known before LibreOffice writes them.
class ReadConverted : public ReadPackage {
public:
    ReadConverted(std::shared_ptr<package::Document> package, QString sourceFile)
        : ReadPackage(std::move(package)), sourceFile_(std::move(sourceFile)) {}
    model::SlideCosts costs() const override {
        throw Failure(FailureKind::Other,
                      QStringLiteral("The sizes of the pieces of \"%1\" cannot be known before LibreOffice writes them.")
                          .arg(QFileInfo(sourceFile_).fileName()));
    }
    const QString& sourceFile() const { return sourceFile_; }

private:
    QString sourceFile_;
};

}  // namespace

std::shared_ptr<const ReadDeck> LibreOfficeRoute::read(const std::shared_ptr<const InputFile>& file,
                                                       const sniff::Sniffed& sniffed) {
    const QString& fileName = file->path();
    const Content content = sniffed.content;
    std::shared_ptr<package::Document> package =
        content == Content::OtherCompound ? ConvertOtherCompound(fileName) : Convert(fileName, content);
    return std::make_shared<ReadConverted>(std::move(package), QFileInfo(fileName).absoluteFilePath());
}

std::unique_ptr<RouteDeck> LibreOfficeRoute::open(const std::shared_ptr<const ReadDeck>& read) {
    const auto* converted = dynamic_cast<const ReadConverted*>(read.get());
    if (!converted) throw Failure(FailureKind::Other, QStringLiteral("The file was not converted by LibreOffice."));
    auto deck = std::make_shared<Deck>(converted->package());
    deck->setFilePath(converted->sourceFile());
    return std::make_unique<ConvertedDeck>(std::move(deck), packages_, *this);
}

std::unique_ptr<RouteDeck> LibreOfficeRoute::newDeck() {
    return std::make_unique<ConvertedDeck>(std::make_shared<Deck>(nullptr), packages_, *this);
}

void LibreOfficeRoute::linkPieces(const CompletePieces& complete) { package::LinkPieces(complete); }

void LibreOfficeRoute::ConvertPiece(const QString& written, const QString& target) {
    const auto file = InputFile::Open(written);
    const Content content = sniff::SniffFile(*file).content;
    Deck deck(office::NeedsOffice(content) ? Convert(written, content) : package::Document::Open(file));
    Save(deck, target);
}

// A compound file without PowerPoint's streams may still be a presentation LibreOffice's type
// detection recognises; its pieces are then written as PowerPoint 97-2003. Anything LibreOffice
// does not open as one (a .doc, or no LibreOffice at all) is not a presentation here.
std::shared_ptr<package::Document> LibreOfficeRoute::ConvertOtherCompound(const QString& fileName) {
    try {
        return Convert(fileName, Content::Binary);
    } catch (const Failure&) {
        throw Failure(FailureKind::NotPresentation,
                      QStringLiteral("The file \"%1\" is not a presentation: it is a binary file without PowerPoint "
                                     "slides.")
                          .arg(QFileInfo(fileName).fileName()),
                      QFileInfo(fileName).fileName());
    }
}

std::shared_ptr<package::Document> LibreOfficeRoute::Convert(const QString& fileName, Content content) {
    std::erase_if(converted_, [](const auto& entry) { return entry.second.package.expired(); });
    auto package = package::Document::Open(Converter().ToPackage(fileName, content));
    converted_[package.get()] = {package, office::Origin{content, QFileInfo(fileName).suffix()},
                                 QFileInfo(fileName).absoluteFilePath()};
    return package;
}

std::optional<SavedPiece> LibreOfficeRoute::Save(Deck& deck, const QString& target) {
    const office::OfficeFormat format = office::SaveFormat(target, OriginOf(deck));
    if (format == office::OfficeFormat::None) return SaveDeck(deck, target);
    if (!deck.package()) throw NothingToSave(target);
    if (!SaveCutFromSource(deck, target, format))
        Converter().SaveVia([&](const QString& package) { SaveDeck(deck, package); }, target, format);
    deck.setFilePath(QFileInfo(target).absoluteFilePath());
    return std::nullopt;
}

void LibreOfficeRoute::EndJob() {
    converter_.reset();
    converted_.clear();
}

office::OfficeConverter& LibreOfficeRoute::Converter() {
    if (!converter_) converter_ = std::make_unique<office::OfficeConverter>();
    return *converter_;
}

const LibreOfficeRoute::Conversion* LibreOfficeRoute::ConversionOf(const Deck& deck) const {
    auto it = converted_.find(deck.package().get());
    if (it == converted_.end() || it->second.package.expired()) return nullptr;
    return &it->second;
}

// A piece takes the origin of the deck its slides came from.
office::Origin LibreOfficeRoute::OriginOf(const Deck& deck) const {
    const package::Document* package = deck.package().get();
    if (!package) return {};
    if (const Conversion* conversion = ConversionOf(deck)) return conversion->origin;
    return office::Origin{Content::Package, QFileInfo(package->filePath()).suffix()};
}

// Slides of a converted file, unchanged and in their order, are saved by LibreOffice from the file
// it opened: one reading of the file in all instead of a package written and read back per piece,
// and the slides do not pass through the package format on their way back. LibreOffice deletes the
// other slides one by one (about 4 ms each, undone after the save): the cut's time grows with the
// deck, a package's with the piece, so a piece that needs many deletions goes through a package.
bool LibreOfficeRoute::SaveCutFromSource(const Deck& deck, const QString& target, office::OfficeFormat format) {
    constexpr std::size_t kMostSlidesCutAway = 60;
    const Conversion* conversion = ConversionOf(deck);
    if (!conversion || !deck.holdsOnlySourceParts() || deck.slides().empty()) return false;
    if (deck.package()->slides().size() - deck.slides().size() > kMostSlidesCutAway) return false;
    std::vector<int> positions;
    for (const package::SourceSlide& slide : deck.slides()) {
        if (!positions.empty() && slide.index <= positions.back()) return false;
        positions.push_back(slide.index);
    }
    return Converter().SaveCut(conversion->sourceFile, positions, target, format);
}

}  // namespace drennic::engine::libreoffice
