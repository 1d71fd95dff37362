#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace drennic {

void PaintProgramIcon(QPainter& painter, double size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double u = size / 16.0;
    painter.setPen(QPen(QColor(0x80, 0x30, 0x10), u * 0.8));
    // Three pieces fanned out behind the first.
    const QColor fills[] = {QColor(0xF2, 0xB0, 0x7A), QColor(0xE8, 0x84, 0x44), QColor(0xD0, 0x5A, 0x1C)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(fills[i]);
        painter.drawRect(QRectF((1 + 2.5 * i) * u, (1 + 2.5 * i) * u, 9 * u, 7 * u));
    }
    painter.setPen(QPen(Qt::white, u));
    painter.drawLine(QPointF(7 * u, 8 * u), QPointF(14 * u, 8 * u));
    painter.drawLine(QPointF(7 * u, 10.5 * u), QPointF(12 * u, 10.5 * u));
    painter.restore();
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        PaintProgramIcon(painter, size);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace drennic
