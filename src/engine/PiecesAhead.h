#pragma once

// The pieces of one file written before the cut saves them (Automation::WriteAhead): threads of
// their own write the planned pieces in order, up to a few ahead of the one the cut is at, each
// through a writer of the route that read the file. A save takes its piece when the presentation
// holds exactly that piece's slides, unchanged; a piece no thread has begun is left to the save,
// and one that could not be written ahead is written by the save, which then reports what goes
// wrong itself. Once a save has had to wait for its piece, the threads are slower than the cut, and
// they leave the piece the cut is at to it: the cut and the threads then take turns.

#include "engine/decks/Route.h"
#include "model/ObjectModel.h"

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace drennic::engine {

class PiecesAhead {
public:
    // Starts a thread for each of `writers` (of the file `read` holds), writing `pieces`. What was
    // written and not taken is removed when the object goes.
    PiecesAhead(std::shared_ptr<const ReadDeck> read, const std::vector<model::PieceToSave>& pieces,
                std::vector<std::unique_ptr<PieceWriterAhead>> writers);
    ~PiecesAhead();
    PiecesAhead(const PiecesAhead&) = delete;
    PiecesAhead& operator=(const PiecesAhead&) = delete;

    // The piece planned as `target` (absolute) with the slides at `positions` (0-based) of
    // `source`, waited for while it is being written; null when none was planned so, none was
    // begun, or it could not be written.
    std::unique_ptr<PieceWrittenAhead> take(const QString& target, const std::vector<int>& positions,
                                            const std::shared_ptr<const void>& source);

private:
    enum class State { Waiting, Writing, Written, Taken };
    struct Planned {
        QString target;
        std::vector<int> positions;
        State state = State::Waiting;
        std::unique_ptr<PieceWrittenAhead> written;  // null when writing it failed
    };

    void writeWhileAsked(PieceWriterAhead& writer);
    // The next piece to write, marked as being written; -1 once none is left or the object is going.
    int claimNext(std::unique_lock<std::mutex>& lock);

    const std::shared_ptr<const ReadDeck> read_;
    std::vector<Planned> planned_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t reached_ = 0;  // the first piece the cut has not saved: the one it is at
    bool cutWaited_ = false;   // a save found its piece still being written
    bool ending_ = false;
    const std::size_t writerCount_;
    std::vector<std::thread> threads_;
};

}  // namespace drennic::engine
