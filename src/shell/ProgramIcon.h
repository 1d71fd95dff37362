#pragma once

#include <QIcon>

namespace drennic {

// The program's icon: a slide cut into a stack of smaller slides.
QIcon ProgramIcon();

}  // namespace drennic
