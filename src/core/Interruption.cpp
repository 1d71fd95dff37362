#include "core/Interruption.h"

#include "core/Failure.h"
#include "core/PlatformFiles.h"
#include "core/ProcessGroup.h"

#include <QFile>
#include <array>
#include <atomic>
#include <cstring>

namespace drennic {
namespace {

std::atomic<int> stopReason{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop flag is set from signal handlers");

// A slot is free (0), being filled (1), or holds a value UndoAtOnce may use (2): a signal handler
// reads only slots in state 2, so it does not see a path while it is being written.
enum SlotState : int { kFree = 0, kBusy = 1, kReady = 2 };

constexpr int kFileSlots = 64;
constexpr std::size_t kPathBytes = 4096;
struct FileSlot {
    std::atomic<int> state{kFree};
    std::array<char, kPathBytes> path{};
};
std::array<FileSlot, kFileSlots> fileSlots;

constexpr int kGroupSlots = 16;
struct GroupSlot {
    std::atomic<int> state{kFree};
    std::atomic<long long> group{0};
};
std::array<GroupSlot, kGroupSlots> groupSlots;

// Moves the first free slot to kBusy in one atomic exchange, so two threads cannot claim the same
// one. The caller fills it and then stores kReady.
template <typename Slots>
int TakeSlot(Slots& slots) {
    for (int i = 0; i < int(slots.size()); ++i) {
        int expected = kFree;
        if (slots[std::size_t(i)].state.compare_exchange_strong(expected, kBusy)) return i;
    }
    return -1;  // all taken: this one is left to the next run's clean-up
}

}  // namespace

void RequestStop(int reason) noexcept { stopReason.store(reason); }

int StopReason() noexcept { return stopReason.load(); }

void ThrowIfStopRequested() {
    if (StopRequested()) throw ProgramEnded();
}

RemovedAtOnce::RemovedAtOnce(const QString& path) {
    const QByteArray name = platform_files::AtOnceName(path);
    if (std::size_t(name.size()) >= kPathBytes) return;
    slot_ = TakeSlot(fileSlots);
    if (slot_ < 0) return;
    FileSlot& slot = fileSlots[std::size_t(slot_)];
    std::memcpy(slot.path.data(), name.constData(), std::size_t(name.size()) + 1);
    slot.state.store(kReady);
}

RemovedAtOnce::~RemovedAtOnce() {
    if (slot_ >= 0) fileSlots[std::size_t(slot_)].state.store(kFree);
}

KilledAtOnce::KilledAtOnce(long long group) {
    // UndoAtOnce negates the id to address a whole group, and 0 would mean the caller's own group.
    if (group <= 0) return;
    slot_ = TakeSlot(groupSlots);
    if (slot_ < 0) return;
    groupSlots[std::size_t(slot_)].group.store(group);
    groupSlots[std::size_t(slot_)].state.store(kReady);
}

KilledAtOnce::~KilledAtOnce() {
    if (slot_ >= 0) groupSlots[std::size_t(slot_)].state.store(kFree);
}

std::atomic<bool> undoingAtOnce{false};
std::atomic<int> filesBeingMade{0};

MakingFile::MakingFile() {
    filesBeingMade.fetch_add(1);
    if (!undoingAtOnce.load()) return;
    filesBeingMade.fetch_sub(1);
    throw ProgramEnded();
}

MakingFile::~MakingFile() { filesBeingMade.fetch_sub(1); }

void UndoAtOnce() noexcept {
    undoingAtOnce.store(true);
    // At most a second: the thread this runs on may be one that was making a file.
    for (int wait = 0; wait < 100 && filesBeingMade.load() > 0; ++wait) platform_files::PauseAtOnce();
    for (FileSlot& slot : fileSlots)
        if (slot.state.load() == kReady) platform_files::RemoveAtOnce(slot.path.data());
    for (GroupSlot& slot : groupSlots)
        if (slot.state.load() == kReady) KillGroup(slot.group.load());
}

}  // namespace drennic
