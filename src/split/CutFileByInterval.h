#pragma once

#include "core/Host.h"
#include "split/ObjectModel.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace drennic {

inline constexpr const char* kCutFileByIntervalLocation =
    "in Fenmoral2021/08/31.Powerpoint.CutFileByInterval ";

struct CutOptions {
    // Every file of the current job. A piece is never saved over one of them (nor over the input).
    QStringList jobInputs;
    // How long to wait for a missing input before reporting it as not found.
    double inputWaitSeconds = 10;
    // When not empty, the pieces take this extension instead of the input's.
    QString pieceExtension = QString();
};

// The name of piece i of fileName: MakePieceName, with the options' piece extension when one is set.
QString PieceName(const QString& fileName, std::int32_t i, const CutOptions& options);

// What one call did, for callers that report on it (the command-line tool).
struct CutResult {
    bool inputFound = false;
    std::int32_t slideCount = 0;  // as read at step 128; 0 when it could not be read
    QStringList piecesSaved;      // paths whose save succeeded, in order
};

// Writes the slides of fileName, in order, into pieces of n consecutive slides saved in outFolder
// as <name>-0001.<ext>, <name>-0002.<ext>, ... Each failing step is reported with its number and
// the routine goes on; the closing steps always run. The work is done through the object model.
CutResult CutFileByInterval(Host& host, model::Automation& automation, const QString& fileName,
                            std::int32_t n, const QString& outFolder, const CutOptions& options = {});

}  // namespace drennic
