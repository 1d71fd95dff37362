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

// What was worked out for a piece's slides goes once it is written, as the job's decks let it go
// when a piece is closed: a long deck is written ahead in the memory of its pieces.
class ReleasedAfter {
public:
    ReleasedAfter(const Document& package, const std::vector<SourceSlide>& slides) : package_(package), slides_(slides) {}
    ~ReleasedAfter() {
        for (const SourceSlide& slide : slides_) package_.releaseSlide(slide.part);
    }
    ReleasedAfter(const ReleasedAfter&) = delete;
    ReleasedAfter& operator=(const ReleasedAfter&) = delete;

private:
    const Document& package_;
    const std::vector<SourceSlide>& slides_;
};

// Writes pieces through a read of the package of its own, made on the thread that writes: the
// job's package keeps caches and a libzip handle its thread uses.
class PackageWriterAhead : public PieceWriterAhead {
public:
    PackageWriterAhead(std::shared_ptr<const InputFile> file, const PieceOptions& options)
        : file_(std::move(file)), options_(options) {}

    void prepare() override { package_ = Document::Open(file_); }

    // A piece wanted in another format is converted when it is saved: nothing is written ahead.
    std::unique_ptr<PieceWrittenAhead> write(const std::vector<int>& positions, const QString& target) override {
        if (!package_) prepare();
        if (!WritesPackage(target, package_->filePath())) return nullptr;
        Deck piece(nullptr);
        for (const int position : positions)
            piece.pasteSlide(ClipboardSlide{package_, package_->slides().at(std::size_t(position)), {}, {}});
        const ReleasedAfter released(*package_, piece.slides());
        return WriteDeckBeside(piece, target, options_);
    }

private:
    std::shared_ptr<const InputFile> file_;
    PieceOptions options_;
    std::shared_ptr<Document> package_;
};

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

std::optional<std::vector<int>> PackageDeck::unchangedPositions(const QString& fileName) const {
    const Deck& held = deck();
    if (!held.package() || !held.holdsOnlySourceParts() || !WritesPackage(fileName, held.package()->filePath()))
        return std::nullopt;
    std::vector<int> positions;
    for (const SourceSlide& slide : held.slides()) {
        if (slide.index < 0) return std::nullopt;
        positions.push_back(slide.index);
    }
    return positions;
}

SavedPiece PackageDeck::saveWrittenAhead(PieceWrittenAhead& piece) {
    SavedPiece saved = piece.moveIntoPlace();
    deck().setFilePath(saved.path);
    return saved;
}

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

std::unique_ptr<PieceWriterAhead> ReadPackage::writerAhead(const PieceOptions& options) const {
    if (!file_) return nullptr;
    return std::make_unique<PackageWriterAhead>(file_, options);
}

std::shared_ptr<const ReadDeck> PackageRoute::read(const std::shared_ptr<const InputFile>& file,
                                                   const sniff::Sniffed& sniffed) {
    RejectCompoundFile(sniffed.content, QFileInfo(file->path()).fileName());
    return std::make_shared<ReadPackage>(Document::Open(file), file);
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
