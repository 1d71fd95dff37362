#pragma once

// What every fuzz target shares: the application object, a private workspace and the split itself.

#include <QString>

namespace drennic::fuzz {

// Starts the application object: the engine needs no window system, as it draws nothing.
void StartApplication(int* argc, char*** argv);

// The input file in the process's private workspace (removed when the process ends).
QString InputPath();

// Splits the input at 1 and at 3 slides per piece into an emptied output folder, through the object
// model as the split job drives it.
void SplitAtOneAndThree(const QString& input);

}  // namespace drennic::fuzz
