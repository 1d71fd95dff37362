#pragma once

namespace drennic::cli {

// Whether the standard error is a terminal (the progress line is drawn only there):
// TerminalPosix.cpp, TerminalWindows.cpp.
bool StandardErrorIsTerminal();

}  // namespace drennic::cli
