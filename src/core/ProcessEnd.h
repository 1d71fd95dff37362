#pragma once

// How a command-line program ends once its work is done: every thread it started is joined, its
// files are closed and its output is written.

namespace drennic {

// Flushes the standard streams and ends the process with `status`, as returning from main() would,
// except that on Windows the runtime libraries' own teardown (their DLL_PROCESS_DETACH) is not run.
// There libstdc++'s teardown deletes its thread-local key under winpthreads' key lock, and threads
// that ended with thread-local destructors (drennic-split's slots) can leave that lock counting a
// reader that never finished: the process then waits at its very end, for ever. Nothing of the
// program is left to undo by then; the system closes its handles (a LibreOffice job object with
// them) as at any end.
[[noreturn]] void EndProcess(int status);

}  // namespace drennic
