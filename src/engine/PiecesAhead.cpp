#include "engine/PiecesAhead.h"

#include <QFileInfo>
#include <algorithm>
#include <system_error>

namespace drennic::engine {
namespace {

// How many pieces past the one the cut is at may be written: enough to keep every thread busy,
// few enough that a long deck of small pieces holds few finished files open.
constexpr std::size_t kPiecesPastTheCut = 2;

std::vector<int> PositionsOf(const model::PieceToSave& piece) {
    std::vector<int> positions;
    for (std::int32_t slide = piece.first; slide <= piece.last; ++slide) positions.push_back(int(slide) - 1);
    return positions;
}

}  // namespace

PiecesAhead::PiecesAhead(std::shared_ptr<const ReadDeck> read, const std::vector<model::PieceToSave>& pieces,
                         std::vector<std::unique_ptr<PieceWriterAhead>> writers)
    : read_(std::move(read)), writerCount_(writers.size()) {
    for (const model::PieceToSave& piece : pieces)
        planned_.push_back({QFileInfo(piece.target).absoluteFilePath(), PositionsOf(piece), State::Waiting, nullptr});
    // Each thread owns its writer, so what the writer read goes on that thread once it is done,
    // while the cut goes on.
    try {
        for (auto& writer : writers)
            threads_.emplace_back([this, owned = std::move(writer)] { writeWhileAsked(*owned); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for write ahead; the saves write the rest.
    }
}

PiecesAhead::~PiecesAhead() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

// The window runs from the cut's own piece (or, once the cut has had to wait, the one after it)
// to a few past it; the piece to write is the first in it no thread has begun. Pieces before the
// window are the cut's, so once the window reaches the plan's end with nothing to begin, no
// piece is left.
int PiecesAhead::claimNext(std::unique_lock<std::mutex>& lock) {
    int claimed = -1;
    bool noneLeft = false;
    changed_.wait(lock, [&] {
        const std::size_t from = std::min(reached_ + (cutWaited_ ? 1 : 0), planned_.size());
        const std::size_t end = std::min(reached_ + kPiecesPastTheCut + writerCount_, planned_.size());
        for (std::size_t i = from; i < end && claimed < 0; ++i)
            if (planned_[i].state == State::Waiting) claimed = int(i);
        noneLeft = claimed < 0 && end == planned_.size();
        return ending_ || claimed >= 0 || noneLeft;
    });
    if (ending_ || claimed < 0) return -1;
    planned_[std::size_t(claimed)].state = State::Writing;
    return claimed;
}

// A failure of any kind only leaves the piece to its save.
void PiecesAhead::writeWhileAsked(PieceWriterAhead& writer) {
    try {
        writer.prepare();
    } catch (...) {
        return;
    }
    std::unique_lock lock(mutex_);
    for (int index = claimNext(lock); index >= 0; index = claimNext(lock)) {
        Planned& piece = planned_[std::size_t(index)];
        lock.unlock();
        std::unique_ptr<PieceWrittenAhead> written;
        try {
            written = writer.write(piece.positions, piece.target);
        } catch (...) {
        }
        lock.lock();
        piece.written = std::move(written);
        piece.state = State::Written;
        changed_.notify_all();
    }
}

std::unique_ptr<PieceWrittenAhead> PiecesAhead::take(const QString& target, const std::vector<int>& positions,
                                                     const std::shared_ptr<const void>& source) {
    if (!source || source != read_->source()) return nullptr;
    std::unique_lock lock(mutex_);
    const auto found = std::find_if(planned_.begin(), planned_.end(), [&](const Planned& piece) {
        return piece.state != State::Taken && piece.target == target && piece.positions == positions;
    });
    if (found == planned_.end()) return nullptr;
    reached_ = std::max(reached_, std::size_t(found - planned_.begin()) + 1);
    changed_.notify_all();
    if (found->state == State::Waiting) {
        found->state = State::Taken;
        return nullptr;
    }
    // From now on the threads leave the piece the cut is at to its save: a thread that begins it
    // late makes the cut wait longer than writing it would take.
    cutWaited_ = cutWaited_ || found->state == State::Writing;
    changed_.wait(lock, [&] { return found->state == State::Written; });
    found->state = State::Taken;
    return std::move(found->written);
}

}  // namespace drennic::engine
