#pragma once

// A presentation package opened read-only: a package (see opc/) that holds a presentation, its
// main part and its slide list, found through relationship types and the slide list of the main
// part. Binary decks and encrypted files are told apart before the package is opened.

#include "engine/opc/PackageReader.h"
#include "engine/opc/PartName.h"
#include "sniff/Sniff.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace drennic::engine::package {

// The presentation layer speaks the package layer's vocabulary (parts, relationships, XML).
using namespace opc;

struct SourceSlide {
    QString part;
    std::uint32_t id = 0;
    QString relId;
    int index = -1;  // position in the source's slide list
};

// A compound file sniffed as `content` is no package: an encrypted package or binary deck
// ("password-protected"), a binary deck or another compound file. Throws Failure naming `name` for those.
void RejectCompoundFile(sniff::Content content, const QString& name);

class Document : public PackageReader {
public:
    // Opens and checks the package: a clear Failure for anything that is not a readable presentation.
    // No part is unpacked to more than `maxPartBytes` (a ZIP bomb fails cleanly).
    static std::shared_ptr<Document> Open(const QString& path, std::int64_t maxPartBytes = kMaxPartBytes);
    // The same through the open file.
    static std::shared_ptr<Document> Open(const std::shared_ptr<const InputFile>& file,
                                          std::int64_t maxPartBytes = kMaxPartBytes);

    const QString& filePath() const { return path_; }
    const QString& mainPart() const { return mainPart_; }
    const std::vector<SourceSlide>& slides() const { return slides_; }

    // Whether the part is one of the source's slides (names compare case-insensitively).
    bool isSlide(const QString& part) const { return slideIndexOf(part) >= 0; }
    // The slide's position in the slide list; -1 when the part is not a slide.
    int slideIndexOf(const QString& part) const { return slideIndexByKey_.value(PartKey(part), -1); }
    // The position of the slide that presentation.xml lists under that relationship id; -1 for none.
    int slideIndexOfRelId(const char* relId) const;
    // For each relationship of the part (by position), the position of the source slide it
    // targets, -1 for others; worked out once per part.
    const std::vector<int>& slideTargets(const QString& part) const;

    // Forgets what was worked out for one slide: its relationships and those of the parts it links
    // to but layouts (notes, pictures), read again when asked for. None of them may be in use.
    void releaseSlide(const QString& slidePart) const;

private:
    Document(const std::shared_ptr<const InputFile>& file, std::int64_t maxPartBytes);
    void findMainPart();
    void readSlideList();

    QString path_;
    QString mainPart_;
    std::vector<SourceSlide> slides_;
    QHash<QString, int> slideIndexByKey_;                     // part key -> position
    std::unordered_map<std::string, int> slideIndexByRelId_;  // UTF-8 relationship id -> position
    mutable std::map<QString, std::vector<int>> slideTargets_;
};

}  // namespace drennic::engine::package
