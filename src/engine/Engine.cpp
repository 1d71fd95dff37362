#include "engine/Engine.h"

#include "core/Failure.h"
#include "core/InputFile.h"
#include "engine/PiecesAhead.h"
#include "engine/decks/Route.h"
#include "engine/libreoffice/LibreOfficeRoute.h"
#include "engine/opendocument/Route.h"
#include "engine/binary/Route.h"
#include "engine/package/Route.h"
#include "office/OfficeFormats.h"
#include "office/OfficeLocations.h"
#include "sniff/Sniff.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <optional>

namespace drennic::engine {

namespace {

using libreoffice::LibreOfficeRoute;
using package::PackageRoute;

inline constexpr const char* kNativeRoute = "native";
inline constexpr const char* kOfficeRoute = "LibreOffice";

// The key of a file the job opened, holds or later asks to link the pieces of.
QString FileKey(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

// The routes of one job, the slide clipboard their applications share and the pieces saved from
// each source.
struct JobState {
    EngineOptions options;
    std::shared_ptr<SlideClipboard> clipboard = std::make_shared<SlideClipboard>();
    SavedPieces pieces;
    // The complete pieces of presentations opened from a file and closed since, by that file,
    // with the route that links them, until the job asks for them to be linked.
    std::map<QString, std::vector<std::pair<Route*, CompletePieces>>> unlinked;

    std::unique_ptr<PackageRoute> packages;
    std::unique_ptr<LibreOfficeRoute> libreOffice;
    std::unique_ptr<Route> openDocument;
    std::unique_ptr<Route> binary;

    explicit JobState(const EngineOptions& chosen) : options(chosen) {
        const ConvertPiece convert = [this](const QString& written, const QString& target) {
            libreOffice->ConvertPiece(written, target);
        };
        const PieceOptions pieceOptions{options.keepNumbering};
        packages = std::make_unique<PackageRoute>(clipboard, convert, pieceOptions);
        libreOffice = std::make_unique<LibreOfficeRoute>(*packages);
        openDocument = opendocument::MakeRoute(clipboard, convert, pieceOptions);
        binary = binary::MakeRoute(clipboard, convert, pieceOptions);
    }

    // The native route that opens what the sniff names; null for what only LibreOffice opens.
    Route* nativeRouteFor(sniff::Route route) const {
        switch (route) {
        case sniff::Route::Package:
            return packages.get();
        case sniff::Route::OpenDocument:
            return options.openDocumentNatively ? openDocument.get() : nullptr;
        case sniff::Route::Binary:
            return options.openBinaryNatively ? binary.get() : nullptr;
        case sniff::Route::LibreOffice:
            return nullptr;
        }
        return nullptr;
    }

    // A file read once: the route that read it, what it read and how.
    struct ReadFile {
        Route* route = nullptr;
        std::shared_ptr<const ReadDeck> deck;
        model::OpenedBy how;
        bool package = false;  // the file holds a presentation package
    };
    // The files the job holds open (OpenDeck), by key: opening one again reads nothing.
    std::map<QString, std::weak_ptr<const ReadFile>> held;

    // The file read on the route its content names; what the native route declines, or none
    // reads, goes to LibreOffice. It is opened once: the route reads on through the file the sniff read.
    std::shared_ptr<const ReadFile> read(const QString& fileName) {
        const std::shared_ptr<const InputFile> input = InputFile::Open(fileName);
        const sniff::Sniffed sniffed = sniff::SniffFile(*input);
        auto file = std::make_shared<ReadFile>();
        file->how = {QString::fromLatin1(kNativeRoute), sniffed.notNative};
        file->package = !office::NeedsOffice(sniffed.content);
        file->route = nativeRouteFor(sniffed.route);
        if (file->route) {
            try {
                file->deck = file->route->read(input, sniffed);
                return file;
            } catch (const Declined& declined) {
                file->how.declined = declined.reason();
            }
        }
        file->route = libreOffice.get();
        file->how.route = QString::fromLatin1(kOfficeRoute);
        try {
            file->deck = libreOffice->read(input, sniffed);
            return file;
        } catch (const Failure& failure) {
            if (failure.kind() != FailureKind::NeedsOffice || file->how.declined.isEmpty()) throw;
            const QString name = QFileInfo(fileName).fileName();
            throw Failure(FailureKind::NeedsOffice,
                          QStringLiteral("The file \"%1\" cannot be read natively: %2; LibreOffice would be needed "
                                         "to open it: %3, or save the presentation as .pptx")
                              .arg(name, file->how.declined, office::OfficeInstallHint()),
                          name);
        }
    }

    // The file as the job holds it, or read now.
    std::shared_ptr<const ReadFile> heldOrRead(const QString& fileName) {
        const auto found = held.find(FileKey(fileName));
        if (found != held.end())
            if (auto file = found->second.lock()) return file;
        return read(fileName);
    }

    // The file read and held for the job while the caller keeps it.
    std::shared_ptr<const ReadFile> hold(const QString& fileName) {
        std::erase_if(held, [](const auto& entry) { return entry.second.expired(); });
        auto file = heldOrRead(fileName);
        held[FileKey(fileName)] = file;
        return file;
    }

    // The pieces of files whose cut planned them, being written ahead of their saves, by file key.
    std::map<QString, std::unique_ptr<PiecesAhead>> ahead;

    // The planned pieces of a file the job holds, written ahead when the job has threads for it.
    void writeAhead(const QString& fileName, const std::vector<model::PieceToSave>& planned) {
        const QString key = FileKey(fileName);
        ahead.erase(key);
        if (options.writersAhead <= 0 || planned.empty()) return;
        const auto found = held.find(key);
        const auto file = found == held.end() ? nullptr : found->second.lock();
        if (!file || !file->deck) return;
        std::vector<std::unique_ptr<PieceWriterAhead>> writers;
        for (int i = 0; i < std::min(options.writersAhead, int(planned.size())); ++i)
            if (auto writer = file->deck->writerAhead(PieceOptions{options.keepNumbering}))
                writers.push_back(std::move(writer));
        if (!writers.empty()) ahead[key] = std::make_unique<PiecesAhead>(file->deck, planned, std::move(writers));
    }

    // The deck's save as `fileName` from a piece written ahead; none when no such piece is there.
    // Whatever goes wrong leaves the save to write the piece and report it.
    std::optional<SavedPiece> savedAhead(RouteDeck& deck, const QString& fileName) {
        if (ahead.empty()) return std::nullopt;
        const std::optional<std::vector<int>> positions = deck.unchangedPositions(fileName);
        if (!positions) return std::nullopt;
        for (const auto& [file, written] : ahead) {
            std::unique_ptr<PieceWrittenAhead> piece = written->take(FileKey(fileName), *positions, deck.source());
            if (!piece) continue;
            try {
                return deck.saveWrittenAhead(*piece);
            } catch (const Failure&) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // A presentation opened from `file` was closed: the pieces saved from it are complete.
    void sourceClosed(const QString& file, Route& route, const std::shared_ptr<const void>& source) {
        if (!source) return;
        if (CompletePieces complete = pieces.take(source); !complete.pieces.empty())
            unlinked[file].emplace_back(&route, std::move(complete));
    }

    // Links the complete pieces of every presentation opened from `file`; the first failure is
    // reported after all are done.
    void linkPiecesOf(const QString& file) {
        const auto found = unlinked.find(file);
        if (found == unlinked.end()) return;
        const auto sources = std::move(found->second);
        unlinked.erase(found);
        std::exception_ptr failure;
        for (const auto& [route, complete] : sources) {
            try {
                route->linkPieces(complete);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    }
};

// An open presentation: its route's deck (none yet for a new presentation nothing was pasted
// into); `closed` makes later use fail clearly instead of touching a gone deck.
struct DeckHandle {
    std::unique_ptr<RouteDeck> deck;
    Route* route = nullptr;  // whose deck it is
    bool opened = false;     // opened from a file (else added: a piece)
    QString file;            // the file it was opened from, as the job names it (absolute)
    model::OpenedBy openedBy;
    bool closed = false;

    void requireOpen() const {
        if (closed) throw Failure(FailureKind::NotOpen, QStringLiteral("The presentation has been closed."));
    }
    // The deck, or null for a new presentation that holds nothing yet.
    RouteDeck* get() const {
        requireOpen();
        return deck.get();
    }
};
using DeckRef = std::shared_ptr<DeckHandle>;


// Closes the handle. The pieces of a presentation opened from a file are then complete: they wait
// for the job to link them (Automation::LinkPieces).
void CloseHandle(DeckHandle& handle, JobState& job) {
    if (handle.closed) return;
    if (handle.deck) {
        if (handle.opened) job.sourceClosed(handle.file, *handle.route, handle.deck->source());
        handle.deck->close();
    }
    handle.closed = true;
}

class EngineSlides : public model::Slides {
public:
    EngineSlides(DeckRef deck, std::shared_ptr<JobState> job) : deck_(std::move(deck)), job_(std::move(job)) {}

    int Count() override {
        RouteDeck* deck = deck_->get();
        return deck ? deck->slideCount() : 0;
    }

    std::shared_ptr<model::Slide> Item(int index) override {
        if (index < 1 || index > Count())
            throw Failure(FailureKind::Other, QStringLiteral("The presentation has no slide %1.").arg(index));
        return deck_->get()->slide(index - 1);
    }

    // A new presentation takes the kind of the first slide pasted into it.
    std::shared_ptr<model::SlideRange> Paste() override {
        deck_->requireOpen();
        const CopiedSlide& copied = job_->clipboard->held();
        if (!deck_->deck) {
            deck_->route = &copied.route();
            deck_->deck = copied.route().newDeck();
        }
        return deck_->deck->paste(copied);
    }

private:
    DeckRef deck_;
    std::shared_ptr<JobState> job_;
};

class EnginePresentation : public model::Presentation {
public:
    EnginePresentation(DeckRef deck, std::shared_ptr<JobState> job, std::function<void(const DeckRef&)> onClose)
        : deck_(std::move(deck)), job_(std::move(job)), onClose_(std::move(onClose)) {}

    model::OpenedBy Opened() override { return deck_->openedBy; }

    std::shared_ptr<model::Slides> Slides() override {
        deck_->requireOpen();
        return std::make_shared<EngineSlides>(deck_, job_);
    }

    QString Path() override {
        RouteDeck* deck = deck_->get();
        const QString file = deck ? deck->filePath() : QString();
        return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    }

    void SaveAs(const QString& fileName) override {
        RouteDeck* deck = deck_->get();
        if (!deck) throw NothingToSave(fileName);
        std::optional<SavedPiece> saved = job_->savedAhead(*deck, fileName);
        if (!saved) saved = deck->save(fileName);
        if (saved && job_->options.linkPieces && !deck_->opened) job_->pieces.record(deck->source(), std::move(*saved));
    }

    void Close() override {
        deck_->requireOpen();
        CloseHandle(*deck_, *job_);
        onClose_(deck_);
    }

private:
    DeckRef deck_;
    std::shared_ptr<JobState> job_;
    std::function<void(const DeckRef&)> onClose_;
};

// The open presentations of one application; the last opened or added is the active one.
struct AppState {
    std::shared_ptr<JobState> job;
    std::vector<std::pair<DeckRef, std::shared_ptr<EnginePresentation>>> open;
    bool quit = false;

    void requireRunning() const {
        if (quit) throw Failure(FailureKind::Other, QStringLiteral("The presentation application has quit."));
    }
    // A presentation opened from `file` on `route`, or added (no deck yet).
    std::shared_ptr<model::Presentation> add(std::unique_ptr<RouteDeck> deck, Route* route, const QString& file,
                                             model::OpenedBy openedBy, const std::shared_ptr<AppState>& self) {
        auto handle = std::make_shared<DeckHandle>();
        handle->deck = std::move(deck);
        handle->route = route;
        handle->opened = !file.isEmpty();
        handle->file = handle->opened ? FileKey(file) : QString();
        handle->openedBy = std::move(openedBy);
        std::weak_ptr<AppState> weak = self;
        auto presentation = std::make_shared<EnginePresentation>(handle, job, [weak](const DeckRef& closed) {
            if (auto app = weak.lock())
                std::erase_if(app->open, [&](const auto& entry) { return entry.first == closed; });
        });
        open.emplace_back(handle, presentation);
        return presentation;
    }
};

class EnginePresentations : public model::Presentations {
public:
    explicit EnginePresentations(std::shared_ptr<AppState> app) : app_(std::move(app)) {}

    std::shared_ptr<model::Presentation> Open(const QString& fileName) override {
        app_->requireRunning();
        const auto file = app_->job->heldOrRead(fileName);
        return app_->add(file->route->open(file->deck), file->route, fileName, file->how, app_);
    }

    std::shared_ptr<model::Presentation> Add() override {
        app_->requireRunning();
        return app_->add(nullptr, nullptr, QString(), {}, app_);
    }

private:
    std::shared_ptr<AppState> app_;
};

class EngineApplication : public model::Application {
public:
    explicit EngineApplication(std::shared_ptr<JobState> job) : app_(std::make_shared<AppState>()) {
        app_->job = std::move(job);
    }

    QString Name() override { return QString::fromLatin1(kEngineName); }
    void SetVisible(int) override { app_->requireRunning(); }

    std::shared_ptr<model::Presentations> Presentations() override {
        app_->requireRunning();
        return std::make_shared<EnginePresentations>(app_);
    }

    std::shared_ptr<model::Presentation> ActivePresentation() override {
        app_->requireRunning();
        if (app_->open.empty()) throw Failure(FailureKind::NotOpen, QStringLiteral("No presentation is open."));
        return app_->open.back().second;
    }

    // Every open presentation is closed.
    void Quit() override {
        const auto open = std::move(app_->open);
        app_->open.clear();
        app_->quit = true;
        for (const auto& entry : open) CloseHandle(*entry.first, *app_->job);
    }

private:
    std::shared_ptr<AppState> app_;
};

// A deck that goes through LibreOffice cannot be planned by size.
[[noreturn]] void ThrowSizesUnknown(const QString& fileName, const QString& why) {
    const QString name = QFileInfo(fileName).fileName();
    throw Failure(FailureKind::Other,
                  QStringLiteral("The sizes of the pieces of \"%1\" cannot be known before they are written: %2, so "
                                 "LibreOffice would write them. Split it by slide count instead.")
                      .arg(name, why),
                  name);
}

// A file the job holds open, read-only.
class EngineFileDeck : public model::FileDeck {
public:
    EngineFileDeck(std::shared_ptr<const JobState::ReadFile> file, QString fileName, const LibreOfficeRoute* office)
        : file_(std::move(file)), fileName_(std::move(fileName)), office_(office) {}

    model::OpenedBy Opened() const override { return file_->how; }
    bool HoldsPackage() const override { return file_->package; }
    int SlideCount() const override { return file_->deck->slideCount(); }
    std::vector<model::DeckSection> Sections() const override { return file_->deck->sections(); }
    std::vector<model::SlideHeading> Headings() const override { return file_->deck->headings(); }
    model::SlideCosts Costs() const override {
        if (file_->route == office_)
            ThrowSizesUnknown(fileName_, file_->how.declined.isEmpty()
                                             ? QStringLiteral("the engine does not read this kind of presentation itself")
                                             : file_->how.declined);
        return file_->deck->costs();
    }
    void Check() const override { file_->deck->check(); }

private:
    std::shared_ptr<const JobState::ReadFile> file_;
    QString fileName_;
    const LibreOfficeRoute* office_;
};

class EngineAutomation : public model::Automation {
public:
    explicit EngineAutomation(const EngineOptions& options) : job_(std::make_shared<JobState>(options)) {}

    std::shared_ptr<model::Application> CreateObject(const QString& className) override {
        if (className.compare(QLatin1String(model::kPresentationClass), Qt::CaseInsensitive) != 0)
            throw Failure(FailureKind::Other, QStringLiteral("No application of the class \"%1\" can be created.").arg(className));
        return std::make_shared<EngineApplication>(job_);
    }

    std::shared_ptr<model::Application> GetObject(const QString& className) override {
        throw Failure(FailureKind::Other, QStringLiteral("No running application of the class \"%1\" was found.").arg(className));
    }

    void LinkPieces(const QString& fileName) override {
        job_->ahead.erase(FileKey(fileName));
        job_->linkPiecesOf(FileKey(fileName));
    }
    void ForgetPieces(const QString& fileName) override {
        job_->ahead.erase(FileKey(fileName));
        job_->unlinked.erase(FileKey(fileName));
    }

    void WriteAhead(const QString& fileName, const std::vector<model::PieceToSave>& pieces) override {
        try {
            job_->writeAhead(fileName, pieces);
        } catch (...) {
            job_->ahead.erase(FileKey(fileName));  // the saves write every piece
        }
    }

    // Pieces the job did not ask to link (it was stopped) stay as saved.
    void EndJob() override {
        job_->ahead.clear();
        job_->unlinked.clear();
        job_->held.clear();
        job_->libreOffice->EndJob();
    }

    std::shared_ptr<const model::FileDeck> OpenDeck(const QString& fileName) override {
        return std::make_shared<EngineFileDeck>(job_->hold(fileName), fileName, job_->libreOffice.get());
    }

private:
    std::shared_ptr<JobState> job_;
};

}  // namespace

std::unique_ptr<model::Automation> MakeEngineAutomation(const EngineOptions& options) {
    return std::make_unique<EngineAutomation>(options);
}

}  // namespace drennic::engine
