/*
 * Splits a deck by driving two application objects, one holding the source and one the pieces.
 * Each source slide is copied, pasted into the current piece and given its design and colour
 * scheme; on request its own background is carried over as well. A piece is saved and closed once
 * it holds n slides or the source runs out. The pieces are linked only after both applications
 * have quit.
 */
#include "engine/SplitLoop.h"

#include <QFile>
#include <QFileInfo>

namespace drennic::testing {

namespace {

void CarryBackground(model::Presentation& source, model::Slide& s, model::SlideRange& p) {
    // Slides that follow the master need nothing carried over.
    if (s.FollowMasterBackground() != model::kFalse) return;
    p.SetFollowMasterBackground(model::kFalse);
    auto from = s.BackgroundFill();
    auto to = p.BackgroundFill();
    to->SetVisible(from->Visible());
    to->SetForeColor(from->ForeColor());
    to->SetBackColor(from->BackColor());
    switch (from->Type()) {
    case model::kFillTextured:
        if (from->TextureType() == model::kTexturePreset) to->PresetTextured(from->PresetTexture());
        break;
    case model::kFillSolid:
        to->SetTransparency(0.0);
        to->Solid();
        break;
    case model::kFillPicture: {
        auto shapes = s.Shapes();
        // Slide shapes and master shapes are hidden so that the exported image shows the
        // background alone. The count check keeps the range call away from a slide without shapes.
        if (shapes->Count() > 0) shapes->SetRangeVisible(model::kFalse);
        const int master = s.DisplayMasterShapes();
        s.SetDisplayMasterShapes(model::kFalse);
        const QString image = source.Path() + QString::number(s.SlideID()) + QStringLiteral(".png");
        s.Export(image, QStringLiteral("PNG"));
        to->UserPicture(image);
        // The file has to exist until UserPicture has taken it.
        QFile::remove(image);
        s.SetDisplayMasterShapes(master);
        if (shapes->Count() > 0) shapes->SetRangeVisible(model::kTrue);
        break;
    }
    case model::kFillPatterned:
        to->Patterned(from->Pattern());
        break;
    case model::kFillGradient:
        if (from->GradientColorType() == model::kGradientTwoColors)
            to->TwoColorGradient(from->GradientStyle(), from->GradientVariant());
        else if (from->GradientColorType() == model::kGradientPresetColors)
            to->PresetGradient(from->GradientStyle(), from->GradientVariant(), from->PresetGradientType());
        else if (from->GradientColorType() == model::kGradientOneColor)
            to->OneColorGradient(from->GradientStyle(), from->GradientVariant(), from->GradientDegree());
        break;
    default:
        break;
    }
}

}  // namespace

QStringList SplitThroughModel(model::Automation& automation, const QString& input, int n, const QString& folder,
                              const SplitOptions& options) {
    auto sourceApp = automation.CreateObject(QString::fromLatin1(model::kPresentationClass));
    sourceApp->SetVisible(model::kTrue);
    auto source = sourceApp->Presentations()->Open(input);
    auto pieceApp = automation.CreateObject(QString::fromLatin1(model::kPresentationClass));
    auto slides = source->Slides();
    const int count = slides->Count();
    const QFileInfo info(input);
    QStringList pieces;
    std::shared_ptr<model::Presentation> piece;
    // Here k walks the source and j counts within the piece: five slides with n = 2 give pieces of
    // 2, 2 and 1. With n below 1, j never meets it and one piece takes everything.
    for (int k = 1, j = 1; k <= count; ++k) {
        auto s = slides->Item(k);
        s->Copy();
        if (j == 1) piece = pieceApp->Presentations()->Add();
        auto p = piece->Slides()->Paste();
        p->SetDesign(s->Design());
        p->SetColorScheme(s->ColorScheme());
        if (options.carryBackgrounds) CarryBackground(*source, *s, *p);
        if (j == n || k == count) {
            // Numbers are padded to four digits, so Deck.pptx starts with Deck-0001.pptx;
            // completeBaseName keeps earlier dots in the name.
            const QString out = QStringLiteral("%1/%2-%3.%4")
                                    .arg(folder, info.completeBaseName())
                                    .arg(pieces.size() + 1, 4, 10, QLatin1Char('0'))
                                    .arg(info.suffix());
            // The piece is the only presentation open in this application, as the previous one was
            // closed before it was added.
            pieceApp->ActivePresentation()->SaveAs(out);
            pieceApp->ActivePresentation()->Close();
            pieces << out;
            j = 1;
        } else {
            ++j;
        }
    }
    pieceApp->Quit();
    sourceApp->ActivePresentation()->Close();
    sourceApp->Quit();
    automation.LinkPieces(input);
    return pieces;
}

}  // namespace drennic::testing
