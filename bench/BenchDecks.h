#pragma once

// The generated decks the benchmarks split: slides with a picture each, some or all of them with a
// picture background of their own.

#include "fixtures/DeckBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <map>

namespace drennic::bench {

// `slides` slides, each with a picture shape of 480 x 480 pixels; with `backgroundEvery` 1 every
// slide has a picture background of its own, with 10 every tenth slide from the fifth on has one and
// every tenth from the eighth a gradient, and every third slide has notes.
inline fixtures::DeckSpec PictureDeck(int slides, int backgroundEvery) {
    fixtures::DeckSpec spec = fixtures::PlainDeck(slides);
    spec.pictureSide = 480;
    for (std::size_t i = 0; i < spec.slides.size(); ++i) {
        fixtures::SlideSpec& slide = spec.slides[i];
        slide.picture = true;
        if (backgroundEvery == 1) slide.background = fixtures::Background::Picture;
        if (backgroundEvery != 10) continue;
        slide.notes = i % 3 == 0;
        if (i % 10 == 4) slide.background = fixtures::Background::Picture;
        if (i % 10 == 7) slide.background = fixtures::Background::Gradient;
    }
    return spec;
}

// A 256 x 256 PNG of a gradient with a camera's fine noise, about 70 KB: pictures that weigh what
// photographs do, as generated pictures of one colour do not.
inline QByteArray PhotoLikePng(int seed) {
    QImage image(256, 256, QImage::Format_RGB32);
    QRandomGenerator noise{quint32(seed)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            auto channel = [&](int base) { return std::clamp(base + int(noise.bounded(6)) - 3, 0, 255); };
            image.setPixel(x, y, qRgb(channel((x + seed * 37) % 256), channel(y), channel((x + y) / 2)));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes `spec` at `path` with photograph-like pictures in place of the generated ones (picture
// shapes, and the backgrounds when `backgrounds`).
inline void BuildPhotoDeck(const fixtures::DeckSpec& spec, bool backgrounds, const QString& path) {
    const QString plain = path + QStringLiteral(".plain");
    fixtures::BuildDeck(spec, plain);
    std::map<QString, QByteArray> pictures;
    for (int n = 1; n <= int(spec.slides.size()); ++n) {
        pictures[QStringLiteral("ppt/media/shape%1.png").arg(n)] = PhotoLikePng(2 * n);
        if (backgrounds) pictures[QStringLiteral("ppt/media/background%1.png").arg(n)] = PhotoLikePng(2 * n + 1);
    }
    fixtures::RewriteDeck(plain, path, pictures);
    QFile::remove(plain);
}

}  // namespace drennic::bench
