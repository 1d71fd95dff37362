#pragma once

#include <QIcon>

class QPainter;

namespace drennic {

// The program's icon: a slide cut into a stack of smaller slides.
QIcon ProgramIcon();

// Paints the icon into the square (0, 0, size, size); the window's icon and the installed icon
// files (drennic_make_icons) are both drawn by it.
void PaintProgramIcon(QPainter& painter, double size);

}  // namespace drennic
