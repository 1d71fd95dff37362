// Writes the example presentations of the "Samples" folder beside the program. They are built from
// code on every build, so they are reproducible and nothing binary is kept in the repository: the
// pictures in them are drawn here. Each deck looks like one people make and shows one thing a
// split keeps: a long deck split into even pieces, every kind of background, a talk's notes,
// charts, picture and agenda jumps across its sections, and two designs with a hidden slide and a
// custom show.
#include "fixtures/DeckBuilder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

using drennic::fixtures::Background;
using drennic::fixtures::ChartData;
using drennic::fixtures::DeckSpec;
using drennic::fixtures::SlideJump;
using drennic::fixtures::SlideSpec;

// Body text colour for slides on light backgrounds; Content, warm and gridded set it, so a slide
// on a dark fill has to replace it.
const QColor kInk(0x22, 0x31, 0x3F);
const QColor kWhite(Qt::white);

// Encodes into memory rather than to a file, so the bytes can go straight into a slide's picture
// field. The format name picks Qt's image writer, and a quality of -1 leaves that writer's
// default, as BandedPage does for its PNG.
QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A coast at dusk: sky, sun, sea, a hazy headland and dark cliffs, as a JPEG photograph.
QByteArray CoastPhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every position below is a fraction of these three, so the same scene fits both sizes used
    // here: the horizon lies at 475.2 for a height of 720 and at 316.8 for 480.
    const double w = width, h = height, horizon = h * 0.66;

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(0x1B, 0x2D, 0x4F));
    sky.setColorAt(0.6, QColor(0x4A, 0x5F, 0x8E));
    sky.setColorAt(0.9, QColor(0xC9, 0x8B, 0x7A));
    sky.setColorAt(1.0, QColor(0xF4, 0xB8, 0x7C));
    p.fillRect(QRectF(0, 0, w, horizon), sky);

    // The sun's centre is 0.035 h above the horizon but its radius is 0.04 h, so it dips 0.005 h
    // below the line: 3.6 pixels at a height of 720. The sea is painted later and covers that
    // part, which makes the sun look half sunk.
    const QPointF sun(w * 0.66, horizon - h * 0.035);
    // The glow fades from alpha 160 to 0 at a radius of 0.3 h. Past its last stop the gradient
    // stays at alpha 0, so filling the whole sky leaves the rest of it unchanged.
    QRadialGradient glow(sun, h * 0.3);
    glow.setColorAt(0.0, QColor(255, 226, 170, 160));
    glow.setColorAt(1.0, QColor(255, 226, 170, 0));
    p.fillRect(QRectF(0, 0, w, horizon), glow);
    // Holds for every shape drawn from here on; with a pen set, the clouds, strokes and land would
    // all get outlines.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xEC, 0xC4));
    p.drawEllipse(sun, h * 0.04, h * 0.04);

    // Thin clouds lit from below.
    for (int i = 0; i < 4; ++i) {
        // The rows go down evenly while (i * 3) % 4 gives 0, 3, 2, 1, so the clouds sit at 0.12,
        // 0.81, 0.58 and 0.35 of the width and don't form a diagonal line.
        const double y = h * (0.08 + 0.06 * i), x = w * (0.12 + 0.23 * ((i * 3) % 4));
        p.setBrush(QColor(255, 205, 190, 55));
        p.drawEllipse(QPointF(x, y), w * 0.16, h * 0.014);
        // The second, smaller ellipse overlaps the first; both are translucent, so the cloud is
        // denser where they meet.
        p.drawEllipse(QPointF(x + w * 0.08, y + h * 0.012), w * 0.11, h * 0.01);
    }

    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0.0, QColor(0x5D, 0x6F, 0x93));
    sea.setColorAt(1.0, QColor(0x16, 0x25, 0x3D));
    p.fillRect(QRectF(0, horizon, w, h - horizon), sea);
    // The sun's path on the water: broken strokes, wider and fainter towards the shore.
    for (int i = 0; i < 40; ++i) {
        // The 40 strokes are spread evenly from the horizon down. At a height of 720 they are 6.12
        // pixels apart and 2.88 high, so water shows between them.
        const double y = horizon + (h - horizon) * i / 40.0 + 1;
        // The first factor widens steadily and the second repeats 1.0, 1.5, 2.0, which gives the
        // ragged edge: the first three half widths are 0.008, 0.01425 and 0.022 of the width.
        const double half = w * (0.008 + 0.0015 * i) * (1.0 + 0.5 * ((i * 7) % 3));
        // Alpha falls from 130 to 13 at i = 39. It would drop below zero from i = 44, so a longer
        // loop needs a smaller step.
        p.setBrush(QColor(255, 214, 160, 130 - i * 3));
        p.drawRect(QRectF(sun.x() - half, y, 2 * half, h * 0.004));
    }

    // The curve starts and ends one pixel below the horizon, and filling closes it with a straight
    // line between those points. It has to come after the sea, which would otherwise paint over
    // its foot.
    QPainterPath headland(QPointF(0, horizon + 1));
    headland.cubicTo(w * 0.08, horizon - h * 0.12, w * 0.2, horizon - h * 0.1, w * 0.34, horizon + 1);
    p.setBrush(QColor(0x4B, 0x55, 0x78));
    p.drawPath(headland);

    // The outline climbs from the bottom edge to the right edge and drops to the corner; the fill
    // closes it along the bottom. Being drawn after the sun's path, the cliffs hide the strokes
    // that fall behind them.
    QPainterPath cliffs(QPointF(w * 0.52, h));
    cliffs.cubicTo(w * 0.62, h * 0.8, w * 0.78, h * 0.5, w * 0.88, h * 0.52);
    cliffs.cubicTo(w * 0.94, h * 0.53, w * 0.98, h * 0.47, w, h * 0.46);
    cliffs.lineTo(w, h);
    // The gradient is in image coordinates, not relative to the path. It starts at 0.46 h because
    // that is the height of the cliffs' highest point, at the right edge, and must move if that
    // point does.
    QLinearGradient rock(0, h * 0.46, 0, h);
    rock.setColorAt(0.0, QColor(0x3A, 0x3F, 0x4E));
    rock.setColorAt(1.0, QColor(0x1A, 0x1F, 0x26));
    p.setBrush(rock);
    p.drawPath(cliffs);

    // A dark slope in the lower left corner, drawn last as the nearest ground.
    QPainterPath grass(QPointF(0, h * 0.86));
    grass.cubicTo(w * 0.15, h * 0.82, w * 0.35, h * 0.9, w * 0.6, h);
    grass.lineTo(0, h);
    p.setBrush(QColor(0x1C, 0x2B, 0x22));
    p.drawPath(grass);
    // The painter has to finish with the image before its pixels are encoded.
    p.end();
    return Encoded(image, "JPEG", 82);
}

// A light page with a coloured band for the title and a thin accent line under it; the band
// takes the top fifth, where the slide titles sit.
QByteArray BandedPage(int width, int height, const QColor& band, const QColor& line) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xFA, 0xF9, 0xF6));
    QPainter p(&image);
    // At a height of 720 the band takes rows 0 to 143 and the line the 6 rows after it. The lower
    // bound of 2 keeps the line visible on pages under 240 high, where height / 120 would give 1
    // or 0.
    const int bandHeight = height / 5;
    p.fillRect(0, 0, width, bandHeight, band);
    p.fillRect(0, bandHeight, width, std::max(2, height / 120), line);
    p.end();
    // PNG keeps the flat colours exact and the band's edge sharp, where JPEG would blur it.
    return Encoded(image, "PNG");
}

// A tile of fine sand: a warm ground with grains, repeating without a visible seam.
QByteArray SandTile(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    // The fixed start value makes the tile the same on each build. The lambda holds the state by
    // reference, so each call moves it on, and unsigned arithmetic wraps at 32 bits by definition.
    quint32 state = 20260613;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after very short
        // cycles.
        return int(state >> 24);  // 0..255
    };
    // Each pixel gets its own draws and depends on no neighbour, so the joint between two tiles
    // looks like any other pair of columns or rows.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // One draw gives a grain from -8 to 8: 100 % 17 is 15, which becomes 7. The other
            // makes about 6 pixels in 256 darker by 28, so the full range is -36 to 8.
            const int grain = next() % 17 - 8 - (next() < 6 ? 28 : 0);
            // The channels must stay within 0 to 255 or QColor becomes invalid. Red is the nearest
            // to the top: 0xEF is 239, and the cap of 0x10 would stop it at exactly 255 if the
            // grains were ever made stronger.
            image.setPixelColor(x, y, QColor(0xEF + std::min(grain, 0x10), 0xE3 + grain, 0xCB + grain));
        }
    return Encoded(image, "JPEG", 85);
}

// The base for slides with bullets. The title is white because it sits on the dark band of
// BandedPage; a caller that gives the slide a light background has to set a darker titleColor
// afterwards.
SlideSpec Content(const QString& title, const QStringList& bullets) {
    SlideSpec slide;
    slide.title = title;
    slide.bullets = bullets;
    slide.layout = 2;
    slide.titleColor = kWhite;
    slide.textColor = kInk;
    return slide;
}

// One colour serves both title and subtitle, so it has to be readable on whatever background the
// caller sets afterwards.
SlideSpec TitleSlide(const QString& title, const QString& subtitle, const QColor& color) {
    SlideSpec slide;
    slide.title = title;
    slide.subtitle = subtitle;
    slide.layout = 1;
    slide.titleColor = color;
    slide.textColor = color;
    return slide;
}

// 23 plain slides (they follow the master): split every 10 slides they give 10, 10 and 3.
DeckSpec GardenBirds() {
    // The total is the title slide, 21 birds and the closing slide. Adding or removing a bird
    // changes the split described above and makes the number in the subtitle wrong.
    DeckSpec spec;
    spec.wide = true;
    spec.title = QStringLiteral("Garden Birds");
    // The picture has the 16:9 shape of a wide deck; PotteryWorkshop, which leaves wide unset,
    // passes 960 by 720 instead.
    spec.layoutPicture = BandedPage(1280, 720, QColor(0x3A, 0x5A, 0x40), QColor(0xDD, 0xA1, 0x5E));
    spec.slides.push_back(TitleSlide(QStringLiteral("Garden Birds"),
                                     QStringLiteral("Twenty-one birds to know by sight and song"),
                                     QColor(0x3A, 0x5A, 0x40)));
    // Slides come out in the order of this table. The first string of each entry becomes the
    // slide's title and the list its bullets.
    const std::pair<const char*, QStringList> birds[] = {
        {"Robin",
         {"Orange-red face and breast", "Sings all year, even at night under street lights",
          "Follows the gardener for worms"}},
        {"Blackbird",
         {"Male all black with a yellow bill; female brown", "Rich, slow song from rooftops at dusk",
          "Turns leaves over on the lawn"}},
        {"Blue Tit",
         {"Blue cap, yellow front, white cheeks", "Hangs upside down on feeders", "Nests in boxes with a 25 mm hole"}},
        {"Great Tit",
         {"Black head and a black stripe down a yellow front", "Call like a squeaky pump: 'tea-cher'",
          "The largest of our tits"}},
        {"Wren",
         {"Tiny and brown with a cocked tail", "A song far too loud for its size",
          "Creeps through hedges like a mouse"}},
        {"Chaffinch",
         {"Male pink-breasted with a blue-grey cap", "Two white wing bars in flight",
          "Feeds on the ground under feeders"}},
        {"Goldfinch",
         {"Red face and a gold wing stripe", "Tinkling calls from small flocks", "Loves nyjer seed and teasels"}},
        {"House Sparrow",
         {"Male with a grey crown and black bib", "Noisy groups in hedges and eaves",
          "Fewer than there were: worth counting"}},
        {"Starling",
         {"Glossy green-purple, spotted in winter", "Mimics phones, car alarms and other birds",
          "Autumn evenings bring the great flocks"}},
        {"Dunnock",
         {"Grey and brown, easily taken for a sparrow", "Shuffles under the bird table",
          "A thin bill: it eats insects, not seed"}},
        {"Song Thrush",
         {"Brown back, cream breast with neat spots", "Sings each phrase two or three times",
          "Cracks snails on a favourite stone"}},
        {"Wood Pigeon",
         {"Large and grey with a white neck patch", "Five-note coo: 'my toe bleeds, Betty'",
          "Clatters its wings on take-off"}},
        {"Collared Dove",
         {"Slim, sandy grey, black half-collar", "Three-note coo, repeated", "Usually in pairs on the fence"}},
        {"Magpie",
         {"Black and white with a long green tail", "Loud rattling chatter", "Bold, clever and always watching"}},
        {"Jay",
         {"Pink-brown with a flash of blue on the wing", "A harsh scream from the trees",
          "Buries acorns in autumn to find in winter"}},
        {"Great Spotted Woodpecker",
         {"Black and white with red under the tail", "Drums on dead branches in spring", "Comes to peanut feeders"}},
        {"Nuthatch",
         {"Blue-grey back and a black eye stripe", "Walks down tree trunks head first",
          "Wedges nuts in bark to hammer them"}},
        {"Long-tailed Tit",
         {"A pink and black ball with a long tail", "Travels in chattering family flocks",
          "Builds a domed nest of moss and feathers"}},
        {"Greenfinch",
         {"Olive green with yellow in wings and tail", "Wheezy 'dzweee' in spring",
          "Keep feeders clean: it catches disease"}},
        {"Coal Tit",
         {"Small, with a white patch on the back of the head", "Takes one seed and flies off to hide it",
          "Likes conifers"}},
        {"Pied Wagtail",
         {"Black, white and grey; wags its tail", "Runs after insects on lawns and roofs",
          "Roosts in town centres in winter"}},
    };
    for (const auto& [name, facts] : birds) spec.slides.push_back(Content(QString::fromUtf8(name), facts));
    spec.slides.push_back(Content(QStringLiteral("Keep a List"),
                                  {QStringLiteral("Note the date, the bird and how many you saw"),
                                   QStringLiteral("Watch the feeder for ten minutes at the same time each week"),
                                   QStringLiteral("Send your counts to the club by the end of the month")}));
    return spec;
}

// One slide for each kind of background a piece carries over, the first one a photograph.
DeckSpec CoastalWalks() {
    DeckSpec spec;
    spec.wide = true;
    spec.title = QStringLiteral("Coastal Walks");
    spec.pictureSide = 96;
    spec.themes[0].accent2 = QColor(0x3C, 0x7A, 0x89);
    spec.layoutPicture = BandedPage(1280, 720, QColor(0x2F, 0x5D, 0x6B), QColor(0xE9, 0xC4, 0x6A));

    // White text works here because the upper sky of the photograph is dark blue.
    SlideSpec photo = TitleSlide(QStringLiteral("Coastal Walks"),
                                 QStringLiteral("Five days on the cliff path, harbour to headland"), kWhite);
    photo.background = Background::Picture;
    photo.backgroundImage = CoastPhoto(1280, 720);

    SlideSpec gradient = Content(QStringLiteral("Day One: Harbour to Lighthouse"),
                                 {QStringLiteral("11 km, mostly level, on the old quay road"),
                                  QStringLiteral("Lunch at the harbour café, back on the path by one"),
                                  QStringLiteral("The lighthouse is open to visitors until five")});
    gradient.background = Background::Gradient;
    gradient.fill = QColor(0xCF, 0xE8, 0xF0);
    gradient.fill2 = QColor(0xF8, 0xEE, 0xD8);
    // Replaces the white from Content, which would be lost on this pale gradient; the pattern and
    // texture slides below do the same.
    gradient.titleColor = QColor(0x1F, 0x4E, 0x5F);

    SlideSpec pattern = Content(
        QStringLiteral("What to Pack"),
        {QStringLiteral("Boots with a good grip: the cliff path is steep in places"),
         QStringLiteral("A waterproof, whatever the forecast says"),
         QStringLiteral("Two litres of water and something to eat"), QStringLiteral("The tide table and a paper map")});
    pattern.background = Background::Pattern;
    // A preset pattern name from DrawingML, like lgGrid in PotteryWorkshop, so it has to be
    // spelled exactly as the format has it.
    pattern.pattern = QStringLiteral("wave");
    pattern.fill = QColor(0xC4, 0xDB, 0xE2);
    pattern.fill2 = QColor(0xFC, 0xFC, 0xFA);
    pattern.titleColor = QColor(0x1F, 0x4E, 0x5F);

    SlideSpec solid = Content(QStringLiteral("Tide Times"),
                              {QStringLiteral("Tuesday low tide 10:40: the beach path to the cove is open"),
                               QStringLiteral("Thursday high tide 14:15: take the upper path"),
                               QStringLiteral("Never start the causeway later than two hours after low tide")});
    solid.background = Background::Solid;
    solid.fill = QColor(0x1F, 0x4E, 0x5F);
    // This fill is dark, so the body text has to turn white as well; the ink colour set by Content
    // would hardly show.
    solid.titleColor = kWhite;
    solid.textColor = kWhite;

    SlideSpec texture = Content(QStringLiteral("The Beaches on the Way"),
                                {QStringLiteral("Sandy Cove: sheltered, good for a swim"),
                                 QStringLiteral("Long Strand: two kilometres of firm sand at low tide"),
                                 QStringLiteral("Pebble Bay: seals on the rocks in the morning")});
    texture.background = Background::Texture;
    texture.backgroundImage = SandTile(64);
    texture.titleColor = QColor(0x6B, 0x4F, 0x2A);

    // The theme's background style is a light centre darkening to the edges: dark text in the middle.
    SlideSpec themed = TitleSlide(QStringLiteral("Where We Stay"),
                                  QStringLiteral("The Harbour Inn, the lighthouse hostel and Headland Farm"),
                                  QColor(0x14, 0x3A, 0x46));
    // TitleSlide is used only for its single dark colour and its subtitle; the slide then moves to
    // the layout number that Content uses.
    themed.layout = 2;
    themed.background = Background::ThemeStyle;

    // No background is set, so this slide follows the master and keeps its white title for the
    // band.
    SlideSpec plain = Content(QStringLiteral("Getting There"),
                              {QStringLiteral("Train to Porthallow, then the 14 bus to the harbour"),
                               QStringLiteral("Parking at the harbour: five days for the price of three"),
                               QStringLiteral("Luggage can go ahead by taxi each morning")});
    spec.slides = {photo, gradient, pattern, solid, texture, themed, plain};
    return spec;
}

// A talk: a title slide, an agenda whose entries jump to its sections, speaker notes, two charts
// and a picture, in three sections.
DeckSpec CycleToWorkTalk() {
    DeckSpec spec;
    spec.wide = true;
    spec.title = QStringLiteral("Cycle to Work: One Year On");
    spec.themes[0].accent1 = QColor(0x2A, 0x9D, 0x8F);
    spec.layoutPicture = BandedPage(1280, 720, QColor(0x1D, 0x35, 0x57), QColor(0xE7, 0x6F, 0x51));
    // The counts run through spec.slides in order: title and agenda, start and numbers, next and
    // thanks. They have to add up to the six slides, so change them together with that list.
    spec.namedSections = {
        {QStringLiteral("Opening"), 2}, {QStringLiteral("The First Year"), 2}, {QStringLiteral("Next Steps"), 2}};

    SlideSpec title = TitleSlide(QStringLiteral("Cycle to Work: One Year On"),
                                 QStringLiteral("What changed when the office got a bike shed"), kWhite);
    title.background = Background::Gradient;
    title.fill = QColor(0x1D, 0x35, 0x57);
    title.fill2 = QColor(0x2A, 0x6F, 0x97);
    title.notes = true;
    title.notesText =
        QStringLiteral("Welcome, and thanks for coming.\nTen minutes on the first year of the scheme, then questions.");

    SlideSpec agenda = Content(QStringLiteral("Agenda"), {});
    // Targets are slide numbers counted from 1 in the order of spec.slides: 3 is start, 4 is
    // numbers and 5 is next. Inserting or moving a slide means renumbering these and the jump back
    // on the last slide. The bullets are empty because the jumps supply the agenda's entries.
    agenda.jumps = {{3, QStringLiteral("1   Where we started")},
                    {4, QStringLiteral("2   What the numbers say")},
                    {5, QStringLiteral("3   What comes next")}};
    agenda.notes = true;
    agenda.notesText = QStringLiteral("Each entry jumps to its part of the talk; skip ahead if time is short.");

    SlideSpec start = Content(
        QStringLiteral("Where We Started"),
        {QStringLiteral("A dozen of us cycled in now and then"),
         QStringLiteral("Bikes locked to the railings, in the rain"), QStringLiteral("One shower, booked by the hour"),
         QStringLiteral("The plan: a covered shed, lockers and a monthly repair day")});
    start.picture = true;
    start.image = CoastPhoto(640, 480);
    start.notes = true;
    start.notesText = QStringLiteral("The photo is the river path most of us now ride along.");

    SlideSpec numbers = Content(QStringLiteral("What the Numbers Say"),
                                {QStringLiteral("From 12 riders in April to 30 in March"),
                                 QStringLiteral("A summer peak, and winter held up better than we feared"),
                                 QStringLiteral("Repair days brought the most new riders")});
    numbers.chart = true;
    // The first and last values, 12 and 30, are repeated in the bullets above and as the first two
    // bars of the next chart. The dip to 24 in August is the one the notes explain, so these have
    // to change together.
    numbers.chartData = {QStringLiteral("Riders on a typical day"),
                         QStringLiteral("Riders"),
                         {{QStringLiteral("Apr"), 12},
                          {QStringLiteral("Jun"), 27},
                          {QStringLiteral("Aug"), 24},
                          {QStringLiteral("Oct"), 29},
                          {QStringLiteral("Dec"), 17},
                          {QStringLiteral("Feb"), 23},
                          {QStringLiteral("Mar"), 30}}};
    numbers.notes = true;
    numbers.notesText = QStringLiteral("Counted at the shed every Wednesday at ten.\nAugust is low: holidays.");

    SlideSpec next =
        Content(QStringLiteral("What Comes Next"), {QStringLiteral("Twenty more spaces in the shed by June"),
                                                    QStringLiteral("Pool bikes for trips to the other site"),
                                                    QStringLiteral("A buddy scheme for first rides in traffic")});
    next.chart = true;
    // The goal of 45 also appears in the notes below.
    next.chartData = {
        QStringLiteral("Riders on a typical day"),
        QStringLiteral("Riders"),
        {{QStringLiteral("Last year"), 12}, {QStringLiteral("This year"), 30}, {QStringLiteral("Goal"), 45}}};
    next.notes = true;
    next.notesText = QStringLiteral("The goal of 45 matches the new shed's spaces.");

    SlideSpec thanks = TitleSlide(QStringLiteral("Thank You"),
                                  QStringLiteral("Questions? The sign-up sheet is by the shed door."), kWhite);
    thanks.background = Background::Gradient;
    // The same two colours as the opening slide, so the talk ends as it began and white text stays
    // readable.
    thanks.fill = QColor(0x1D, 0x35, 0x57);
    thanks.fill2 = QColor(0x2A, 0x6F, 0x97);
    // Slide 2 is the agenda, counted from 1.
    thanks.jumps = {{2, QStringLiteral("Back to the agenda")}};

    spec.slides = {title, agenda, start, numbers, next, thanks};
    return spec;
}

// A 4:3 deck in two designs, a gradient one and a patterned one, with a spare slide kept hidden and
// a short version as a custom show.
DeckSpec PotteryWorkshop() {
    DeckSpec spec;
    spec.title = QStringLiteral("Spring Pottery Workshop");
    spec.themes[0].accent1 = QColor(0xB5, 0x65, 0x3C);
    // The themes are indexed from 0, while a slide asks for the second design with master = 2, as
    // gridded does.
    spec.themes[1].accent1 = QColor(0x6A, 0x8D, 0x73);
    spec.themes[1].light2 = QColor(0xF1, 0xEC, 0xE2);
    spec.layoutPicture = BandedPage(960, 720, QColor(0x8C, 0x4A, 0x2F), QColor(0xE0, 0xB0, 0x7E));
    spec.secondMasterFooter = QStringLiteral("Spring Pottery Workshop · Riverside Studio");
    // The hidden spare slide counts too: two slides for the plan, then hand, wheel, spare and
    // glaze.
    spec.namedSections = {{QStringLiteral("Plan"), 2}, {QStringLiteral("Sessions"), 4}};
    spec.customShow = true;

    const QColor clay(0x6B, 0x37, 0x22);
    // Takes the slide by value and returns the changed copy, so it can wrap Content or TitleSlide
    // directly. It overwrites both text colours: the title slide below is made with clay
    // throughout, but its subtitle ends up in the ink colour.
    const auto warm = [&clay](SlideSpec slide) {
        slide.background = Background::Gradient;
        slide.fill = QColor(0xF3, 0xDE, 0xCB);
        slide.fill2 = QColor(0xFD, 0xF9, 0xF4);
        slide.titleColor = clay;
        slide.textColor = kInk;
        return slide;
    };
    // Like warm, but it also moves the slide to the second design. Anything that should differ
    // from these settings has to be set after the call.
    const auto gridded = [](SlideSpec slide) {
        slide.master = 2;
        slide.background = Background::Pattern;
        slide.pattern = QStringLiteral("lgGrid");
        slide.fill = QColor(0xD3, 0xDF, 0xD0);
        slide.fill2 = QColor(0xFB, 0xFA, 0xF6);
        slide.titleColor = QColor(0x3E, 0x5A, 0x47);
        slide.textColor = kInk;
        return slide;
    };

    SlideSpec title =
        warm(TitleSlide(QStringLiteral("Spring Pottery Workshop"), QStringLiteral("Three Saturday mornings"), clay));
    title.notes = true;
    title.notesText = QStringLiteral("Ten places; the list closes two weeks before the first session.");

    SlideSpec plan = warm(Content(
        QStringLiteral("The Plan"),
        {QStringLiteral("Session 1: hand building"), QStringLiteral("Session 2: on the wheel"),
         QStringLiteral("Session 3: glazing and firing"), QStringLiteral("Aprons provided; wear old clothes")}));
    plan.showLink = true;

    SlideSpec hand = gridded(Content(QStringLiteral("Session 1: Hand Building"),
                                     {QStringLiteral("Pinch pots and coil pots"), QStringLiteral("Joining with slip"),
                                      QStringLiteral("Everyone takes home a small bowl")}));
    hand.notes = true;
    hand.notesText = QStringLiteral("Wedge the clay before people arrive.");

    // Not passed through gridded on purpose of its result: it joins the second design but sets no
    // background of its own, so only the title colour is needed to replace the white from Content.
    SlideSpec wheel = Content(QStringLiteral("Session 2: On the Wheel"),
                              {QStringLiteral("Centring the clay"), QStringLiteral("Opening and pulling up the walls"),
                               QStringLiteral("Trimming when leather-hard")});
    wheel.master = 2;
    wheel.titleColor = QColor(0x3E, 0x5A, 0x47);

    SlideSpec spare =
        gridded(Content(QStringLiteral("Spare: If the Kiln Is Late"),
                        {QStringLiteral("Swap sessions 2 and 3"), QStringLiteral("Glaze test tiles instead of pots")}));
    // A hidden slide keeps its place in spec.slides, so it still counts for slide numbers and
    // sections.
    spare.hidden = true;

    SlideSpec glaze =
        warm(Content(QStringLiteral("Session 3: Glazing and Firing"),
                     {QStringLiteral("Dipping and brushing glazes"), QStringLiteral("Wax the feet of the pots"),
                      QStringLiteral("Collect the fired pots a week later")}));
    // Slide 2 is the plan; the number has to follow if a slide is put before it.
    glaze.jumps = {{2, QStringLiteral("Back to the plan")}};

    spec.slides = {title, plan, hand, wheel, spare, glaze};
    return spec;
}

}  // namespace

int main(int argc, char** argv) {
    // No window is opened and no text is drawn, only shapes into QImage, so the core application
    // is enough. It also has to exist before Qt looks up image format plugins, which the JPEG
    // pictures may need.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <samples folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Making the path "." creates the folder itself with any missing parents, and succeeds when it
    // is already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    try {
        // All four decks are described in memory, with their pictures drawn and encoded, before
        // the first one is written. This happens inside the try block, so an exception from
        // building a description is reported as well.
        const std::pair<const char*, DeckSpec> decks[] = {
            {"Garden Birds.pptx", GardenBirds()},
            {"Coastal Walks.pptx", CoastalWalks()},
            {"Cycle to Work Talk.pptx", CycleToWorkTalk()},
            {"Pottery Workshop.pptx", PotteryWorkshop()},
        };
        // BuildDeck's return value is not used here; a failure reaches main as an exception. The
        // first one ends the loop, so later decks are not written, while nothing here removes the
        // earlier ones.
        for (const auto& [name, spec] : decks)
            drennic::fixtures::BuildDeck(spec, folder.filePath(QString::fromUtf8(name)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        // Exit code 1 means the work failed and 2 means wrong arguments, so a build step can tell
        // them apart.
        return 1;
    }
    return 0;
}
