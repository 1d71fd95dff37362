#pragma once

// Several files of a job worked on at once: one thread a slot, each slot with a worker of its own
// (made and ended in its thread), and each file handed back to the calling thread in input order
// as soon as it and every file before it are done.

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace drennic::cli {

// The files (by index) in groups a slot takes whole and works through in order: files whose pieces
// could take the same names in one output folder, because one file's name without its extension is
// another's (Deck.pptx in two folders, Deck.ppt) or begins another's followed by "-" (Deck.pptx and
// Deck-0001.pptx, whose pieces Deck-0001-0001.pptx a section named "0001" of Deck.pptx also gives).
// Names are compared without case. Groups come in the order of their first files.
enum class NameSharing {
    Stems,         // the default names: a stem, or a stem followed by "-", begins another's
    StemPrefixes,  // names from a template after the stem: any stem that begins another's
    All,           // names from a template without the stem: every file may share them
};
std::vector<std::vector<int>> SameNameGroups(const QStringList& files, NameSharing sharing = NameSharing::Stems);

// A slot's worker. Lives in the slot's thread.
class SlotWorker {
public:
    virtual ~SlotWorker() = default;
    // Works on the file at `index`; false stops the job: no file is started after this one.
    virtual bool Work(int index) = 0;
};

// How many groups past the first one not yet taken a slot looks at when it takes the next group.
inline constexpr int kGroupsLookedAhead = 8;

struct FilesAtOnceJob {
    std::vector<std::vector<int>> groups;  // from SameNameGroups; together 0..count-1
    // The expected work of each group (such as its files' bytes): a free slot takes the largest of
    // the next kGroupsLookedAhead groups, so a large file near the end does not leave the other
    // slots idle while it alone runs. Empty: groups are taken in order.
    std::vector<long long> weights;
    int slots = 2;
    // Called in each slot's thread before its first file.
    std::function<std::unique_ptr<SlotWorker>()> makeWorker;
    // Called in the calling thread for each file, in input order, once it and all before it are
    // done; after a file stopped the job, the files after it (and any left undone) are not.
    std::function<void(int index)> done;
    // Called in the calling thread when files start or finish: how many are finished, and the
    // files being worked on.
    std::function<void(int finished, const std::vector<int>& working)> progress;
};

// Works through the job's files and returns once every slot has ended.
void RunFilesAtOnce(const FilesAtOnceJob& job);

}  // namespace drennic::cli
