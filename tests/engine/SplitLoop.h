#pragma once

// Drives the engine through the object model the way the split does: open, copy each slide, paste
// it into new presentations of n slides, give it the source slide's design and colour scheme, save
// each piece as <folder>/<base>-NNNN.<ext>, close, quit; then link the pieces as a job does.

#include "model/ObjectModel.h"

#include <QString>
#include <QStringList>

namespace drennic::testing {

struct SplitOptions {
    bool carryBackgrounds = false;  // also the background steps (own fill re-applied, picture export)
};

// Returns the paths of the pieces written. Failures propagate as drennic::Failure.
QStringList SplitThroughModel(model::Automation& automation, const QString& input, int n, const QString& folder,
                              const SplitOptions& options = {});

}  // namespace drennic::testing
