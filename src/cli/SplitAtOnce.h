#pragma once

// The runner of several files of a job at once (see FilesAtOnce.h).

#include "cli/SplitJob.h"

#include <cstddef>
#include <vector>

namespace drennic::cli {

// Splits the job's files in `slots` threads, each with its own application; each file's messages and
// result are written whole, in input order. Throws ProgramEnded when a file was stopped.
void SplitAtOnce(Job& job, const Backend& backend, std::vector<std::vector<int>> groups, int slots);

// How many slots a job of `groups` groups of files takes for --jobs (0 for the number of cores).
int SlotCount(int jobs, std::size_t groups);

// How many threads each of `slots` slots may write pieces ahead with for --jobs (0 for the number
// of cores): what the slots leave of it, shared among them.
int WritersAhead(int jobs, int slots);

}  // namespace drennic::cli
