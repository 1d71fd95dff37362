// Sample files: recorded at the first start, added to the list on request.
#include "shell/Form1.h"

namespace drennic {

void Form1::RecordSampleFiles() {}

void Form1::PushButton3_Click() {}

}  // namespace drennic
