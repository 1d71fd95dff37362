// Writes the example presentations of the "Samples" folder beside the program. They are built from
// code on every build, so they are reproducible and nothing binary is kept in the repository.
#include "fixtures/DeckBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

namespace {

using drennic::fixtures::Background;
using drennic::fixtures::DeckSpec;
using drennic::fixtures::SlideSpec;

// 23 slides: split every 10 slides it gives pieces of 10, 10 and 3 slides.
DeckSpec TwentyThreeSlides() { return drennic::fixtures::PlainDeck(23); }

// One slide for each kind of background a piece carries over.
DeckSpec Backgrounds() {
    DeckSpec spec;
    spec.pictureSide = 96;
    for (Background b : {Background::Picture, Background::Gradient, Background::Pattern, Background::Solid,
                         Background::Texture, Background::ThemeStyle, Background::FollowMaster}) {
        SlideSpec slide;
        slide.background = b;
        spec.slides.push_back(slide);
    }
    return spec;
}

// Speaker notes, a chart, a picture and links that jump between slides, in two sections.
DeckSpec NotesChartAndLinks() {
    DeckSpec spec;
    spec.sections = true;
    spec.slides = {
        {Background::FollowMaster, 1, true, false, false, 3, false},
        {Background::FollowMaster, 1, true, true, false, 0, false},
        {Background::FollowMaster, 1, false, false, false, 1, true},
        {Background::FollowMaster, 1, true, true, false, 6, false},
        {Background::FollowMaster, 1, true, false, false, 0, true},
        {Background::FollowMaster, 1, false, false, false, 4, false},
    };
    return spec;
}

// Two designs, a hidden slide and a custom show, beside the other features.
DeckSpec TwoDesigns() { return drennic::fixtures::FeatureDeck(); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <samples folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    const std::pair<const char*, DeckSpec> decks[] = {
        {"Twenty-Three Slides.pptx", TwentyThreeSlides()},
        {"Backgrounds.pptx", Backgrounds()},
        {"Notes, Chart and Links.pptx", NotesChartAndLinks()},
        {"Two Designs.pptx", TwoDesigns()},
    };
    try {
        for (const auto& [name, spec] : decks)
            drennic::fixtures::BuildDeck(spec, folder.filePath(QString::fromUtf8(name)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
