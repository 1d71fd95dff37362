#include "engine/package/Route.h"

#include "engine/package/Costs.h"
#include "engine/package/Headings.h"
#include "engine/package/Links.h"
#include "engine/package/Piece.h"
#include "engine/package/Sections.h"
#include "formats/PresentationFormats.h"

#include <QFileInfo>

namespace drennic::engine::package {

namespace {

// A name with the source's own extension keeps the source's kind; another asks for the format of
// its extension, a package one (or one no format has) for a package.
bool WritesPackage(const QString& target, const QString& sourceFile) {
    const QString extension = QFileInfo(target).suffix();
    if (extension.compare(QFileInfo(sourceFile).suffix(), Qt::CaseInsensitive) == 0) return true;
    const formats::PresentationFormat* format = formats::FindFormat(extension.toLower());
    return !format || format->family == formats::Family::Package;
}

}  // namespace

PackageDeck::PackageDeck(std::shared_ptr<Deck> deck, PackageRoute& packages, Route& owner)
    : held_(std::make_shared<HeldDeck>()), packages_(packages), owner_(owner) {
    packages.track(deck);
    held_->deck = std::move(deck);
}

PackageDeck::PackageDeck(std::shared_ptr<Deck> deck, PackageRoute& packages)
    : PackageDeck(std::move(deck), packages, packages) {}

int PackageDeck::slideCount() { return int(deck().slides().size()); }

std::shared_ptr<model::Slide> PackageDeck::slide(int position) {
    return MakePackageSlide(held_, deck().slides()[std::size_t(position)].part, owner_, packages_.clipboard());
}

std::shared_ptr<model::SlideRange> PackageDeck::paste(const CopiedSlide& copied) {
    const auto* slide = dynamic_cast<const CopiedPackageSlide*>(&copied);
    if (!slide) throw CannotPaste(QStringLiteral("A slide of another kind"), QStringLiteral("a package presentation"));
    deck().pasteSlide(slide->slide);
    return MakePackageSlide(held_, slide->slide.slide.part, owner_, packages_.clipboard());
}

QString PackageDeck::filePath() const { return deck().filePath(); }

std::optional<SavedPiece> PackageDeck::save(const QString& fileName) {
    Deck& written = deck();
    if (!written.package()) throw NothingToSave(fileName);
    if (WritesPackage(fileName, written.package()->filePath()))
        return SaveDeck(written, fileName, packages_.pieceOptions());
    SaveConverted([&](const QString& package) { SaveDeck(written, package, packages_.pieceOptions()); },
                  written.package()->filePath(),
                  fileName, packages_.convert());
    written.setFilePath(QFileInfo(fileName).absoluteFilePath());
    return std::nullopt;
}

std::shared_ptr<const void> PackageDeck::source() const { return deck().package(); }

void PackageDeck::close() {
    if (held_->closed) return;
    packages_.releaseSlidesOf(deck());
    held_->closed = true;
    held_->deck.reset();
}

std::vector<model::DeckSection> ReadPackage::sections() const { return ReadSections(*package_); }

std::vector<model::SlideHeading> ReadPackage::headings() const { return ReadHeadings(*package_); }

model::SlideCosts ReadPackage::costs() const { return ReadCosts(*package_); }

void ReadPackage::check() const { CheckEntries(package_->zip(), package_->displayName()); }

std::shared_ptr<const ReadDeck> PackageRoute::read(const std::shared_ptr<const InputFile>& file,
                                                   const sniff::Sniffed& sniffed) {
    RejectCompoundFile(sniffed.content, QFileInfo(file->path()).fileName());
    return std::make_shared<ReadPackage>(Document::Open(file));
}

std::unique_ptr<RouteDeck> PackageRoute::open(const std::shared_ptr<const ReadDeck>& read) {
    const auto* package = dynamic_cast<const ReadPackage*>(read.get());
    if (!package) throw Failure(FailureKind::Other, QStringLiteral("The file was not read as a presentation package."));
    return std::make_unique<PackageDeck>(std::make_shared<Deck>(package->package()), *this);
}

std::unique_ptr<RouteDeck> PackageRoute::newDeck() {
    return std::make_unique<PackageDeck>(std::make_shared<Deck>(nullptr), *this);
}

void PackageRoute::linkPieces(const CompletePieces& complete) { LinkPieces(complete); }

void PackageRoute::releaseSlidesOf(const Deck& closed) {
    std::erase_if(decks_, [](const std::weak_ptr<Deck>& deck) { return deck.expired(); });
    for (const std::weak_ptr<Deck>& weak : decks_) {
        const std::shared_ptr<Deck> deck = weak.lock();
        if (!deck || deck.get() == &closed || deck->package() != closed.package()) continue;
        for (const SourceSlide& slide : closed.slides()) deck->releaseSlide(slide.part);
    }
}

}  // namespace drennic::engine::package
