#pragma once

#include "core/Host.h"

#include <QString>

namespace drennic {

// Shows the folder chooser with startFolder preselected and returns the chosen folder's path, with
// nothing after its last character, or "" when the user cancels.
QString PickFolder(Host& host, const QString& title, const QString& startFolder);

}  // namespace drennic
