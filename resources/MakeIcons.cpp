// Writes the program's icon for installation, in the hicolor theme's layout: a scalable SVG and a
// PNG at each usual size, all drawn by the window's own icon painter.
#include "shell/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

namespace {

constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The SVG's own size; it scales to any other.
constexpr int kSvgSize = 64;

bool WritePng(const QString& theme, const QString& name, int size) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drennic::PaintProgramIcon(painter, size);
    painter.end();
    return QDir().mkpath(folder) && image.save(folder + u'/' + name + QStringLiteral(".png"));
}

bool WriteSvg(const QString& theme, const QString& name) {
    const QString folder = theme + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(folder)) return false;
    QSvgGenerator svg;
    svg.setFileName(folder + u'/' + name + QStringLiteral(".svg"));
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    svg.setTitle(QStringLiteral("Drennic"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    drennic::PaintProgramIcon(painter, kSvgSize);
    return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <hicolor folder> <icon name>\n", argv[0]);
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    bool written = WriteSvg(theme, name);
    for (const int size : kPngSizes) written = WritePng(theme, name, size) && written;
    if (!written) std::fprintf(stderr, "%s: cannot write the icons under %s\n", argv[0], argv[1]);
    return written ? 0 : 1;
}
