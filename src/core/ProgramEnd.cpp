/*
 * Keeps clean-up actions in one mutex-guarded map whose rising ids give both the running order and
 * the handle by which an owner withdraws its action.
 */
#include "core/ProgramEnd.h"

#include <QDir>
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

void RunProgramEndActions() {
    std::map<unsigned long long, std::function<void()>> actions;
    {
        Registry& registry = TheRegistry();
        const std::lock_guard lock(registry.mutex);
        // Taken out under the lock but run without it: an action may destroy an AtProgramEnd,
        // which locks the same mutex and then finds nothing to erase.
        actions.swap(registry.actions);
    }
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) it->second();
}

TemporaryFolder::TemporaryFolder()
    : removal_([path = dir_.path()] {
          // An empty path, left when no folder was made, would make QDir mean the current
          // directory.
          if (!path.isEmpty()) QDir(path).removeRecursively();
      }) {}

}  // namespace drennic
