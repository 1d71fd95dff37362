#include "cli/FilesAtOnce.h"

#include "util/Paths.h"

#include <QHash>
#include <QList>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>

namespace drennic::cli {
namespace {

// Index sets joined by "must be worked on by one slot, in order".
class Joined {
public:
    explicit Joined(int count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
    // Points each visited index at its grandparent on the way up, so later lookups take fewer
    // steps.
    int root(int i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    // The set's root is its first index.
    void join(int a, int b) {
        const int rootA = root(a);
        const int rootB = root(b);
        // The smaller root wins: joining roots 4 and 1 sets parent_[4] to 1. Indices already in
        // one set leave it unchanged.
        parent_[std::max(rootA, rootB)] = std::min(rootA, rootB);
    }

private:
    QList<int> parent_;
};

QString Stem(const QString& file) { return RemoveExtension(GetFileName(file)).toLower(); }

// What the slots and the calling thread share, under one lock.
struct SharedState {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t firstUntaken = 0;
    std::vector<char> taken;       // by group
    std::optional<int> stoppedAt;  // the file that stopped the job
    std::vector<char> finished;
    std::vector<int> working;  // by slot; -1 for none
    int finishedCount = 0;
    int slotsEnded = 0;
    unsigned long long version = 0;  // counts changes, so the calling thread misses none
};

class Scheduler {
public:
    explicit Scheduler(const FilesAtOnceJob& job) : job_(job) {
        for (const auto& group : job.groups) count_ += int(group.size());
        // Indexed by file, not by group, so the groups must together hold each index from 0 to
        // count_ - 1 once.
        state_.finished.assign(std::size_t(count_), 0);
        state_.taken.assign(job.groups.size(), 0);
        state_.working.assign(std::size_t(job.slots), -1);
    }

    void run() {
        std::vector<std::unique_ptr<QThread>> threads;
        for (int slot = 0; slot < job_.slots; ++slot) {
            threads.emplace_back(QThread::create([this, slot] { runSlot(slot); }));
            threads.back()->start();
        }
        handBack();
        // A slot counts itself as ended slightly before its thread function returns, so the
        // threads must still be waited for before their QThread objects are destroyed.
        for (const auto& thread : threads) thread->wait();
    }

private:
    void runSlot(int slot) {
        {
            // The inner scope destroys the worker before slotsEnded is raised, so no worker is
            // left once the calling thread sees all slots ended.
            const std::unique_ptr<SlotWorker> worker = job_.makeWorker();
            while (const std::vector<int>* group = takeGroup())
                for (int index : *group)
                    if (!workOn(*worker, slot, index)) break;
        }
        update([&] { ++state_.slotsEnded; });
    }

    const std::vector<int>* takeGroup() {
        const std::lock_guard lock(state_.mutex);
        while (state_.firstUntaken < job_.groups.size() && state_.taken[state_.firstUntaken]) ++state_.firstUntaken;
        if (state_.stoppedAt || state_.firstUntaken == job_.groups.size()) return nullptr;
        const std::size_t chosen = largestAhead();
        state_.taken[chosen] = 1;
        // The groups are const for the whole run, so the slot can walk this one without the lock.
        return &job_.groups[chosen];
    }

    // The largest of the next untaken groups (the first of equals); the first one without weights.
    std::size_t largestAhead() const {
        std::size_t chosen = state_.firstUntaken;
        if (job_.weights.size() != job_.groups.size()) return chosen;
        int looked = 0;
        // Taken groups do not use up the look-ahead. Untaken weights 3, 7, 7 choose the second
        // group, as only a strictly larger weight replaces the choice.
        for (std::size_t g = chosen; g < job_.groups.size() && looked < kGroupsLookedAhead; ++g) {
            if (state_.taken[g]) continue;
            ++looked;
            if (job_.weights[g] > job_.weights[chosen]) chosen = g;
        }
        return chosen;
    }

    // Works on one file unless the job has stopped; false when it has.
    bool workOn(SlotWorker& worker, int slot, int index) {
        bool stopped = false;
        // Testing for a stop and announcing the file are one locked step, so no file is marked as
        // started after a stop.
        update([&] {
            stopped = state_.stoppedAt.has_value();
            if (!stopped) state_.working[std::size_t(slot)] = index;
        });
        if (stopped) return false;
        const bool goOn = worker.Work(index);
        update([&] {
            state_.finished[std::size_t(index)] = 1;
            ++state_.finishedCount;
            state_.working[std::size_t(slot)] = -1;
            // Slots already in Work may stop the job too, and the lowest index counts. If 7 stops
            // it and then 4 does, 4 replaces 7; done cannot have passed 4, which was unfinished
            // until now.
            if (!goOn && (!state_.stoppedAt || index < *state_.stoppedAt)) state_.stoppedAt = index;
        });
        return goOn;
    }

    // Notifies while holding the lock: once the calling thread has seen the last slot end, no slot
    // touches the state again, so the state may go as soon as the threads are joined.
    template <typename Change>
    void update(Change change) {
        const std::lock_guard lock(state_.mutex);
        change();
        ++state_.version;
        state_.changed.notify_all();
    }

    // In the calling thread: hands files back in input order and reports progress until every
    // slot has ended.
    void handBack() {
        int next = 0;
        unsigned long long seen = 0;
        std::unique_lock lock(state_.mutex);
        for (;;) {
            // Comparing versions also catches changes made while the callbacks ran unlocked.
            // Several changes may be handled in one pass.
            state_.changed.wait(lock, [&] { return state_.version != seen; });
            seen = state_.version;
            const bool allEnded = state_.slotsEnded == job_.slots;
            // With files 0, 1 and 3 finished, ready stops at 2 and file 3 waits. The file that
            // stopped the job is itself still handed back.
            int ready = next;
            while (ready < count_ && state_.finished[std::size_t(ready)] &&
                   !(state_.stoppedAt && ready > *state_.stoppedAt))
                ++ready;
            const int finishedCount = state_.finishedCount;
            std::vector<int> working;
            for (int index : state_.working)
                if (index >= 0) working.push_back(index);
            lock.unlock();
            for (; next < ready; ++next) job_.done(next);
            if (job_.progress) job_.progress(finishedCount, working);
            if (allEnded) return;
            lock.lock();
        }
    }

    const FilesAtOnceJob& job_;
    int count_ = 0;
    SharedState state_;
};

}  // namespace

std::vector<std::vector<int>> SameNameGroups(const QStringList& files, NameSharing sharing) {
    const int count = int(files.size());
    if (sharing == NameSharing::All) {
        std::vector<int> all(static_cast<std::size_t>(count));
        std::iota(all.begin(), all.end(), 0);
        return count ? std::vector<std::vector<int>>{all} : std::vector<std::vector<int>>{};
    }
    const bool anyPrefix = sharing == NameSharing::StemPrefixes;
    QStringList stems;
    QHash<QString, int> firstWithStem;
    for (int i = 0; i < count; ++i) {
        stems << Stem(files[i]);
        if (!firstWithStem.contains(stems.back())) firstWithStem.insert(stems.back(), i);
    }
    Joined joined(count);
    for (int i = 0; i < count; ++i) {
        const QString& stem = stems[i];
        // The stems this one begins: each before a "-", or each at all when names come from a template.
        for (qsizetype end = 1; end < stem.size(); ++end)
            if (anyPrefix || stem[end] == u'-')
                if (const auto it = firstWithStem.constFind(stem.left(end)); it != firstWithStem.cend())
                    joined.join(i, *it);
        joined.join(i, firstWithStem.value(stem));
    }
    std::vector<std::vector<int>> groups;
    QHash<int, std::size_t> groupOfRoot;
    for (int i = 0; i < count; ++i) {
        const int root = joined.root(i);
        if (!groupOfRoot.contains(root)) {
            groupOfRoot.insert(root, groups.size());
            groups.emplace_back();
        }
        groups[groupOfRoot.value(root)].push_back(i);
    }
    return groups;
}

void RunFilesAtOnce(const FilesAtOnceJob& job) { Scheduler(job).run(); }

}  // namespace drennic::cli
