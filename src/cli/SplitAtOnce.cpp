// The runner of several files at once: a slot per thread (FilesAtOnce), each with its own application,
// and each file's messages and result written whole, in input order.
#include "cli/SplitAtOnce.h"

#include "cli/FilesAtOnce.h"
#include "util/Paths.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace drennic::cli {
namespace {

// What a file split in a slot gave: its messages as the console would have shown them, its outcome,
// and whether the program ended while it was being split.
struct SlotResult {
    QString messages;
    FileOutcome outcome;
    bool programEnded = false;
};

// A slot of a job that splits files at once: an application of its own for the slot's files, and a
// console host for each file that keeps its messages to be written with its result.
class SplitSlot : public SlotWorker {
public:
    SplitSlot(Job& job, const Backend& backend, int writersAhead, std::vector<SlotResult>& results,
              std::atomic<int>& piecesSaved)
        : job_(job),
          backend_(backend),
          automation_(backend.makeAutomation(job.options, writersAhead)),
          results_(results),
          piecesSaved_(piecesSaved) {}
    ~SplitSlot() override { automation_->EndJob(); }

    bool Work(int index) override {
        SlotResult& result = results_[std::size_t(index)];
        const QString& file = job_.inputs().at(index);
        QTextStream messages(&result.messages);
        ConsoleHost host(messages, job_.options.verbose);
        host.BeginSubject(file);
        result.outcome = StartOutcome(file);
        try {
            SplitFile(job_.options, *automation_, host, job_.outArgument(), job_.inputs(),
                      result.outcome);
        } catch (const ProgramEnded&) {
            result.programEnded = true;
            job_.unfinished[std::size_t(index)] = 1;
            return false;
        }
        ++job_.filesDone;
        host.EndSubject();
        result.outcome.failures = host.TakeReports();
        piecesSaved_ += int(result.outcome.pieces.size());
        return true;
    }

private:
    Job& job_;
    const Backend& backend_;
    const std::unique_ptr<model::Automation> automation_;
    std::vector<SlotResult>& results_;
    std::atomic<int>& piecesSaved_;
};

// The bar's text while files are split at once: the pieces saved so far and the files in hand.
QString ProgressText(const Job& job, int piecesSaved, const std::vector<int>& working) {
    QStringList names;
    for (int index : working) names << GetFileName(job.inputs().at(index));
    return QStringLiteral("%1 %2 %3").arg(piecesSaved).arg(piecesSaved == 1 ? "piece" : "pieces", names.join(u' '));
}

// The bytes of each group's files: what splitting them takes grows with them.
std::vector<long long> GroupBytes(const Job& job, const std::vector<std::vector<int>>& groups) {
    std::vector<long long> bytes;
    for (const std::vector<int>& group : groups) {
        long long total = 0;
        for (int index : group) total += QFileInfo(job.inputs().at(index)).size();
        bytes.push_back(total);
    }
    return bytes;
}

}  // namespace

void SplitAtOnce(Job& job, const Backend& backend, std::vector<std::vector<int>> groups, int slots) {
    std::vector<SlotResult> results(std::size_t(job.total()));
    std::vector<long long> weights = GroupBytes(job, groups);
    std::atomic<int> piecesSaved{0};
    bool programEnded = false;
    const FilesAtOnceJob filesAtOnce{std::move(groups),
                                     std::move(weights),
                                     slots,
                                     [&] {
                                         return std::make_unique<SplitSlot>(
                                             job, backend, WritersAhead(job.options.jobs, slots), results, piecesSaved);
                                     },
                                     [&](int index) {
                                         SlotResult& result = results[std::size_t(index)];
                                         job.progress.Clear();
                                         job.console.err << result.messages;
                                         job.console.err.flush();
                                         programEnded = result.programEnded;
                                         if (!programEnded) job.Write(result.outcome);
                                         result = SlotResult{};
                                     },
                                     [&](int finished, const std::vector<int>& working) {
                                         job.progress.Show(finished, job.total(),
                                                           ProgressText(job, piecesSaved, working));
                                     }};
    RunFilesAtOnce(filesAtOnce);
    if (programEnded) throw ProgramEnded();
}

namespace {

// Files split at once, or threads in all, as --jobs asks.
int Wanted(int jobs) { return jobs > 0 ? jobs : std::max(1, QThread::idealThreadCount()); }

// Past this many, more threads writing one file's pieces gain nothing: they wait on the disk and
// on the cut, which visits the slides on its one thread.
constexpr int kMostWritersAhead = 3;

}  // namespace

int SlotCount(int jobs, std::size_t groups) { return int(std::min(std::size_t(Wanted(jobs)), groups)); }

int WritersAhead(int jobs, int slots) {
    if (slots < 1) return 0;
    return std::clamp((Wanted(jobs) - slots) / slots, 0, kMostWritersAhead);
}

}  // namespace drennic::cli
