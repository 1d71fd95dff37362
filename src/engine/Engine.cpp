#include "engine/Engine.h"

#include "core/Failure.h"
#include "engine/Deck.h"
#include "engine/OfficeDecks.h"
#include "engine/SlideBackground.h"
#include "engine/fill/BackgroundFill.h"
#include "engine/fill/BackgroundRender.h"
#include "engine/fill/ExportedBackgrounds.h"
#include "engine/odf/OdfLinks.h"
#include "engine/odf/OdfModel.h"
#include "engine/odf/OdfPiece.h"
#include "engine/ppt/PptLinks.h"
#include "engine/ppt/PptModel.h"
#include "engine/ppt/PptPiece.h"
#include "office/Routes.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <optional>

namespace drennic::engine {

namespace {

// What the applications of one job share.
struct JobState {
    EngineOptions options;
    std::optional<ClipboardSlide> clipboard;
    std::shared_ptr<odf::Clipboard> odfClipboard = std::make_shared<odf::Clipboard>();  // wins when it holds a page
    std::shared_ptr<ppt::Clipboard> pptClipboard = std::make_shared<ppt::Clipboard>();  // next, when it holds a slide
    PieceLinks pieces;
    odf::PieceLinks odfPieces;
    ppt::PieceLinks pptPieces;
    // The complete pieces of presentations opened from a file and closed since, by that file,
    // until the job asks for them to be linked.
    struct Unlinked {
        std::vector<CompletePieces> packages;
        std::vector<odf::CompletePieces> odf;
        std::vector<ppt::CompletePieces> ppt;
    };
    std::map<QString, Unlinked> unlinked;
    OfficeDecks decks;  // legacy and OpenDocument files, and LibreOffice while the job needs it
    std::vector<std::weak_ptr<Deck>> openDecks;  // every deck opened or added in the job

    // A closed piece's slides are done with in the decks they were copied from: what was read for
    // them there goes, so splitting a long deck takes the memory of its pieces, not of the deck.
    void releaseSlidesOf(const Deck& closed) {
        std::erase_if(openDecks, [](const std::weak_ptr<Deck>& deck) { return deck.expired(); });
        for (const std::weak_ptr<Deck>& weak : openDecks) {
            const std::shared_ptr<Deck> deck = weak.lock();
            if (!deck || deck.get() == &closed || deck->package() != closed.package()) continue;
            for (const SourceSlide& slide : closed.slides()) deck->releaseSlide(slide.part);
        }
    }

    // A presentation opened from `file` was closed: the pieces saved from it are complete.
    void sourceClosed(const QString& file, const std::shared_ptr<Package>& source,
                      const std::shared_ptr<const odf::Document>& odfSource,
                      const std::shared_ptr<const ppt::PptDocument>& pptSource) {
        if (source)
            if (CompletePieces complete = pieces.take(source); !complete.pieces.empty())
                unlinked[file].packages.push_back(std::move(complete));
        if (odfSource)
            if (odf::CompletePieces complete = odfPieces.take(odfSource); !complete.pieces.empty())
                unlinked[file].odf.push_back(std::move(complete));
        if (pptSource)
            if (ppt::CompletePieces complete = pptPieces.take(pptSource); !complete.pieces.empty())
                unlinked[file].ppt.push_back(std::move(complete));
    }

    // Links the complete pieces of every presentation opened from `file`; the first failure is
    // reported after all are done.
    void linkPiecesOf(const QString& file) {
        const auto found = unlinked.find(file);
        if (found == unlinked.end()) return;
        const Unlinked sources = std::move(found->second);
        unlinked.erase(found);
        std::exception_ptr failure;
        const auto keepFirstFailure = [&](const auto& link) {
            try {
                link();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        };
        for (const CompletePieces& complete : sources.packages) keepFirstFailure([&] { LinkPieces(complete); });
        for (const odf::CompletePieces& complete : sources.odf) keepFirstFailure([&] { odf::LinkPieces(complete); });
        for (const ppt::CompletePieces& complete : sources.ppt) keepFirstFailure([&] { ppt::LinkPieces(complete); });
        if (failure) std::rethrow_exception(failure);
    }
};

// An open presentation; `closed` makes later use fail clearly instead of touching a gone deck.
// An OpenDocument presentation on the native route is an `odf` deck, a PowerPoint 97-2003 one a
// `ppt` deck (their `deck` stays empty).
struct DeckHandle {
    std::shared_ptr<Deck> deck;
    std::shared_ptr<odf::OdfDeck> odf;
    std::shared_ptr<ppt::PptDeck> ppt;
    bool opened = false;  // opened from a file (else added: a piece)
    QString file;         // the file it was opened from, as the job names it (absolute)
    bool closed = false;
    Deck& get() const {
        if (closed) throw Failure(QStringLiteral("The presentation has been closed."));
        return *deck;
    }
    const std::shared_ptr<odf::OdfDeck>& odfDeck() const {
        get();
        return odf;
    }
    const std::shared_ptr<ppt::PptDeck>& pptDeck() const {
        get();
        return ppt;
    }
};
using DeckRef = std::shared_ptr<DeckHandle>;

bool IsTrue(int truth) { return truth != model::kFalse; }

// The key of a file the job opened and later asks to link the pieces of.
QString FileKey(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

// Closes the handle. The pieces of a presentation opened from a file are then complete: they wait
// for the job to link them (Automation::LinkPieces).
void CloseHandle(DeckHandle& handle, JobState& job) {
    if (handle.opened)
        job.sourceClosed(handle.file, handle.deck->package(), handle.odf ? handle.odf->source() : nullptr,
                         handle.ppt ? handle.ppt->source() : nullptr);
    handle.closed = true;
    handle.deck.reset();
    if (handle.odf) handle.odf->close();
    if (handle.ppt) handle.ppt->close();
}

// Shapes of a slide tree that draw something (not the group's own properties).
bool IsShape(pugi::xml_node node) {
    static const char* const kShapes[] = {"sp",  "grpSp",       "graphicFrame",    "cxnSp",
                                          "pic", "contentPart", "AlternateContent"};
    for (const char* name : kShapes)
        if (IsNamed(node, name)) return true;
    return false;
}

std::vector<pugi::xml_node> TopLevelShapes(pugi::xml_node partRoot) {
    std::vector<pugi::xml_node> shapes;
    for (pugi::xml_node node : ChildPath(partRoot, QStringLiteral("cSld/spTree")).children())
        if (IsShape(node)) shapes.push_back(node);
    return shapes;
}

// The <p:cNvPr> elements that carry a top-level shape's hidden flag (both branches of alternate content).
std::vector<pugi::xml_node> NonVisualProperties(pugi::xml_node shape) {
    std::vector<pugi::xml_node> out;
    if (IsNamed(shape, "AlternateContent")) {
        for (pugi::xml_node branch : shape.children())
            for (pugi::xml_node inner : branch.children())
                if (IsShape(inner)) {
                    auto more = NonVisualProperties(inner);
                    out.insert(out.end(), more.begin(), more.end());
                }
        return out;
    }
    for (pugi::xml_node child : shape.children())
        if (std::strncmp(LocalName(child.name()), "nv", 2) == 0)
            if (pugi::xml_node props = Child(child, "cNvPr")) out.push_back(props);
    return out;
}

bool IsHidden(pugi::xml_node shape) {
    const auto props = NonVisualProperties(shape);
    if (props.empty()) return false;
    for (pugi::xml_node p : props)
        if (!p.attribute("hidden").as_bool()) return false;
    return true;
}

bool IsPlaceholder(pugi::xml_node shape) {
    for (pugi::xml_node child : shape.children())
        if (std::strncmp(LocalName(child.name()), "nv", 2) == 0 && ChildPath(child, QStringLiteral("nvPr/ph")))
            return true;
    return false;
}

bool ShowsMasterShapes(pugi::xml_node partRoot) { return partRoot.attribute("showMasterSp").as_bool(true); }

// Shapes a layout or master draws on its slides: everything but placeholders and hidden shapes.
bool DrawsShapes(pugi::xml_node partRoot) {
    for (pugi::xml_node shape : TopLevelShapes(partRoot))
        if (!IsPlaceholder(shape) && !IsHidden(shape)) return true;
    return false;
}

struct EngineDesign : model::DesignObject {
    std::shared_ptr<Package> package;
    QString master;
};

struct EngineColorScheme : model::ColorSchemeObject {
    QByteArray overrideXml;  // the slide's <p:clrMapOvr>, empty when it follows the master
};

QByteArray OverrideXml(pugi::xml_node slideRoot) {
    pugi::xml_node over = Child(slideRoot, "clrMapOvr");
    if (!Child(over, "overrideClrMapping")) return {};
    pugi::xml_document doc;
    doc.append_copy(over);
    return FormatXml(doc);
}

class EngineShapes : public model::Shapes {
public:
    EngineShapes(DeckRef deck, QString slide) : deck_(std::move(deck)), slide_(std::move(slide)) {}

    int Count() override { return int(TopLevelShapes(deck_->get().slideRoot(slide_)).size()); }

    void SetRangeVisible(int truth) override {
        Deck& deck = deck_->get();
        for (pugi::xml_node shape : TopLevelShapes(deck.slideRoot(slide_)))
            for (pugi::xml_node props : NonVisualProperties(shape)) {
                if (IsTrue(truth))
                    props.remove_attribute("hidden");
                else if (pugi::xml_attribute hidden = props.attribute("hidden"))
                    hidden.set_value("1");
                else
                    props.append_attribute("hidden") = "1";
            }
        deck.markChanged(slide_);
    }

private:
    DeckRef deck_;
    QString slide_;
};

class EngineSlide : public model::Slide {
public:
    EngineSlide(DeckRef deck, QString part, std::shared_ptr<JobState> job)
        : deck_(std::move(deck)), part_(std::move(part)), job_(std::move(job)) {}

    model::DesignRef Design() override {
        auto design = std::make_shared<EngineDesign>();
        design->package = deck().package();
        design->master = deck().masterOf(part_);
        return design;
    }

    void SetDesign(const model::DesignRef& design) override {
        auto* wanted = dynamic_cast<EngineDesign*>(design.get());
        if (!wanted) throw Failure(QStringLiteral("The design does not belong to this application."));
        Deck& d = deck();
        const QString master = d.masterOf(part_);
        if (wanted->package == d.package() && wanted->master == master) return;  // already has it
        if (wanted->package != d.package())
            throw Failure(QStringLiteral("A design of another presentation cannot be applied to this slide."));
        applyMaster(wanted->master);
    }

    model::ColorSchemeRef ColorScheme() override {
        auto scheme = std::make_shared<EngineColorScheme>();
        scheme->overrideXml = OverrideXml(deck().slideRoot(part_));
        return scheme;
    }

    void SetColorScheme(const model::ColorSchemeRef& scheme) override {
        auto* wanted = dynamic_cast<EngineColorScheme*>(scheme.get());
        if (!wanted) throw Failure(QStringLiteral("The colour scheme does not belong to this application."));
        Deck& d = deck();
        pugi::xml_node root = d.slideRoot(part_);
        if (OverrideXml(root) == wanted->overrideXml) return;
        pugi::xml_node old = Child(root, "clrMapOvr");
        if (wanted->overrideXml.isEmpty()) {
            root.remove_child(old);
        } else {
            const XmlDoc fresh = ParseXml(wanted->overrideXml, d.displayName(), part_);
            const pugi::xml_node after = old ? old : Child(root, "cSld");
            root.insert_copy_after(RootElement(*fresh), after);
            if (old) root.remove_child(old);
        }
        d.markChanged(part_);
    }

    int FollowMasterBackground() override {
        SlideBackground source(deckPtr(), part_);
        return engine::FollowMasterBackground(source);
    }
    void SetFollowMasterBackground(int truth) override {
        SlideBackground source(deckPtr(), part_);
        engine::SetFollowMasterBackground(source, truth);
    }
    std::shared_ptr<model::Fill> BackgroundFill() override {
        return MakeBackgroundFill(std::make_shared<SlideBackground>(deckPtr(), part_));
    }

    void Copy() override {
        job_->clipboard = deck().copySlide(slide());
        job_->odfClipboard->clear();
        job_->pptClipboard->clear();
    }

    std::shared_ptr<model::Shapes> Shapes() override {
        deck();
        return std::make_shared<EngineShapes>(deck_, part_);
    }

    int DisplayMasterShapes() override {
        return ShowsMasterShapes(deck().slideRoot(part_)) ? model::kTrue : model::kFalse;
    }

    void SetDisplayMasterShapes(int truth) override {
        pugi::xml_node root = deck().slideRoot(part_);
        if ((DisplayMasterShapes() == model::kTrue) == IsTrue(truth)) return;
        if (IsTrue(truth))
            root.remove_attribute("showMasterSp");
        else if (pugi::xml_attribute a = root.attribute("showMasterSp"))
            a.set_value("0");
        else
            root.append_attribute("showMasterSp") = "0";
        deck().markChanged(part_);
    }

    int SlideID() override { return int(slide().id); }

    void Export(const QString& fileName, const QString& filterName) override {
        if (filterName.compare(QLatin1String("PNG"), Qt::CaseInsensitive) != 0)
            throw Failure(
                FailureKind::CannotSave,
                QStringLiteral("The slide cannot be exported as \"%1\": only PNG is written.").arg(filterName));
        requireOnlyBackgroundShown();
        SlideBackground source(deckPtr(), part_);
        if (!ExportBackgroundPng(source, ExportSize(source), fileName))
            throw Failure(FailureKind::CannotSave,
                          QStringLiteral("The slide image \"%1\" cannot be written.").arg(fileName));
    }

private:
    Deck& deck() const { return deck_->get(); }
    std::shared_ptr<Deck> deckPtr() const {
        deck_->get();
        return deck_->deck;
    }

    const SourceSlide& slide() const {
        const Deck& d = deck();
        const int position = d.slidePosition(part_);
        if (position >= 0) return d.slides()[std::size_t(position)];
        throw Failure(QStringLiteral("The slide is no longer in the presentation."));
    }

    // Points the slide at the layout of `master` that matches its current layout's type or name.
    void applyMaster(const QString& master) {
        Deck& d = deck();
        const pugi::xml_node current = RootElement(d.xml(d.layoutOf(part_)));
        const QString type = QString::fromUtf8(current.attribute("type").value());
        const QString name = QString::fromUtf8(Child(current, "cSld").attribute("name").value());
        QString chosen;
        for (const Relationship& rel : d.relationships(master)) {
            if (!IsType(rel, RelationshipType::SlideLayout) || rel.external || !d.hasPart(rel.part)) continue;
            const pugi::xml_node layout = RootElement(d.xml(rel.part));
            if (chosen.isEmpty()) chosen = rel.part;
            if (QString::fromUtf8(layout.attribute("type").value()) == type ||
                QString::fromUtf8(Child(layout, "cSld").attribute("name").value()) == name) {
                chosen = rel.part;
                break;
            }
        }
        if (chosen.isEmpty()) throw Failure(QStringLiteral("The design has no layouts."));
        const auto layoutRel = FindByType(d.relationships(part_), RelationshipType::SlideLayout);
        d.retargetRelationship(part_, layoutRel->id, chosen);
    }

    // Export draws backgrounds only; anything else shown would make a wrong image.
    void requireOnlyBackgroundShown() {
        Deck& d = deck();
        const pugi::xml_node root = d.slideRoot(part_);
        for (pugi::xml_node shape : TopLevelShapes(root))
            if (!IsHidden(shape))
                throw Failure(
                    QStringLiteral("The slide cannot be exported: the engine cannot draw the slide's shapes."));
        if (!ShowsMasterShapes(root)) return;
        const pugi::xml_node layout = RootElement(d.xml(d.layoutOf(part_)));
        const pugi::xml_node master = RootElement(d.xml(d.masterOf(part_)));
        if (DrawsShapes(layout) || (ShowsMasterShapes(layout) && DrawsShapes(master)))
            throw Failure(QStringLiteral("The slide cannot be exported: the engine cannot draw the slide's shapes."));
    }

    DeckRef deck_;
    QString part_;
    std::shared_ptr<JobState> job_;
};

class EngineSlides : public model::Slides {
public:
    EngineSlides(DeckRef deck, std::shared_ptr<JobState> job) : deck_(std::move(deck)), job_(std::move(job)) {}

    int Count() override {
        if (const auto& odf = deck_->odfDeck()) return int(odf->pages().size());
        if (const auto& ppt = deck_->pptDeck()) return int(ppt->slides().size());
        return int(deck_->get().slides().size());
    }

    std::shared_ptr<model::Slide> Item(int index) override {
        if (const auto& odf = deck_->odfDeck()) {
            if (index < 1 || index > int(odf->pages().size()))
                throw Failure(QStringLiteral("The presentation has no slide %1.").arg(index));
            return odf::MakeSlide(odf, index - 1, job_->odfClipboard);
        }
        if (const auto& ppt = deck_->pptDeck()) {
            if (index < 1 || index > int(ppt->slides().size()))
                throw Failure(QStringLiteral("The presentation has no slide %1.").arg(index));
            return ppt::MakeSlide(ppt, index - 1, pptClipboard());
        }
        const auto& slides = deck_->get().slides();
        if (index < 1 || index > int(slides.size()))
            throw Failure(QStringLiteral("The presentation has no slide %1.").arg(index));
        return std::make_shared<EngineSlide>(deck_, slides[std::size_t(index - 1)].part, job_);
    }

    std::shared_ptr<model::SlideRange> Paste() override {
        if (job_->odfClipboard->holdsSlide()) return pasteOdfPage();
        if (job_->pptClipboard->holdsSlide()) return pastePptSlide();
        if (deck_->odfDeck())
            throw Failure(QStringLiteral("A slide of a package cannot be pasted into an OpenDocument presentation."));
        if (deck_->pptDeck())
            throw Failure(
                QStringLiteral("A slide of a package cannot be pasted into a PowerPoint 97-2003 presentation."));
        if (!job_->clipboard) throw Failure(QStringLiteral("There is no slide to paste: nothing has been copied."));
        deck_->get().pasteSlide(*job_->clipboard);
        return std::make_shared<EngineSlide>(deck_, job_->clipboard->slide.part, job_);
    }

private:
    // A new presentation takes the kind of the first slide pasted into it.
    std::shared_ptr<model::SlideRange> pasteOdfPage() {
        if (!deck_->odfDeck()) {
            if (!deck_->get().slides().empty() || deck_->pptDeck())
                throw Failure(QStringLiteral("An OpenDocument page cannot be pasted into a package presentation."));
            deck_->odf = std::make_shared<odf::OdfDeck>();
        }
        deck_->odf->paste(*job_->odfClipboard);
        return odf::MakeSlide(deck_->odf, int(deck_->odf->pages().size()) - 1, job_->odfClipboard);
    }

    std::shared_ptr<model::SlideRange> pastePptSlide() {
        if (!deck_->pptDeck()) {
            if (!deck_->get().slides().empty() || deck_->odf)
                throw Failure(
                    QStringLiteral("A PowerPoint 97-2003 slide cannot be pasted into a presentation of "
                                   "another kind."));
            deck_->ppt = std::make_shared<ppt::PptDeck>();
        }
        deck_->ppt->paste(*job_->pptClipboard);
        return ppt::MakeSlide(deck_->ppt, int(deck_->ppt->slides().size()) - 1, pptClipboard());
    }

    // A binary slide copied empties the other clipboards, as a package slide copied empties this one.
    std::shared_ptr<ppt::Clipboard> pptClipboard() const {
        std::weak_ptr<JobState> weak = job_;
        job_->pptClipboard->onCopy = [weak] {
            if (const auto job = weak.lock()) {
                job->clipboard.reset();
                job->odfClipboard->clear();
            }
        };
        return job_->pptClipboard;
    }

    DeckRef deck_;
    std::shared_ptr<JobState> job_;
};

class EnginePresentation : public model::Presentation {
public:
    EnginePresentation(DeckRef deck, std::shared_ptr<JobState> job, std::function<void(const DeckRef&)> onClose)
        : deck_(std::move(deck)), job_(std::move(job)), onClose_(std::move(onClose)) {}

    std::shared_ptr<model::Slides> Slides() override {
        deck_->get();
        return std::make_shared<EngineSlides>(deck_, job_);
    }

    QString Path() override {
        const QString file = deck_->odfDeck()   ? deck_->odf->filePath()
                             : deck_->pptDeck() ? deck_->ppt->filePath()
                                                : deck_->get().filePath();
        return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    }

    void SaveAs(const QString& fileName) override {
        if (deck_->odfDeck()) return saveOdf(*deck_->odf, fileName);
        if (deck_->pptDeck()) return savePpt(*deck_->ppt, fileName);
        Deck& deck = deck_->get();
        std::optional<SavedPiece> saved = job_->decks.Save(deck, fileName);
        if (saved && job_->options.linkPieces && !deck_->opened) job_->pieces.record(deck.package(), std::move(*saved));
    }

    void Close() override {
        job_->releaseSlidesOf(deck_->get());
        CloseHandle(*deck_, *job_);
        onClose_(deck_);
    }

private:
    // In the source's own format the piece is written natively; in another, the piece written so
    // goes the LibreOffice way.
    void saveOdf(odf::OdfDeck& deck, const QString& fileName) {
        if (!deck.source())
            throw Failure(FailureKind::CannotSave,
                          QStringLiteral("The presentation cannot be saved as \"%1\": it has no slides.")
                              .arg(QFileInfo(fileName).fileName()));
        const odf::Document& source = *deck.source();
        if (odf::WritesNatively(source, fileName)) {
            const int jumps = odf::WritePiece(source, deck.pages(), fileName);
            if (job_->options.linkPieces && !deck_->opened)
                job_->odfPieces.record(deck.source(), fileName, deck.pages(), jumps);
        } else {
            QTemporaryDir folder;
            if (!folder.isValid())
                throw Failure(FailureKind::CannotSave,
                              QStringLiteral("Cannot create a temporary folder: ") + folder.errorString());
            const QString written = folder.filePath(QFileInfo(source.filePath()).fileName());
            odf::WritePiece(source, deck.pages(), written);
            job_->decks.Save(*job_->decks.Open(written), fileName);
        }
        deck.setFilePath(QFileInfo(fileName).absoluteFilePath());
    }

    // In a PowerPoint 97-2003 format the piece is written natively; in another, the piece written
    // so goes the LibreOffice way.
    void savePpt(ppt::PptDeck& deck, const QString& fileName) {
        if (!deck.source())
            throw Failure(QStringLiteral("The presentation cannot be saved as \"%1\": it has no slides.")
                              .arg(QFileInfo(fileName).fileName()));
        if (ppt::WritesNatively(deck, fileName)) {
            const int jumps = ppt::WritePptPiece(*deck.source(), deck.slides(), fileName);
            if (job_->options.linkPieces && !deck_->opened)
                job_->pptPieces.record(deck.source(), fileName, deck.slides(), jumps);
        } else {
            QTemporaryDir folder;
            if (!folder.isValid())
                throw Failure(QStringLiteral("Cannot create a temporary folder: ") + folder.errorString());
            const QString written = folder.filePath(QFileInfo(deck.source()->filePath()).fileName());
            ppt::WritePptPiece(*deck.source(), deck.slides(), written);
            job_->decks.Save(*job_->decks.Open(written), fileName);
        }
        deck.setFilePath(QFileInfo(fileName).absoluteFilePath());
    }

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
        if (quit) throw Failure(QStringLiteral("The presentation application has quit."));
    }
    // A presentation opened from `file`, or added (an empty file name).
    std::shared_ptr<model::Presentation> add(std::shared_ptr<Deck> deck, const QString& file,
                                             const std::shared_ptr<AppState>& self,
                                             std::shared_ptr<odf::OdfDeck> odfDeck = nullptr,
                                             std::shared_ptr<ppt::PptDeck> pptDeck = nullptr) {
        auto handle = std::make_shared<DeckHandle>();
        job->openDecks.push_back(deck);
        handle->deck = std::move(deck);
        handle->odf = std::move(odfDeck);
        handle->ppt = std::move(pptDeck);
        handle->opened = !file.isEmpty();
        handle->file = handle->opened ? FileKey(file) : QString();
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
        if (app_->job->options.openDocumentNatively)
            if (auto document = odf::OpenIfOpenDocument(fileName)) {
                office::RecordRoute(fileName, QString::fromLatin1(office::kNativeRoute));
                return app_->add(std::make_shared<Deck>(nullptr), fileName, app_, odf::OdfDeck::Opened(document));
            }
        if (app_->job->options.openBinaryNatively)
            if (auto document = ppt::OpenIfBinaryDeck(fileName)) {
                office::RecordRoute(fileName, QString::fromLatin1(office::kNativeRoute));
                return app_->add(std::make_shared<Deck>(nullptr), fileName, app_, nullptr,
                                 ppt::PptDeck::Opened(document, fileName));
            }
        return app_->add(app_->job->decks.Open(fileName), fileName, app_);
    }

    std::shared_ptr<model::Presentation> Add() override {
        app_->requireRunning();
        return app_->add(std::make_shared<Deck>(nullptr), QString(), app_);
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

class EngineAutomation : public model::Automation {
public:
    explicit EngineAutomation(const EngineOptions& options) { job_->options = options; }

    std::shared_ptr<model::Application> CreateObject(const QString& className) override {
        if (className.compare(QLatin1String(model::kPresentationClass), Qt::CaseInsensitive) != 0)
            throw Failure(QStringLiteral("No application of the class \"%1\" can be created.").arg(className));
        return std::make_shared<EngineApplication>(job_);
    }

    std::shared_ptr<model::Application> GetObject(const QString& className) override {
        throw Failure(QStringLiteral("No running application of the class \"%1\" was found.").arg(className));
    }

    void LinkPieces(const QString& fileName) override { job_->linkPiecesOf(FileKey(fileName)); }

    // Pieces the job did not ask to link (it was stopped) stay as saved.
    void EndJob() override {
        job_->unlinked.clear();
        job_->decks.EndJob();
    }

private:
    std::shared_ptr<JobState> job_ = std::make_shared<JobState>();
};

}  // namespace

std::unique_ptr<model::Automation> MakeEngineAutomation(const EngineOptions& options) {
    return std::make_unique<EngineAutomation>(options);
}

}  // namespace drennic::engine
