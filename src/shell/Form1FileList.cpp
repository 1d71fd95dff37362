// The file list's handlers: adding by dialog, by drop and by folder; removing and reordering rows.
#include "shell/Form1.h"

namespace drennic {

void Form1::PushButton1_Click() {}

void Form1::PushButton4_Click() {}

void Form1::PushButton5_Click() {}

}  // namespace drennic
