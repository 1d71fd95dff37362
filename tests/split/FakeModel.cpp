#include "split/FakeModel.h"

#include "core/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <algorithm>

namespace drennic::testing {
namespace {

using namespace model;
using SlidePtr = std::shared_ptr<FakeSlideState>;

class FakeDesign : public DesignObject {
public:
    explicit FakeDesign(QString designName) : name(std::move(designName)) {}
    QString name;
};
class FakeScheme : public ColorSchemeObject {
public:
    explicit FakeScheme(QString schemeName) : name(std::move(schemeName)) {}
    QString name;
};

class FakeFill : public Fill {
public:
    FakeFill(FakeAutomation& w, SlidePtr s) : w_(w), s_(std::move(s)) {}

    int Visible() override { return Read("Fill.Visible").visible; }
    void SetVisible(int v) override { Write("Fill.SetVisible", v).visible = v; }
    Rgb ForeColor() override { return Read("Fill.ForeColor").foreColor; }
    void SetForeColor(Rgb c) override { Write("Fill.SetForeColor", c).foreColor = c; }
    Rgb BackColor() override { return Read("Fill.BackColor").backColor; }
    void SetBackColor(Rgb c) override { Write("Fill.SetBackColor", c).backColor = c; }
    double Transparency() override { return Read("Fill.Transparency").transparency; }
    void SetTransparency(double v) override { Write("Fill.SetTransparency", v).transparency = v; }
    int Type() override { return Read("Fill.Type").type; }
    int TextureType() override { return Read("Fill.TextureType").textureType; }
    int PresetTexture() override { return Read("Fill.PresetTexture").presetTexture; }
    int Pattern() override { return Read("Fill.Pattern").pattern; }
    int GradientColorType() override { return Read("Fill.GradientColorType").gradientColorType; }
    int GradientStyle() override { return Read("Fill.GradientStyle").gradientStyle; }
    int GradientVariant() override { return Read("Fill.GradientVariant").gradientVariant; }
    int PresetGradientType() override { return Read("Fill.PresetGradientType").presetGradientType; }
    double GradientDegree() override { return Read("Fill.GradientDegree").gradientDegree; }

    void PresetTextured(int preset) override {
        FakeFillState& f = Write("Fill.PresetTextured", preset);
        f.type = kFillTextured, f.textureType = kTexturePreset, f.presetTexture = preset;
    }
    void Solid() override { Write("Fill.Solid", 0).type = kFillSolid; }
    void UserPicture(const QString& file) override {
        w_.Enter(QStringLiteral("Fill.UserPicture"), file);
        if (!QFileInfo::exists(file)) throw Failure(FailureKind::Other, QStringLiteral("No picture at ") + file);
        s_->fill.type = kFillPicture, s_->fill.picture = file;
    }
    void Patterned(int pattern) override {
        FakeFillState& f = Write("Fill.Patterned", pattern);
        f.type = kFillPatterned, f.pattern = pattern;
    }
    void TwoColorGradient(int style, int variant) override {
        Gradient("Fill.TwoColorGradient", kGradientTwoColors, style, variant);
    }
    void PresetGradient(int style, int variant, int preset) override {
        Gradient("Fill.PresetGradient", kGradientPresetColors, style, variant).presetGradientType = preset;
    }
    void OneColorGradient(int style, int variant, double degree) override {
        Gradient("Fill.OneColorGradient", kGradientOneColor, style, variant).gradientDegree = degree;
    }

private:
    FakeFillState& Read(const char* op) {
        w_.Enter(QString::fromLatin1(op));
        return s_->fill;
    }
    FakeFillState& Write(const char* op, double value) {
        w_.Enter(QString::fromLatin1(op), QString::number(value));
        return s_->fill;
    }
    FakeFillState& Gradient(const char* op, int colorType, int style, int variant) {
        FakeFillState& f = Write(op, style);
        f.type = kFillGradient, f.gradientColorType = colorType, f.gradientStyle = style, f.gradientVariant = variant;
        return f;
    }

    FakeAutomation& w_;
    SlidePtr s_;
};

class FakeShapes : public model::Shapes {
public:
    FakeShapes(FakeAutomation& w, SlidePtr s) : w_(w), s_(std::move(s)) {}
    int Count() override {
        w_.Enter(QStringLiteral("Shapes.Count"));
        return s_->shapeCount;
    }
    void SetRangeVisible(int v) override {
        w_.Enter(QStringLiteral("Shapes.SetRangeVisible"), QString::number(v));
        s_->shapesVisible = v;
    }

private:
    FakeAutomation& w_;
    SlidePtr s_;
};

class FakeSlide : public Slide {
public:
    FakeSlide(FakeAutomation& w, SlidePtr s) : w_(w), s_(std::move(s)) {}

    DesignRef Design() override {
        Enter("Design");
        return std::make_shared<FakeDesign>(s_->design);
    }
    void SetDesign(const DesignRef& d) override {
        s_->design = dynamic_cast<FakeDesign&>(*d).name;
        Enter("SetDesign", s_->design);
    }
    ColorSchemeRef ColorScheme() override {
        Enter("ColorScheme");
        return std::make_shared<FakeScheme>(s_->colorScheme);
    }
    void SetColorScheme(const ColorSchemeRef& c) override {
        s_->colorScheme = dynamic_cast<FakeScheme&>(*c).name;
        Enter("SetColorScheme", s_->colorScheme);
    }
    int FollowMasterBackground() override {
        Enter("FollowMasterBackground");
        return s_->followMasterBackground;
    }
    void SetFollowMasterBackground(int v) override {
        Enter("SetFollowMasterBackground", QString::number(v));
        s_->followMasterBackground = v;
    }
    std::shared_ptr<model::Fill> BackgroundFill() override { return std::make_shared<FakeFill>(w_, s_); }
    void Copy() override {
        Enter("Copy", QString::number(s_->id));
        w_.clipboard = std::make_unique<FakeSlideState>(*s_);
    }
    std::shared_ptr<model::Shapes> Shapes() override { return std::make_shared<FakeShapes>(w_, s_); }
    int DisplayMasterShapes() override {
        Enter("DisplayMasterShapes");
        return s_->displayMasterShapes;
    }
    void SetDisplayMasterShapes(int v) override {
        Enter("SetDisplayMasterShapes", QString::number(v));
        s_->displayMasterShapes = v;
    }
    int SlideID() override {
        Enter("SlideID");
        return s_->id;
    }
    void Export(const QString& file, const QString& filter) override {
        Enter("Export", file + QStringLiteral(" ") + filter);
        QFile image(file);
        if (!image.open(QIODevice::WriteOnly) || image.write("PNG image") < 0)
            throw Failure(FailureKind::Other, QStringLiteral("Cannot write ") + file);
    }

private:
    void Enter(const char* op, const QString& detail = QString()) { w_.Enter(QString::fromLatin1(op), detail); }
    FakeAutomation& w_;
    SlidePtr s_;
};

struct FakePresentationState {
    std::vector<SlidePtr> slides;
    QString path;
    bool closed = false;
};
using PresentationPtr = std::shared_ptr<FakePresentationState>;

class FakeSlides : public model::Slides {
public:
    FakeSlides(FakeAutomation& w, PresentationPtr p) : w_(w), p_(std::move(p)) {}
    int Count() override {
        w_.Enter(QStringLiteral("Slides.Count"));
        return int(p_->slides.size());
    }
    std::shared_ptr<Slide> Item(int index) override {
        return std::make_shared<FakeSlide>(w_, p_->slides.at(std::size_t(index - 1)));
    }
    std::shared_ptr<SlideRange> Paste() override {
        w_.Enter(QStringLiteral("Paste"));
        if (!w_.clipboard) throw Failure(FailureKind::Other, QStringLiteral("The clipboard is empty"));
        // A pasted slide takes the destination's look: its design, scheme and background are the
        // caller's to carry over.
        auto pasted = std::make_shared<FakeSlideState>(*w_.clipboard);
        pasted->design = pasted->colorScheme = QStringLiteral("Default Design");
        pasted->followMasterBackground = kTrue;
        pasted->fill = FakeFillState{};
        pasted->fill.type = kFillBackground;
        p_->slides.push_back(pasted);
        return std::make_shared<FakeSlide>(w_, p_->slides.back());
    }

private:
    FakeAutomation& w_;
    PresentationPtr p_;
};

class FakePresentation : public Presentation {
public:
    FakePresentation(FakeAutomation& w, PresentationPtr p) : w_(w), p_(std::move(p)) {}
    std::shared_ptr<model::Slides> Slides() override {
        Open();
        return std::make_shared<FakeSlides>(w_, p_);
    }
    QString Path() override {
        Open();
        return p_->path;
    }
    void SaveAs(const QString& file) override {
        w_.Enter(QStringLiteral("SaveAs"), file);
        Open();
        FakeDeck& deck = w_.saved[file];
        deck.clear();
        for (const SlidePtr& s : p_->slides) deck.push_back(*s);
        if (w_.bytesPerSlide > 0) {
            QFile piece(file);
            if (!piece.open(QIODevice::WriteOnly) ||
                piece.write(QByteArray(qsizetype(deck.size()) * w_.bytesPerSlide, 'x')) < 0)
                throw Failure(FailureKind::CannotSave, QStringLiteral("Cannot write ") + file);
        }
    }
    void Close() override {
        w_.Enter(QStringLiteral("Close"));
        Open();
        p_->closed = true;
    }

private:
    void Open() const {
        if (p_->closed) throw Failure(FailureKind::Other, QStringLiteral("The presentation is closed"));
    }
    FakeAutomation& w_;
    PresentationPtr p_;
};

class FakeApplication : public Application, public std::enable_shared_from_this<FakeApplication> {
public:
    FakeApplication(FakeAutomation& w, QString name) : w_(w), name_(std::move(name)) {}

    QString Name() override {
        w_.Enter(QStringLiteral("Name"));
        return name_;
    }
    void SetVisible(int v) override { Enter("Visible", QString::number(v)); }
    std::shared_ptr<model::Presentations> Presentations() override;
    std::shared_ptr<Presentation> ActivePresentation() override {
        Alive();
        for (auto it = open_.rbegin(); it != open_.rend(); ++it)
            if (!(*it)->closed) return std::make_shared<FakePresentation>(w_, *it);
        throw Failure(FailureKind::Other, QStringLiteral("No presentation is active"));
    }
    void Quit() override {
        Enter("Quit");
        quit_ = true;
    }

    std::shared_ptr<Presentation> Open(const QString& file) {
        Enter("Open", file);
        const auto found = w_.files.find(file);
        if (found == w_.files.end()) throw Failure(FailureKind::Other, QStringLiteral("Cannot open ") + file);
        auto state = std::make_shared<FakePresentationState>();
        for (const FakeSlideState& s : found->second) state->slides.push_back(std::make_shared<FakeSlideState>(s));
        state->path = QFileInfo(file).absolutePath();
        open_.push_back(state);
        return std::make_shared<FakePresentation>(w_, state);
    }
    std::shared_ptr<Presentation> Add() {
        Enter("Add");
        open_.push_back(std::make_shared<FakePresentationState>());
        return std::make_shared<FakePresentation>(w_, open_.back());
    }

private:
    void Alive() const {
        if (quit_) throw Failure(FailureKind::Other, QStringLiteral("The application has quit"));
    }
    void Enter(const char* op, const QString& detail = QString()) {
        w_.Enter(QString::fromLatin1(op), detail.isEmpty() ? name_ : name_ + QStringLiteral(" ") + detail);
        Alive();
    }

    FakeAutomation& w_;
    QString name_;
    std::vector<PresentationPtr> open_;
    bool quit_ = false;
};

class FakePresentations : public model::Presentations {
public:
    explicit FakePresentations(std::shared_ptr<FakeApplication> app) : app_(std::move(app)) {}
    std::shared_ptr<Presentation> Open(const QString& file) override { return app_->Open(file); }
    std::shared_ptr<Presentation> Add() override { return app_->Add(); }

private:
    std::shared_ptr<FakeApplication> app_;
};

std::shared_ptr<model::Presentations> FakeApplication::Presentations() {
    Alive();
    return std::make_shared<FakePresentations>(shared_from_this());
}

}  // namespace

FakeDeck PlainDeck(int count) {
    FakeDeck deck(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) deck[std::size_t(i)].id = 256 + i;
    return deck;
}

std::vector<QString> FakeAutomation::CallsOf(const std::vector<QString>& operations) const {
    std::vector<QString> matching;
    for (const QString& call : calls) {
        const QString op = call.section(u' ', 0, 0);
        if (std::find(operations.begin(), operations.end(), op) != operations.end()) matching.push_back(call);
    }
    return matching;
}

void FakeAutomation::Enter(const QString& operation, const QString& detail) {
    calls.push_back(detail.isEmpty() ? operation : operation + QStringLiteral(" ") + detail);
    const int count = ++counts_[operation];
    const auto failure = failures_.find(operation);
    if (failure != failures_.end() && (failure->second == 0 || failure->second == count))
        throw Failure(FailureKind::Other, QStringLiteral("Injected failure: ") + operation);
}

std::shared_ptr<Application> FakeAutomation::CreateObject(const QString& className) {
    Enter(QStringLiteral("CreateObject"), className);
    return std::make_shared<FakeApplication>(*this, QStringLiteral("app%1").arg(++applications_));
}

namespace {

class FakeFileDeck : public model::FileDeck {
public:
    FakeFileDeck(int slides, std::vector<model::DeckSection> sections, std::vector<model::SlideHeading> headings,
                 std::optional<model::SlideCosts> costs, bool damaged)
        : slides_(slides), sections_(std::move(sections)), headings_(std::move(headings)), costs_(std::move(costs)),
          damaged_(damaged) {
        headings_.resize(std::size_t(slides_));
    }
    model::OpenedBy Opened() const override { return {}; }
    bool HoldsPackage() const override { return true; }
    int SlideCount() const override { return slides_; }
    std::vector<model::DeckSection> Sections() const override { return sections_; }
    std::vector<model::SlideHeading> Headings() const override { return headings_; }
    model::SlideCosts Costs() const override {
        if (!costs_) throw Failure(FailureKind::Other, QStringLiteral("Slide sizes cannot be read here."));
        return *costs_;
    }
    void Check() const override {
        if (damaged_) throw Failure(FailureKind::Damaged, QStringLiteral("The deck is damaged."));
    }

private:
    int slides_;
    std::vector<model::DeckSection> sections_;
    std::vector<model::SlideHeading> headings_;
    std::optional<model::SlideCosts> costs_;
    bool damaged_;
};

}  // namespace

bool ByFile::operator()(const QString& a, const QString& b) const {
    return QFileInfo(a).absoluteFilePath() < QFileInfo(b).absoluteFilePath();
}

std::shared_ptr<const model::FileDeck> FakeAutomation::OpenDeck(const QString& fileName) {
    Enter(QStringLiteral("OpenDeck"), fileName);
    const auto file = files.find(fileName);
    const auto piece = saved.find(fileName);
    const FakeDeck* deck = file != files.end() ? &file->second : piece != saved.end() ? &piece->second : nullptr;
    if (!deck) throw Failure(FailureKind::Other, QStringLiteral("Cannot open ") + fileName);
    const auto sectionsOf = sections.find(fileName);
    const auto costsOf = costs.find(fileName);
    const auto headingsOf = headings.find(fileName);
    return std::make_shared<FakeFileDeck>(
        int(deck->size()), sectionsOf == sections.end() ? std::vector<model::DeckSection>{} : sectionsOf->second,
        headingsOf == headings.end() ? std::vector<model::SlideHeading>{} : headingsOf->second,
        costsOf == costs.end() ? std::nullopt : std::optional(costsOf->second), damaged.count(fileName) > 0);
}

std::shared_ptr<Application> FakeAutomation::GetObject(const QString& className) {
    Enter(QStringLiteral("GetObject"), className);
    if (!running) throw Failure(FailureKind::Other, QStringLiteral("ActiveX component can't create object"));
    return std::make_shared<FakeApplication>(*this, runningName);
}

}  // namespace drennic::testing
