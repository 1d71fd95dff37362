#include "shell/TerminationSignal.h"

namespace drennic {

// Windows ends a session with window messages, not signals: Qt answers WM_QUERYENDSESSION and
// WM_ENDSESSION and closes the window itself.
void CloseOnTermination(QWidget&) {}

}  // namespace drennic
