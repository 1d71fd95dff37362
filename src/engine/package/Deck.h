#pragma once

// A presentation held by the engine: a source package, the slides it shows, and the parts changed
// or added in memory (the overlay). An opened file and a new piece are both decks; a new piece takes
// its package from the first slide pasted into it.

#include "engine/package/Document.h"

#include <map>
#include <memory>
#include <set>

namespace drennic::engine::package {

struct AddedPart {
    QByteArray bytes;
    QString contentType;
};

// A slide on the engine's clipboard: where it comes from, and its changed parts as they were when
// it was copied.
struct ClipboardSlide {
    std::shared_ptr<Document> package;
    SourceSlide slide;
    std::map<QString, XmlDoc> changedDocs;
    std::map<QString, AddedPart> addedParts;
};

class Deck {
public:
    explicit Deck(std::shared_ptr<Document> package);

    const std::shared_ptr<Document>& package() const { return package_; }
    const QString& filePath() const { return filePath_; }
    void setFilePath(const QString& path) { filePath_ = path; }
    const std::vector<SourceSlide>& slides() const { return slides_; }
    // The slide's position in slides(); -1 when the deck does not hold the part.
    int slidePosition(const QString& part) const;
    // A name for failures: the file's name, or "a new presentation".
    QString displayName() const;

    bool hasPart(const QString& part) const;
    QString contentType(const QString& part) const;
    // The bytes to write for a part that changed or was added.
    QByteArray changedBytes(const QString& part) const;
    bool isChanged(const QString& part) const { return dirty_.count(part) || added_.count(part); }
    // True when no part was changed or added: the deck shows its package's own slides as they are.
    bool holdsOnlySourceParts() const { return dirty_.empty() && added_.empty(); }

    // The deck's own copy of an XML part, loaded on first use; changes need markChanged.
    pugi::xml_document& xml(const QString& part);
    // A part's document for reading: the deck's own copy when it has one, else the source's.
    ConstXmlDoc document(const QString& part) const;
    void markChanged(const QString& part) { dirty_.insert(part); }
    // The part whose document holds `node`; "" when none.
    QString partOf(pugi::xml_node node) const;

    // The part's relationships; the reference holds until they are asked for again after a change.
    const Relationships& relationships(const QString& part);
    QString addRelationship(const QString& part, const QString& type, const QString& targetPart);
    void retargetRelationship(const QString& part, const QString& id, const QString& targetPart);
    // Adds a new part under `folder` with a fresh name; returns its name.
    QString addPart(const QString& folder, const QString& extension, const QByteArray& bytes,
                    const QString& contentType);

    // For each relationship of the part (by position), the position of the source slide it
    // targets, -1 for others; the reference holds until asked again.
    const std::vector<int>& slideTargets(const QString& part);

    // Slide structure, followed through relationship types.
    QString layoutOf(const QString& slidePart);
    QString masterOf(const QString& slidePart);
    QString masterOfLayout(const QString& layoutPart);
    QString themeOf(const QString& masterPart);
    pugi::xml_node slideRoot(const QString& slidePart) { return RootElement(xml(slidePart)); }

    ClipboardSlide copySlide(const SourceSlide& slide) const;
    void pasteSlide(const ClipboardSlide& clip);

    // Lets go of what was read for one of the deck's slides (its parsed part and relationships) once
    // nothing more is done with it, so a long deck is worked through in the memory of its pieces.
    // Changes are kept: a changed part goes only when it is back to what the source holds.
    // No node or relationship list of the slide may be in use.
    void releaseSlide(const QString& slidePart);

private:
    void requirePackage() const;
    bool holdsSourceText(const QString& part, const pugi::xml_document& doc) const;

    std::shared_ptr<Document> package_;
    QString filePath_;
    std::vector<SourceSlide> slides_;
    std::map<QString, XmlDoc> docs_;
    std::set<QString> dirty_;
    std::map<QString, AddedPart> added_;
    std::map<QString, Relationships> changedRelationships_;  // parsed from changed relationships parts
    std::map<QString, std::vector<int>> changedSlideTargets_;
};

}  // namespace drennic::engine::package
