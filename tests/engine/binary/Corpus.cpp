#include "engine/binary/Corpus.h"

#include "engine/binary/Piece.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <algorithm>

namespace drennic::testing {

QString CorpusFile(const char* name) {
    return SourceDir() + QStringLiteral("/../shared/corpus/files/") + QString::fromUtf8(name);
}

const std::vector<PptCorpusDeck> kPptCorpusDecks = {
    {"apache_poi__test-data_slideshow_53446.ppt", 29},
    // Saved incrementally, and an edit points back at itself: the chain goes on at the edit before
    // it in the stream.
    {"apache_poi__test-data_slideshow_57272_corrupted_usereditatom.ppt", 6, true, 5},
    // LibreOffice cannot open this deck, but opens its pieces.
    {"apache_poi__test-data_slideshow_backgrounds.ppt", 4, true},
    {"apache_poi__test-data_slideshow_br.com.diversas.palestras_Nelson_20-_20Temas_20Diversos_20XXXVI_pmrg_"
     "462538ba7a204-programa_alianca_12-04-2007.ppt",
     91},
    {"apache_poi__test-data_slideshow_cryptoapi-proc2356.ppt", -2},
    {"apache_poi__test-data_slideshow_empty.ppt", 0},
    {"apache_poi__test-data_slideshow_ole2-embedding-2003.ppt", 1},
    {"apache_poi__test-data_slideshow_pp40only.ppt", -1},
    {"apache_poi__test-data_slideshow_slide_master.ppt", 3},
    {"apache_tika__tika-parsers_tika-parsers-standard_tika-parsers-standard-modules_tika-parser-microsoft-module_"
     "src_test_resources_test-documents_testWPSAttachment.ppt",
     1},
    {"aspose-slides_Aspose.Slides-for-.NET__Examples_Data_Presentations_Opening_presentation.ppt", 1},
    {"docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt", 3},
};

engine::binary::CompoundFile WithRootStream(const engine::binary::Document& deck, const QString& name,
                                         const QByteArray& bytes) {
    std::vector<std::pair<QString, QByteArray>> streams;
    for (const auto& entry : deck.compound().entries())
        if (!entry.storage && entry.path.size() == 1)
            streams.emplace_back(entry.path.front(), entry.path.front() == name
                                                         ? bytes
                                                         : deck.compound().readRootStream(entry.path.front()).value());
    return engine::binary::CompoundFile::OfRootStreams(streams);
}

engine::binary::CompoundFile WithDocumentStream(const engine::binary::Document& deck, const QByteArray& stream) {
    return WithRootStream(deck, engine::binary::kDocumentStream, stream);
}

std::vector<std::vector<int>> PiecePlans(int slides, int n) {
    std::vector<std::vector<int>> pieces;
    for (int first = 0; first < slides; first += n) {
        pieces.emplace_back();
        for (int i = first; i < std::min(slides, first + n); ++i) pieces.back().push_back(i);
    }
    return pieces;
}

QStringList WritePieces(const engine::binary::Document& source, const QString& folder, const QString& stem, int n) {
    QStringList written;
    int number = 0;
    for (const std::vector<int>& slides : PiecePlans(int(source.slides().size()), n)) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1-%2-%3.ppt").arg(stem).arg(n).arg(++number));
        engine::binary::WritePiece(source, slides, path);
        written << path;
    }
    return written;
}

}  // namespace drennic::testing
