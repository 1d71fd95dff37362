#pragma once

// The presentation object model the split is written against: an application that opens, copies,
// pastes, formats and saves presentations. The native engine implements it; tests use a scripted
// fake. Every member may throw drennic::Failure with a description the user understands.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace drennic::model {

// Truth values as the model exchanges them.
inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

// Fill Type codes.
enum FillType : int {
    kFillSolid = 1,
    kFillPatterned = 2,
    kFillGradient = 3,
    kFillTextured = 4,
    kFillBackground = 5,
    kFillPicture = 6,
};
// TextureType codes.
enum TextureType : int { kTexturePreset = 1, kTextureUserDefined = 2 };
// GradientColorType codes.
enum GradientColorType : int {
    kGradientOneColor = 1,
    kGradientTwoColors = 2,
    kGradientPresetColors = 3,
};

// A colour as 0x00BBGGRR (red in the low byte).
using Rgb = int;

// Background.Fill of a slide or of a pasted range.
class Fill {
public:
    virtual ~Fill() = default;

    virtual int Visible() = 0;
    virtual void SetVisible(int truth) = 0;
    virtual Rgb ForeColor() = 0;
    virtual void SetForeColor(Rgb color) = 0;
    virtual Rgb BackColor() = 0;
    virtual void SetBackColor(Rgb color) = 0;
    virtual double Transparency() = 0;
    virtual void SetTransparency(double value) = 0;

    virtual int Type() = 0;
    virtual int TextureType() = 0;
    virtual int PresetTexture() = 0;
    virtual int Pattern() = 0;
    virtual int GradientColorType() = 0;
    virtual int GradientStyle() = 0;
    virtual int GradientVariant() = 0;
    virtual int PresetGradientType() = 0;
    virtual double GradientDegree() = 0;

    virtual void PresetTextured(int presetTexture) = 0;
    virtual void Solid() = 0;
    virtual void UserPicture(const QString& pictureFile) = 0;
    virtual void Patterned(int pattern) = 0;
    virtual void TwoColorGradient(int style, int variant) = 0;
    virtual void PresetGradient(int style, int variant, int presetGradientType) = 0;
    virtual void OneColorGradient(int style, int variant, double degree) = 0;
};

// A slide's design (its master with theme) and colour scheme: opaque values that are read from one
// slide and given to another, also across presentations.
class DesignObject {
public:
    virtual ~DesignObject() = default;
};
class ColorSchemeObject {
public:
    virtual ~ColorSchemeObject() = default;
};
using DesignRef = std::shared_ptr<DesignObject>;
using ColorSchemeRef = std::shared_ptr<ColorSchemeObject>;

// What a slide and a range of pasted slides have in common.
class SlideRange {
public:
    virtual ~SlideRange() = default;

    virtual DesignRef Design() = 0;
    virtual void SetDesign(const DesignRef& design) = 0;
    virtual ColorSchemeRef ColorScheme() = 0;
    virtual void SetColorScheme(const ColorSchemeRef& scheme) = 0;
    virtual int FollowMasterBackground() = 0;
    virtual void SetFollowMasterBackground(int truth) = 0;
    virtual std::shared_ptr<Fill> BackgroundFill() = 0;
};

// Shapes of a slide: their count, and showing or hiding all of them (Shapes.Range.Visible).
class Shapes {
public:
    virtual ~Shapes() = default;
    virtual int Count() = 0;
    virtual void SetRangeVisible(int truth) = 0;
};

class Slide : public SlideRange {
public:
    // Puts the slide on the application's slide clipboard.
    virtual void Copy() = 0;
    virtual std::shared_ptr<model::Shapes> Shapes() = 0;
    virtual int DisplayMasterShapes() = 0;
    virtual void SetDisplayMasterShapes(int truth) = 0;
    virtual int SlideID() = 0;
    // Writes an image of the slide as shown; filter "PNG".
    virtual void Export(const QString& fileName, const QString& filterName) = 0;
};

class Slides {
public:
    virtual ~Slides() = default;
    virtual int Count() = 0;
    // Slides are numbered from 1.
    virtual std::shared_ptr<Slide> Item(int index) = 0;
    // Appends the clipboard's slide after the last slide and returns the pasted range.
    virtual std::shared_ptr<SlideRange> Paste() = 0;
};

// How a presentation was opened: "native" when the engine read it itself, "LibreOffice" when
// LibreOffice converted it first, with the reason a native route declined it ("" when none did).
struct OpenedBy {
    QString route;
    QString declined;
};

class Presentation {
public:
    virtual ~Presentation() = default;
    // How the presentation was opened; empty for one that was added, or an application that does
    // not say.
    virtual OpenedBy Opened() { return {}; }
    virtual std::shared_ptr<model::Slides> Slides() = 0;
    // The folder that holds the presentation's file, without a trailing separator; "" when unsaved.
    virtual QString Path() = 0;
    virtual void SaveAs(const QString& fileName) = 0;
    virtual void Close() = 0;
};

class Presentations {
public:
    virtual ~Presentations() = default;
    // Opens a file; it becomes the application's active presentation.
    virtual std::shared_ptr<Presentation> Open(const QString& fileName) = 0;
    // A new, empty presentation that becomes the active presentation.
    virtual std::shared_ptr<Presentation> Add() = 0;
};

class Application {
public:
    virtual ~Application() = default;
    // The application's default property: its name.
    virtual QString Name() = 0;
    virtual void SetVisible(int truth) = 0;
    virtual std::shared_ptr<model::Presentations> Presentations() = 0;
    virtual std::shared_ptr<Presentation> ActivePresentation() = 0;
    virtual void Quit() = 0;
};

class FileDeck;

// Creating and attaching to applications by class name.
// A piece a cut is about to save: the file it is saved as and the source slides it holds, first to
// last (1-based).
struct PieceToSave {
    QString target;
    std::int32_t first = 1;
    std::int32_t last = 1;
};

class Automation {
public:
    virtual ~Automation() = default;
    // A new application, or a Failure when none can be made.
    virtual std::shared_ptr<Application> CreateObject(const QString& className) = 0;
    // The running application of that class, or a Failure when none runs.
    virtual std::shared_ptr<Application> GetObject(const QString& className) = 0;
    // The job is done with `fileName`: the pieces saved from it once it was closed are linked to
    // each other, each jump to a slide that went to another piece made to open that piece there.
    // A job asks after each file it split; a file with nothing to link is left alone.
    virtual void LinkPieces(const QString& /*fileName*/) {}
    // The pieces saved from `fileName` so far are to be cut again: they are not linked.
    virtual void ForgetPieces(const QString& /*fileName*/) {}
    // The job that used this automation has ended: whatever it kept running for the job stops.
    virtual void EndJob() {}
    // The file opened once for the job (see FileDeck.h); while the deck is held, every application
    // of this automation opens the file over it. Throws Failure for a file that cannot be opened.
    virtual std::shared_ptr<const FileDeck> OpenDeck(const QString& fileName) = 0;
    // The cut of `fileName` has planned these pieces, in the order it saves them. An automation
    // may write them beforehand, on threads of its own, from the deck it holds: a SaveAs of a
    // presentation holding exactly a planned piece's slides, unchanged, then moves that file into
    // place, and any other SaveAs writes as it always does. Never fails; what was written for
    // pieces that are not saved so is removed once the file's pieces are linked or forgotten.
    virtual void WriteAhead(const QString& /*fileName*/, const std::vector<PieceToSave>& /*pieces*/) {}
};

// The class name the split asks for.
inline constexpr const char* kPresentationClass = "PowerPoint.Application";

}  // namespace drennic::model
