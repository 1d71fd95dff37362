#pragma once

// The native presentation engine: the object model implemented over presentation packages.

#include "model/ObjectModel.h"
#include "model/FileDeck.h"

#include <QString>

#include <memory>

namespace drennic::engine {

// The engine's own application name.
inline constexpr const char* kEngineName = "Drennic Presentation Engine";

struct EngineOptions {
    // When the job asks to link the pieces of a file (Automation::LinkPieces) after the presentation
    // opened from it was closed (or its application quit), the pieces saved from it are rewritten
    // once so that a jump to a slide that went to another piece opens that piece's file at that
    // slide. Off: such jumps stay links that do nothing, and every piece is exactly as saved.
    bool linkPieces = true;
    // OpenDocument presentations are opened and split by the engine itself; off, they go through
    // LibreOffice like PowerPoint 95 and 4 decks (worth it when every piece is saved in a package format).
    bool openDocumentNatively = true;
    // PowerPoint 97-2003 decks (.ppt, .pps, .pot) the engine can read are split by the engine
    // itself; off, or for a deck it cannot take (PowerPoint 95 and 4 among them), they go through
    // LibreOffice.
    bool openBinaryNatively = true;
    // Each piece numbers its slides as the source does (a piece starting at slide 11 from 11), in
    // packages and PowerPoint 97-2003 decks; OpenDocument cannot say where numbering starts.
    bool keepNumbering = false;
    // Threads that write a file's planned pieces while its cut goes on (Automation::WriteAhead),
    // so that a save finds its piece written; 0: every piece is written when it is saved.
    int writersAhead = 0;
};

// An automation entry point. Applications it creates share one slide clipboard, which lives in the
// process (the system clipboard is never touched), and one record of the pieces saved from each
// opened presentation; no application outlives the job that made it.
std::unique_ptr<model::Automation> MakeEngineAutomation(const EngineOptions& options = {});

}  // namespace drennic::engine
