#pragma once

// The desktop session's SIGTERM (at logout) and SIGHUP close the window the way its close button
// does: the signal handler only writes a byte to a pipe, and the event loop closes the window. (On
// Windows the session ends with window messages, which Qt answers by closing the window itself.)

class QWidget;

namespace drennic {

// Closes `window` when the program receives SIGTERM or SIGHUP. Call once, with the main window.
void CloseOnTermination(QWidget& window);

}  // namespace drennic
