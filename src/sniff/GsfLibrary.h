#pragma once

// libgsf, started once for the whole process. gsf_init guards itself with a plain flag, so two
// threads calling it at once race; every part of the program that reads or writes compound files
// (the sniff, the binary route) starts it through this one call instead.

namespace drennic::sniff {

// Calls gsf_init the first time; later calls, from any thread, return once it has run.
void StartGsfOnce();

}  // namespace drennic::sniff
