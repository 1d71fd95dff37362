#pragma once

// The corpus's PowerPoint 97-2003 decks as the ppt tests know them, and their pieces written
// straight by the module's writer (no split, no engine), so each test checks the writer's output.

#include "engine/binary/Document.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace drennic::testing {

// A deck of ../shared/corpus/files by name.
QString CorpusFile(const char* name);

// What the native reader makes of each PowerPoint 97-2003 deck of the corpus.
struct PptCorpusDeck {
    const char* name;
    int slides;             // -1: not taken natively (goes to LibreOffice); -2: password-protected
    bool repaired = false;  // LibreOffice reads less of it than the native reader, or nothing
    int edits = 1;          // the user edits its chain holds: more than one for incremental saves
};
extern const std::vector<PptCorpusDeck> kPptCorpusDecks;

// The deck's consecutive pieces of `n` slides, as source positions.
std::vector<std::vector<int>> PiecePlans(int slides, int n);

// The deck's root streams with `bytes` for its stream `name`.
engine::binary::CompoundFile WithRootStream(const engine::binary::Document& deck, const QString& name,
                                         const QByteArray& bytes);
// The deck's root streams with `stream` for its PowerPoint Document stream.
engine::binary::CompoundFile WithDocumentStream(const engine::binary::Document& deck, const QByteArray& stream);

// Writes the deck's pieces of `n` slides as <folder>/<stem>-<n>-<number>.ppt; returns their paths.
QStringList WritePieces(const engine::binary::Document& source, const QString& folder, const QString& stem, int n);

}  // namespace drennic::testing
