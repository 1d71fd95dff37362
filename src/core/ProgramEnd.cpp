#include "core/ProgramEnd.h"

#include <map>
#include <mutex>

namespace drennic {
namespace {

struct Registry {
    std::mutex mutex;
    unsigned long long nextId = 1;
    std::map<unsigned long long, std::function<void()>> actions;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

AtProgramEnd::AtProgramEnd(std::function<void()> action) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    id_ = registry.nextId++;
    registry.actions.emplace(id_, std::move(action));
}

AtProgramEnd::~AtProgramEnd() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.actions.erase(id_);
}

// Under the lock: an owner forgetting its action on another thread waits until the action has
// run, so an action may use its owner.
void RunProgramEndActions() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    std::map<unsigned long long, std::function<void()>> actions;
    actions.swap(registry.actions);
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) it->second();
}

// The folder's own removal, which gives up its lock first: on Windows a folder whose lock file is
// open cannot be removed.
TemporaryFolder::TemporaryFolder() : removal_([this] { dir_.remove(); }) {}

}  // namespace drennic
