// Writes the program's icon for installation, all drawn by the window's own icon painter: in the
// hicolor theme's layout (a scalable SVG and a PNG at each usual size), or as the Windows programs'
// icon file (--ico: one .ico holding the sizes Explorer shows).
#include "shell/ProgramIcon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 256};
// The SVG's own size; it scales to any other.
constexpr int kSvgSize = 64;

QImage IconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drennic::PaintProgramIcon(painter, size);
    painter.end();
    return image;
}

bool WritePng(const QString& theme, const QString& name, int size) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
    return QDir().mkpath(folder) && IconImage(size).save(folder + u'/' + name + QStringLiteral(".png"));
}

void AppendLittleEndian(QByteArray& bytes, quint32 value, int width) {
    for (int i = 0; i < width; ++i) bytes.append(char((value >> (8 * i)) & 0xFF));
}

// An icon directory (type 1) whose pictures are PNG streams, as Windows reads them since Vista;
// Qt's own ICO writer keeps one picture.
bool WriteIco(const QString& path) {
    std::vector<QByteArray> pictures;
    for (const int size : kIcoSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !IconImage(size).save(&buffer, "PNG")) return false;
        pictures.push_back(png);
    }
    constexpr int kHeaderBytes = 6;
    constexpr int kEntryBytes = 16;
    QByteArray ico;
    AppendLittleEndian(ico, 0, 2);
    AppendLittleEndian(ico, 1, 2);
    AppendLittleEndian(ico, quint32(pictures.size()), 2);
    quint32 offset = kHeaderBytes + kEntryBytes * quint32(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int size = kIcoSizes[i];
        AppendLittleEndian(ico, size >= 256 ? 0 : quint32(size), 1);  // 0 stands for 256
        AppendLittleEndian(ico, size >= 256 ? 0 : quint32(size), 1);
        AppendLittleEndian(ico, 0, 2);   // no palette, reserved
        AppendLittleEndian(ico, 1, 2);   // colour planes
        AppendLittleEndian(ico, 32, 2);  // bits per pixel
        AppendLittleEndian(ico, quint32(pictures[i].size()), 4);
        AppendLittleEndian(ico, offset, 4);
        offset += quint32(pictures[i].size());
    }
    for (const QByteArray& picture : pictures) ico += picture;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size();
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
        std::fprintf(stderr, "usage: %s <hicolor folder> <icon name> | --ico <file>\n", argv[0]);
        return 2;
    }
    if (QLatin1String(argv[1]) == QLatin1String("--ico")) {
        if (WriteIco(QString::fromLocal8Bit(argv[2]))) return 0;
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    bool written = WriteSvg(theme, name);
    for (const int size : kPngSizes) written = WritePng(theme, name, size) && written;
    if (!written) std::fprintf(stderr, "%s: cannot write the icons under %s\n", argv[0], argv[1]);
    return written ? 0 : 1;
}
