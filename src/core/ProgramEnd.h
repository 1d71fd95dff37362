#pragma once

// Clean-up that must happen however the program ends. Closing the main window ends the program at
// once (Host::EndProgram), skipping every destructor still on the stack: temporary folders and
// helper processes register here so that ending the program still removes and stops them.
// The registry is process-wide and guarded by a lock: slots register and forget from their own
// threads while the window's thread may run the actions. The actions run under that lock, so an
// action neither registers nor forgets one.

#include "core/Leftovers.h"

#include <QString>
#include <functional>

namespace drennic {

// Registers `action` for the program's end while the object lives; the destructor forgets it
// without running it (the owner cleans up on the normal path).
class AtProgramEnd {
public:
    explicit AtProgramEnd(std::function<void()> action);
    ~AtProgramEnd();
    AtProgramEnd(const AtProgramEnd&) = delete;
    AtProgramEnd& operator=(const AtProgramEnd&) = delete;

private:
    unsigned long long id_;
};

// Runs every registered action, newest first, and forgets them. Hosts call it before ending the
// program at once.
void RunProgramEndActions();

// A private folder in the system's temporary folder, removed when the object goes or the program
// ends, whichever comes first; locked while it lives, so a later run removes it when this one was
// killed (RemoveStalePrivateFolders).
class TemporaryFolder {
public:
    TemporaryFolder();
    bool isValid() const { return dir_.isValid(); }
    QString errorString() const { return dir_.errorString(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    LockedFolder dir_;
    AtProgramEnd removal_;
};

}  // namespace drennic
