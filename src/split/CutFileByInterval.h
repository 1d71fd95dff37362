#pragma once

#include "core/Host.h"
#include "model/ObjectModel.h"
#include "split/PiecePlan.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace drennic {

inline constexpr const char* kCutFileByIntervalLocation = "in Fenmoral2021/08/31.Powerpoint.CutFileByInterval ";

struct CutOptions {
    // Every file of the current job. A piece is never saved over one of them (nor over the input).
    QStringList jobInputs;
    // How long to wait for a missing input before reporting it as not found.
    double inputWaitSeconds = 10;
    // When not empty: these pieces, in this order, instead of every n slides (see PlanPieces). A
    // piece reaching past the last slide fails the file before anything is pasted.
    std::vector<PlannedPiece> plan = {};
    // When not empty, the pieces take this extension instead of the input's.
    QString pieceExtension = QString();
    // How the pieces are named (the default names without a template).
    PieceNaming naming = {};
};

// What one call did, for callers that report on it (the command-line tool).
struct CutResult {
    bool inputFound = false;
    std::int32_t slideCount = 0;  // as read at step 128; 0 when it could not be read
    QStringList piecesSaved;      // paths whose save succeeded, in order
    model::OpenedBy openedBy;     // how the file was opened; empty when it was not
};

// Writes the slides of fileName into the pieces PlanPieces gives for its slide count (every
// slidesPerPiece consecutive slides, or options.plan), saved in outFolder as <name>-0001.<ext>,
// <name>-0002.<ext>, ... Each failing step is reported with its number and the routine goes on;
// the closing steps always run. The work is done through the object model.
CutResult CutFileByInterval(Host& host, model::Automation& automation, const QString& fileName,
                            std::int32_t slidesPerPiece, const QString& outFolder, const CutOptions& options = {});

// The step a job takes after CutFileByInterval returns for a file: the automation links the pieces
// saved from it to each other (Automation::LinkPieces). A failure is reported as one of
// CutFileByInterval's step 230, where the source is closed and its pieces complete.
void LinkPiecesOf(Host& host, model::Automation& automation, const QString& fileName);

// Whether a file just cut is to be cut again, and with which plan (set in `options`).
using CutAgain = std::function<bool(const CutResult& cut, CutOptions& options)>;

// One file's job, as the window and drennic-split both run it: the file cut, cut again while
// `again` asks (the pieces of the cut before are forgotten, never linked), then its pieces linked.
CutResult SplitFileJob(Host& host, model::Automation& automation, const QString& fileName, std::int32_t slidesPerPiece,
                       const QString& outFolder, CutOptions options = {}, const CutAgain& again = {});

}  // namespace drennic
