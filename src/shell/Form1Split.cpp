// The split job: "Start Splitting", the output folder button and the presence check.
#include "shell/Form1.h"

namespace drennic {

void Form1::PushButton2_Click() {}

void Form1::PushButton6_Click() {}

void Form1::CheckPowerPointInstalled() {}

}  // namespace drennic
