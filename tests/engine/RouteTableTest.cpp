// The engine's routes behave alike through the object model: one deck of each native format family
// opened, counted, a slide copied and pasted into a new presentation, saved and read back, the
// pieces linked; and the same fault gives the same kind of failure whichever route meets it.

#include "core/Failure.h"
#include "core/InputFile.h"
#include "engine/Engine.h"
#include "engine/binary/Route.h"
#include "engine/opendocument/Route.h"
#include "engine/package/Route.h"
#include "fixtures/DeckBuilder.h"
#include "sniff/Sniff.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace drennic {
namespace {

struct RouteCase {
    const char* name;
    const char* extension;
    const char* corpusName;                         // the deck of the shared corpus it copies, if any
    std::function<void(const QString& path)> make;  // writes the source deck
    int slides;
    std::vector<std::pair<int, model::SlideHeading>> headings;  // of some slides (1-based)
};

void PrintTo(const RouteCase& route, std::ostream* out) { *out << route.name; }

QString Corpus(const char* name) {
    return testing::SourceDir() + QStringLiteral("/../shared/corpus/files/") + QString::fromUtf8(name);
}

std::function<void(const QString&)> CopyOf(const char* corpusName) {
    return [corpusName](const QString& path) { ASSERT_TRUE(QFile::copy(Corpus(corpusName), path)); };
}

constexpr const char* kOdpDeck = "docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp";
constexpr const char* kPptDeck = "apache_poi__test-data_slideshow_53446.ppt";

// Five slides, titled but the third, the title one in several runs and lines, on the fixture's
// two layouts by turns.
void BuildTitledDeck(const QString& path) {
    fixtures::DeckSpec spec = fixtures::PlainDeck(5);
    const char* titles[] = {"Welcome", "Part 1:  Ideas", "", "Part 2\nWork", "Thanks"};
    for (std::size_t i = 0; i < spec.slides.size(); ++i) {
        spec.slides[i].title = QString::fromUtf8(titles[i]);
        if (!spec.slides[i].title.isEmpty()) spec.slides[i].bullets = QStringList{QStringLiteral("A point")};
    }
    fixtures::BuildDeck(spec, path);
}

const RouteCase kRoutes[] = {
    {"package", "pptx", nullptr, BuildTitledDeck, 5,
     {{1, {QStringLiteral("Welcome"), QStringLiteral("Title Slide")}},
      {2, {QStringLiteral("Part 1: Ideas"), QStringLiteral("Title and Content")}},
      {3, {QString(), QStringLiteral("Title Slide")}},
      {4, {QStringLiteral("Part 2 Work"), QStringLiteral("Title and Content")}}}},
    {"opendocument", "odp", kOdpDeck, CopyOf(kOdpDeck), -1,
     {{1, {QStringLiteral("Test Table Slide"), QStringLiteral("Master1-Layout1-title-Title-Slide")}},
      {2, {QStringLiteral("Second slide title"), QStringLiteral("Master1-Layout2-obj-Title-and-Content")}},
      {3, {QString(), QStringLiteral("Master1-Layout2-obj-Title-and-Content")}}}},
    {"binary", "ppt", kPptDeck, CopyOf(kPptDeck), 29,
     {{1, {QString(), QStringLiteral("Title Only")}},
      {2, {QStringLiteral("Enron Corp. - Business Units"), QStringLiteral("Title and Content")}},
      {4, {QStringLiteral("Risk Assessment & Control Group (\u201cRAC\u201d)"), QStringLiteral("Title Only")}},
      {29, {QStringLiteral("Conclusion"), QStringLiteral("Title and Content")}}}},
};

// The native route that reads what the sniff names, made as a job makes it.
std::unique_ptr<engine::Route> NativeRoute(sniff::Route route) {
    const auto clipboard = std::make_shared<engine::SlideClipboard>();
    const engine::ConvertPiece convert = [](const QString&, const QString&) { ADD_FAILURE() << "nothing converted"; };
    switch (route) {
    case sniff::Route::Package:
        return std::make_unique<engine::package::PackageRoute>(clipboard, convert);
    case sniff::Route::OpenDocument:
        return engine::opendocument::MakeRoute(clipboard, convert);
    case sniff::Route::Binary:
        return engine::binary::MakeRoute(clipboard, convert);
    case sniff::Route::LibreOffice:
        break;
    }
    return nullptr;
}

FailureKind KindOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.kind();
    }
    ADD_FAILURE() << "no failure";
    return FailureKind::Other;
}

class RouteTable : public ::testing::TestWithParam<RouteCase> {
protected:
    void SetUp() override {
        if (GetParam().corpusName && !QFile::exists(Corpus(GetParam().corpusName)))
            GTEST_SKIP() << "no shared corpus beside the repository";
        source_ = dir_.filePath(QStringLiteral("Deck.") + QString::fromLatin1(GetParam().extension));
        GetParam().make(source_);
        automation_ = engine::MakeEngineAutomation();
        app_ = automation_->CreateObject(QString::fromLatin1(model::kPresentationClass));
    }
    QString piece(int number) const {
        return dir_.filePath(QStringLiteral("Deck-%1.%2").arg(number).arg(QString::fromLatin1(GetParam().extension)));
    }

    QTemporaryDir dir_;
    QString source_;
    std::unique_ptr<model::Automation> automation_;
    std::shared_ptr<model::Application> app_;
};

TEST_P(RouteTable, OpensCopiesPastesSavesAndLinksAlike) {
    const auto source = app_->Presentations()->Open(source_);
    EXPECT_EQ(source->Opened().route, QStringLiteral("native"));
    EXPECT_TRUE(source->Opened().declined.isEmpty());
    EXPECT_EQ(source->Path(), QFileInfo(source_).absolutePath());
    const int slides = source->Slides()->Count();
    if (GetParam().slides >= 0) {
        EXPECT_EQ(slides, GetParam().slides);
    }
    ASSERT_GE(slides, 2);

    // Two pieces: slide 2 alone, then the rest after it.
    const auto first = app_->Presentations()->Add();
    EXPECT_TRUE(first->Opened().route.isEmpty());
    EXPECT_EQ(first->Slides()->Count(), 0);
    EXPECT_EQ(first->Path(), QString());
    source->Slides()->Item(2)->Copy();
    first->Slides()->Paste();
    first->SaveAs(piece(1));
    EXPECT_EQ(first->Path(), QFileInfo(source_).absolutePath());
    first->Close();
    const auto second = app_->Presentations()->Add();
    for (int i = 3; i <= slides; ++i) {
        source->Slides()->Item(i)->Copy();
        second->Slides()->Paste();
    }
    second->SaveAs(piece(2));
    second->Close();
    source->Close();
    automation_->LinkPieces(source_);

    for (const auto& [number, count] : {std::pair{1, 1}, std::pair{2, slides - 2}}) {
        SCOPED_TRACE(number);
        const auto back = app_->Presentations()->Open(piece(number));
        EXPECT_EQ(back->Opened().route, QStringLiteral("native"));
        EXPECT_EQ(back->Slides()->Count(), count);
        back->Close();
    }
}

TEST_P(RouteTable, AnswersTitlesAndLayouts) {
    const auto deck = automation_->OpenDeck(source_);
    const std::vector<model::SlideHeading> headings = deck->Headings();
    ASSERT_EQ(int(headings.size()), deck->SlideCount());
    for (const auto& [slide, expected] : GetParam().headings) {
        SCOPED_TRACE(slide);
        EXPECT_EQ(headings[std::size_t(slide - 1)].title, expected.title);
        EXPECT_EQ(headings[std::size_t(slide - 1)].layout, expected.layout);
    }
}

// A file is opened once: the route reads on through the open file the sniff read, never by its
// name again, so a deck moved away once opened is read all the same, every part a piece would copy.
TEST_P(RouteTable, ReadsThroughTheFileTheSniffRead) {
    if (testing::RunsOnWindows()) GTEST_SKIP() << "a file open there cannot be moved";
    const std::shared_ptr<const InputFile> input = InputFile::Open(source_);
    ASSERT_TRUE(QFile::rename(source_, dir_.filePath(QStringLiteral("Moved"))));
    const sniff::Sniffed sniffed = sniff::SniffFile(*input);
    const std::unique_ptr<engine::Route> route = NativeRoute(sniffed.route);
    ASSERT_TRUE(route);
    const auto read = route->read(input, sniffed);
    if (GetParam().slides >= 0) {
        EXPECT_EQ(read->slideCount(), GetParam().slides);
    }
    EXPECT_EQ(int(read->headings().size()), read->slideCount());
    read->check();
}

TEST_P(RouteTable, TheSameFaultGivesTheSameKind) {
    const auto source = app_->Presentations()->Open(source_);
    const auto empty = app_->Presentations()->Add();
    EXPECT_EQ(KindOf([&] { empty->SaveAs(piece(9)); }), FailureKind::CannotSave);
    EXPECT_FALSE(QFileInfo::exists(piece(9)));
    EXPECT_EQ(KindOf([&] { empty->Slides()->Paste(); }), FailureKind::Other);  // nothing copied
    EXPECT_EQ(KindOf([&] { source->Slides()->Item(source->Slides()->Count() + 1); }), FailureKind::Other);

    // A slide of another kind of presentation is not pasted.
    const QString other = dir_.filePath(QStringLiteral("Other.pptx"));
    const QString otherOdp = dir_.filePath(QStringLiteral("Other.odp"));
    const QString corpusOdp = Corpus("docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp");
    if (!QFile::exists(corpusOdp)) GTEST_SKIP() << "no shared corpus beside the repository";
    fixtures::BuildDeck(fixtures::PlainDeck(2), other);
    ASSERT_TRUE(QFile::copy(corpusOdp, otherOdp));
    const auto stranger =
        app_->Presentations()->Open(QString::fromLatin1(GetParam().extension) == QLatin1String("odp") ? other : otherOdp);
    source->Slides()->Item(1)->Copy();
    empty->Slides()->Paste();
    stranger->Slides()->Item(1)->Copy();
    EXPECT_EQ(KindOf([&] { empty->Slides()->Paste(); }), FailureKind::Other);
    EXPECT_EQ(empty->Slides()->Count(), 1);
    // Nor does a slide take the design or colour scheme of another kind's slide.
    const auto pasted = empty->Slides()->Item(1);
    const auto strangerSlide = stranger->Slides()->Item(1);
    EXPECT_EQ(KindOf([&] { pasted->SetDesign(strangerSlide->Design()); }), FailureKind::Other);
    EXPECT_EQ(KindOf([&] { pasted->SetColorScheme(strangerSlide->ColorScheme()); }), FailureKind::Other);
    pasted->SetDesign(source->Slides()->Item(1)->Design());
    pasted->SetColorScheme(source->Slides()->Item(1)->ColorScheme());

    source->Close();
    EXPECT_EQ(KindOf([&] { source->Slides(); }), FailureKind::NotOpen);
    EXPECT_EQ(KindOf([&] { source->Close(); }), FailureKind::NotOpen);
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteTable, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<RouteCase>& route) { return std::string(route.param.name); });

}  // namespace
}  // namespace drennic
