// Every slide background of the real decks in the shared corpus: its codes read, re-applying them
// to the same slide changes nothing, and giving an inheriting slide its own copy of the background
// leaves it reading the same.

#include "core/Failure.h"
#include "engine/fill/BackgroundFill.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <vector>
#include <zip.h>

namespace drennic::testing {
namespace {

constexpr int kSlidesPerDeck = 12;

// Read-only access to the entries of a package.
class Package {
public:
    explicit Package(const QString& path) {
        int error = 0;
        archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    }
    ~Package() {
        if (archive_) zip_discard(archive_);
    }
    bool IsOpen() const { return archive_ != nullptr; }
    QByteArray Read(const std::string& name) const {
        zip_stat_t stat;
        if (zip_stat(archive_, name.c_str(), 0, &stat) != 0) return {};
        zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
        if (!file) return {};
        QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
        zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        return read == zip_int64_t(stat.size) ? bytes : QByteArray();
    }

private:
    zip_t* archive_ = nullptr;
};

std::string Folder(const std::string& part) { return part.substr(0, part.rfind('/') + 1); }

std::string Resolve(const std::string& base, std::string target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::vector<std::string> segments;
    std::stringstream path(Folder(base) + target);
    for (std::string segment; std::getline(path, segment, '/');) {
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
    }
    std::string joined;
    for (const std::string& segment : segments) joined += (joined.empty() ? "" : "/") + segment;
    return joined;
}

// A part's relationships: id -> target part name (external targets left out).
std::map<std::string, std::pair<std::string, std::string>> Relationships(const Package& package,
                                                                         const std::string& part) {
    std::map<std::string, std::pair<std::string, std::string>> result;
    pugi::xml_document rels;
    QByteArray bytes = package.Read(Folder(part) + "_rels/" + part.substr(part.rfind('/') + 1) + ".rels");
    rels.load_buffer(bytes.constData(), bytes.size());
    for (pugi::xml_node r : rels.first_child().children()) {
        if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
        result[r.attribute("Id").value()] = {Resolve(part, r.attribute("Target").value()), r.attribute("Type").value()};
    }
    return result;
}

std::string TargetOfType(const std::map<std::string, std::pair<std::string, std::string>>& rels,
                         const std::string& type) {
    for (const auto& [id, target] : rels)
        if (target.second.size() >= type.size() &&
            target.second.compare(target.second.size() - type.size(), type.size(), type) == 0)
            return target.first;
    return {};
}

pugi::xml_node ByLocalName(pugi::xml_node parent, std::string_view local) {
    for (pugi::xml_node child : parent.children()) {
        std::string_view name = child.name();
        if (name == local ||
            (name.size() > local.size() && name.substr(name.size() - local.size() - 1) == ":" + std::string(local)))
            return child;
    }
    return {};
}

// One slide of a package with its layout, master and theme.
class CorpusSlide : public engine::BackgroundSource {
public:
    CorpusSlide(const Package& package, const std::string& slidePart) : package_(package) {
        parts_[0] = slidePart;
        parts_[1] = TargetOfType(Relationships(package, parts_[0]), "/slideLayout");
        parts_[2] = TargetOfType(Relationships(package, parts_[1]), "/slideMaster");
        parts_[3] = TargetOfType(Relationships(package, parts_[2]), "/theme");
        for (int i = 0; i < 4; ++i) {
            QByteArray bytes = package.Read(parts_[i]);
            documents_[i].load_buffer(bytes.constData(), bytes.size());
        }
    }
    bool Complete() const { return documents_[0].first_child() && documents_[2].first_child(); }

    pugi::xml_node SlideCommonData() override { return ByLocalName(documents_[0].first_child(), "cSld"); }
    void MarkSlideChanged() override { ++changes; }
    pugi::xml_node LayoutCommonData() override { return ByLocalName(documents_[1].first_child(), "cSld"); }
    pugi::xml_node MasterCommonData() override { return ByLocalName(documents_[2].first_child(), "cSld"); }
    pugi::xml_node ColorMap() override {
        for (int i = 0; i < 2; ++i)
            if (pugi::xml_node o =
                    ByLocalName(ByLocalName(documents_[i].first_child(), "clrMapOvr"), "overrideClrMapping"))
                return o;
        return ByLocalName(documents_[2].first_child(), "clrMap");
    }
    pugi::xml_node Theme() override { return documents_[3].first_child(); }
    QByteArray ImageBytes(pugi::xml_node element, const QString& relationshipId) override {
        for (int i = 0; i < 4; ++i) {
            if (element.root() != documents_[i].root()) continue;
            if (i == 0 && added_.count(relationshipId)) return added_[relationshipId];
            auto rels = Relationships(package_, parts_[i]);
            auto found = rels.find(relationshipId.toStdString());
            return found == rels.end() ? QByteArray() : package_.Read(found->second.first);
        }
        return {};
    }
    QString AddSlideImage(const QByteArray& bytes, const QString&) override {
        QString id = QStringLiteral("rIdAdded%1").arg(added_.size() + 1);
        added_[id] = bytes;
        return id;
    }
    engine::ImageOrigin ImageOriginOf(pugi::xml_node, const QString&) override { return {}; }

    std::string SlideXml() const {
        std::ostringstream out;
        documents_[0].save(out, "", pugi::format_raw);
        return out.str();
    }
    int changes = 0;

private:
    const Package& package_;
    std::string parts_[4];
    pugi::xml_document documents_[4];
    std::map<QString, QByteArray> added_;
};

// The split's re-application of a fill to a slide holding the same fill, pictures aside.
void Reapply(model::Fill& from, model::Fill& to) {
    to.SetVisible(from.Visible());
    to.SetForeColor(from.ForeColor());
    to.SetBackColor(from.BackColor());
    switch (from.Type()) {
    case model::kFillTextured:
        if (from.TextureType() == model::kTexturePreset) to.PresetTextured(from.PresetTexture());
        break;
    case model::kFillSolid:
        to.SetTransparency(from.Transparency());
        to.Solid();
        break;
    case model::kFillPatterned:
        to.Patterned(from.Pattern());
        break;
    case model::kFillGradient:
        if (from.GradientColorType() == model::kGradientTwoColors)
            to.TwoColorGradient(from.GradientStyle(), from.GradientVariant());
        if (from.GradientColorType() == model::kGradientPresetColors)
            to.PresetGradient(from.GradientStyle(), from.GradientVariant(), from.PresetGradientType());
        if (from.GradientColorType() == model::kGradientOneColor)
            to.OneColorGradient(from.GradientStyle(), from.GradientVariant(), from.GradientDegree());
        break;
    }
}

// Every code the fill reads; colours only for fills that hold them (a picture reports the colour
// of the theme reference it came through, which its copy no longer has).
std::vector<double> Codes(model::Fill& fill) {
    const bool colored = fill.Type() != model::kFillPicture && fill.Type() != model::kFillTextured;
    return {double(fill.Visible()),
            colored ? double(fill.ForeColor()) : 0.0,
            colored ? double(fill.BackColor()) : 0.0,
            fill.Transparency(),
            double(fill.Type()),
            double(fill.TextureType()),
            double(fill.PresetTexture()),
            double(fill.Pattern()),
            double(fill.GradientColorType()),
            double(fill.GradientStyle()),
            double(fill.GradientVariant()),
            double(fill.PresetGradientType()),
            fill.GradientDegree()};
}

QStringList PackageDecks() {
    QString corpus = SourceDir() + "/../shared/corpus";
    QFile manifest(corpus + "/manifest.tsv");
    QStringList decks;
    if (!manifest.open(QIODevice::ReadOnly)) return decks;
    QTextStream lines(&manifest);
    for (QString line = lines.readLine(); !line.isNull(); line = lines.readLine()) {
        QStringList fields = line.split('\t');
        if (fields.size() >= 10 && fields.last() == "ok") decks << corpus + "/files/" + fields.first();
    }
    return decks;
}

TEST(CorpusBackgrounds, EveryBackgroundReadsReappliesAndCopiesUnchanged) {
    QStringList decks = PackageDecks();
    if (decks.isEmpty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
    int slides = 0, copied = 0;
    for (const QString& deck : decks) {
        Package package(deck);
        if (!package.IsOpen()) continue;
        for (int n = 1; n <= kSlidesPerDeck; ++n) {
            std::string part = "ppt/slides/slide" + std::to_string(n) + ".xml";
            if (package.Read(part).isEmpty()) break;
            SCOPED_TRACE(deck.toStdString() + " " + part);
            auto slide = std::make_shared<CorpusSlide>(package, part);
            if (!slide->Complete()) continue;
            ++slides;
            const std::string before = slide->SlideXml();
            auto fill = engine::MakeBackgroundFill(slide, nullptr);
            Reapply(*fill, *fill);
            EXPECT_EQ(slide->SlideXml(), before);
            EXPECT_EQ(slide->changes, 0);

            if (engine::FollowMasterBackground(*slide) == model::kTrue) {
                const std::vector<double> shown = Codes(*fill);
                engine::SetFollowMasterBackground(*slide, model::kFalse);
                EXPECT_EQ(engine::FollowMasterBackground(*slide), model::kFalse);
                EXPECT_EQ(Codes(*engine::MakeBackgroundFill(slide, nullptr)), shown);
                ++copied;
            }
        }
    }
    RecordProperty("slides", slides);
    RecordProperty("copied", copied);
    EXPECT_GT(slides, 50);
}

}  // namespace
}  // namespace drennic::testing
