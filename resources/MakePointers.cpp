// Draws the program's two pointer pictures and writes them beside the program: the hand shown
// over the push buttons ("HAND-M.CUR", a cursor file with its hot spot at the fingertip) and the
// pointer shown while rows of the file list are dragged ("drag.ico").
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kSide = 32;

QImage BlankPicture() {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void Outline(QPainter& painter, const QPainterPath& path) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

// A hand pointing up with the index finger; the fingertip is at (11, 1).
QImage HandPicture() {
    QImage image = BlankPicture();
    QPainter painter(&image);
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);                          // overlapping parts join instead of cutting holes
    hand.addRoundedRect(QRectF(8.5, 1.5, 5, 17), 2.5, 2.5);     // index finger
    hand.addRoundedRect(QRectF(13.5, 10.5, 4.5, 9), 2.2, 2.2);  // middle finger, bent
    hand.addRoundedRect(QRectF(18, 11.5, 4.5, 8), 2.2, 2.2);    // ring finger, bent
    hand.addRoundedRect(QRectF(22.5, 12.5, 4, 7), 2, 2);        // little finger, bent
    QPainterPath thumb;
    thumb.moveTo(9, 17);
    thumb.lineTo(4.5, 13.5);
    thumb.quadTo(2, 12.5, 2.5, 15.5);
    thumb.lineTo(8, 24);
    hand.addPath(thumb);
    hand.addRoundedRect(QRectF(7.5, 16, 19, 13.5), 4, 4);  // palm
    Outline(painter, hand.simplified());
    // The folds between the bent fingers.
    painter.setPen(QPen(Qt::black, 1));
    for (double x : {13.5, 18.0, 22.5}) painter.drawLine(QPointF(x, 16.5), QPointF(x, 19.5));
    return image;
}

// An arrow over a small stack of rows: a row being carried to another place in the list.
QImage DragPicture() {
    QImage image = BlankPicture();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(i == 1 ? QColor(0x33, 0x66, 0xCC) : QColor(0xE8, 0xE8, 0xE8));
        painter.drawRect(QRectF(10.5, 15.5 + 5 * i, 19, 4));
    }
    QPainterPath arrow;
    arrow.moveTo(1.5, 1.5);
    arrow.lineTo(1.5, 19);
    arrow.lineTo(5.5, 15);
    arrow.lineTo(8.5, 21.5);
    arrow.lineTo(11, 20.5);
    arrow.lineTo(8, 14);
    arrow.lineTo(13.5, 14);
    arrow.closeSubpath();
    Outline(painter, arrow);
    return image;
}

// A cursor file: an icon directory of type 2 with one 32-bit picture and its hot spot, the picture
// stored as a bottom-up bitmap followed by its transparency mask.
QByteArray CursorFile(const QImage& picture, int hotX, int hotY) {
    const int maskRowBytes = ((kSide + 31) / 32) * 4;
    const quint32 pixelBytes = kSide * kSide * 4;
    const quint32 maskBytes = maskRowBytes * kSide;
    const quint32 imageBytes = 40 + pixelBytes + maskBytes;

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(2) << quint16(1);                           // directory: cursor, 1 entry
    out << quint8(kSide) << quint8(kSide) << quint8(0) << quint8(0)          // size, no palette
        << quint16(hotX) << quint16(hotY) << imageBytes << quint32(6 + 16);  // hot spot, where the picture is
    out << quint32(40) << qint32(kSide) << qint32(kSide * 2) << quint16(1) << quint16(32) << quint32(0)
        << quint32(pixelBytes + maskBytes) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = kSide - 1; y >= 0; --y)
        for (int x = 0; x < kSide; ++x) {
            const QRgb p = picture.pixel(x, y);
            out << quint8(qBlue(p)) << quint8(qGreen(p)) << quint8(qRed(p)) << quint8(qAlpha(p));
        }
    for (int y = kSide - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < kSide; ++x)
            if (qAlpha(picture.pixel(x, y)) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(row.constData(), int(row.size()));
    }
    return file;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteIcon(const QString& path, const QImage& picture) {
    QImageWriter writer(path, "ico");
    return writer.write(picture);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!WriteFile(folder.filePath(QStringLiteral("HAND-M.CUR")), CursorFile(HandPicture(), 11, 1))) {
        std::fprintf(stderr, "cannot write HAND-M.CUR\n");
        return 1;
    }
    if (!WriteIcon(folder.filePath(QStringLiteral("drag.ico")), DragPicture())) {
        std::fprintf(stderr, "cannot write drag.ico\n");
        return 1;
    }
    return 0;
}
