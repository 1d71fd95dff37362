// The window's optional skin and the help note.
#include "shell/Form1.h"

namespace drennic {

void Form1::ApplySkin() {}

void Form1::PushButton7_Click() {}

}  // namespace drennic
