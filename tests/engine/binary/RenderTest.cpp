// The pieces engine/binary writes look like their source: LibreOffice draws each piece's pages as it
// draws the same slides of the source deck, compared pixel by pixel at a low resolution.

#include "core/ProcessGroup.h"
#include "engine/binary/Corpus.h"
#include "office/OfficeSettings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace drennic;
namespace dt = drennic::testing;

// Converts every file to PDF with one LibreOffice run (its start costs more than a deck) in a
// profile of its own, within the suite's bounds; the PDFs go to `folder` under the files' names.
void ConvertToPdf(const QStringList& files, const QString& folder) {
    const office::OfficeSettings settings = office::OfficeSettings::FromEnvironment();
    double seconds = settings.startSeconds;
    for (const QString& file : files) seconds += settings.ConversionBound(QFileInfo(file).size());
    const QString profile = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("profile"))).toString();
    QDir().mkpath(folder);
    QProcess soffice;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder);
    soffice.setProcessEnvironment(environment);
    LeadOwnGroup(soffice);
    soffice.start(
        settings.soffice,
        QStringList{QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profile,
                    QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder} +
            files);
    if (!soffice.waitForFinished(int(seconds * 1000))) {
        const ProcessGroup group = GroupOf(soffice);
        KillGroup(group);  // the launcher's children too
        ReleaseGroup(group);
        FAIL() << "LibreOffice took longer than " << seconds << " s";
    }
    ASSERT_EQ(soffice.exitCode(), 0) << soffice.readAllStandardError().toStdString();
}

// The PDF's pages drawn by pdftoppm at `dpi`.
std::vector<QImage> Pages(const QString& pdf, int dpi) {
    const QString prefix = pdf.chopped(4);
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), pdf, prefix});
    EXPECT_TRUE(pdftoppm.waitForFinished(60'000) && pdftoppm.exitCode() == 0) << pdf.toStdString();
    std::vector<QImage> pages;
    // pdftoppm numbers the pages with as many digits as the last page's number needs.
    const QStringList names =
        QDir(QFileInfo(pdf).absolutePath())
            .entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        pages.push_back(QImage(QFileInfo(pdf).absoluteDir().filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// The smallest rectangle holding every pixel in which two pages of one size differ; empty when
// they are equal.
QRect DifferenceBox(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (rowA[x] != rowB[x]) box |= QRect(x, y, 1, 1);
    }
    return box;
}

TEST(PptRender, LibreOfficeDrawsEachPiecesSlidesAsTheSourcesSlides) {
    if (!QFile::exists(dt::CorpusFile(dt::kPptCorpusDecks[0].name)))
        GTEST_SKIP() << "no shared corpus beside the repository";
    if (office::OfficeSettings::FromEnvironment().soffice.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "no LibreOffice or pdftoppm (scripts/install-deps installs libreoffice-impress and "
                        "poppler-utils)";
    // Decks with pictures, tables, lists, notes, masters.
    const char* const decks[] = {
        "apache_poi__test-data_slideshow_53446.ppt",
        "apache_poi__test-data_slideshow_slide_master.ppt",
        "docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt",
        "aspose-slides_Aspose.Slides-for-.NET__Examples_Data_Presentations_Opening_presentation.ppt",
    };
    constexpr int kSlidesAPiece = 3;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    std::vector<QStringList> pieces;
    for (size_t d = 0; d < std::size(decks); ++d) {
        const QString source = dir.filePath(QStringLiteral("deck%1.ppt").arg(d));
        ASSERT_TRUE(QFile::copy(dt::CorpusFile(decks[d]), source));
        const auto document = engine::binary::Document::Open(source, QStringLiteral("deck"));
        pieces.push_back(dt::WritePieces(*document, dir.path(), QStringLiteral("piece%1").arg(d), kSlidesAPiece));
        files << source << pieces.back();
    }
    const QString pdfs = dir.filePath(QStringLiteral("pdf"));
    ConvertToPdf(files, pdfs);
    const auto pagesOf = [&](const QString& file) {
        return Pages(QDir(pdfs).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")), 24);
    };
    for (size_t d = 0; d < std::size(decks); ++d) {
        const std::vector<QImage> sourcePages = pagesOf(dir.filePath(QStringLiteral("deck%1.ppt").arg(d)));
        ASSERT_FALSE(sourcePages.empty()) << decks[d];
        size_t next = 0;
        for (const QString& piece : pieces[d]) {
            const std::vector<QImage> piecePages = pagesOf(piece);
            EXPECT_EQ(piecePages.size(), std::min<size_t>(kSlidesAPiece, sourcePages.size() - next))
                << piece.toStdString();
            for (size_t p = 0; p < piecePages.size(); ++p, ++next) {
                SCOPED_TRACE(piece.toStdString() + " page " + std::to_string(p + 1));
                ASSERT_LT(next, sourcePages.size());
                ASSERT_EQ(piecePages[p].size(), sourcePages[next].size());
                // LibreOffice draws a slide number field with the slide's number in its file, so
                // a piece's page shows another number than the source's from the second piece on.
                // Measured at 24 dpi: every other pixel is equal and the numbers' difference fits
                // in 4 by 3 pixels; a shape, picture or text out of place spreads much further.
                const QRect box = DifferenceBox(piecePages[p], sourcePages[next]);
                EXPECT_TRUE(box.width() <= 8 && box.height() <= 8)
                    << "differs from slide " << next + 1 << " of the source at " << box.x() << "," << box.y()
                    << " size " << box.width() << "x" << box.height();
            }
        }
        EXPECT_EQ(next, sourcePages.size()) << decks[d];
    }
}

}  // namespace
