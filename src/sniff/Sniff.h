#pragma once

// What kind of presentation a file holds, told by its content and never by its name, and which of
// the engine's routes opens it first. A file is read once, through the open file the caller hands
// on to the route, and as little as it must be: a ZIP's directory and its "mimetype" or
// "[Content_Types].xml" entry, a compound file's directory (never its streams), the first 64 KiB of
// anything else for a flat document's root element.
// It does not open the presentation: whether a route takes the file is that route's business (a
// "PowerPoint Document" stream may hold a PowerPoint 95 deck the binary route turns down).

#include "formats/PresentationFormats.h"

#include <QByteArrayView>
#include <QString>

namespace drennic {
class InputFile;
}

namespace drennic::sniff {

enum class Content {
    Unknown,             // nothing recognised: left to the package reader, which says what is wrong
    Package,             // a ZIP that is not an OpenDocument file (a presentation package, or damaged)
    Binary,              // a compound file with a "PowerPoint Document" (97-2003, or 95) or "PP40" (4) stream
    EncryptedCompound,   // a compound file holding an encrypted package or an encrypted binary deck
    OtherCompound,       // a compound file without PowerPoint's streams (a .doc; or a presentation only
                         // LibreOffice's type detection recognises), or whose directory cannot be read
    OpenDocument,        // a ZIP whose mimetype names an OpenDocument presentation (or its template)
    FlatOpenDocument,    // a single XML file holding an OpenDocument presentation
};

// The route that opens the content first; a native route that turns it down hands it to LibreOffice.
enum class Route {
    Package,       // the package reader: packages, and what it refuses with the reason (encrypted, unknown)
    OpenDocument,  // the native OpenDocument route, packaged or flat
    Binary,        // the native PowerPoint 97-2003 route (also the 97 copy of a 95/97 dual-storage deck)
    LibreOffice,   // older PowerPoint decks (PowerPoint 4) and other compound files
};

struct Sniffed {
    Content content = Content::Unknown;
    Route route = Route::Package;
    // The format table's row the content names: a package's main content type, an OpenDocument
    // mimetype. Null where the content names no row or only a family (a compound file holds the
    // same content under .ppt, .pps and .pot).
    const formats::PresentationFormat* format = nullptr;
    // Why no native route reads content the sniff sends to LibreOffice, where the content says
    // ("it is a PowerPoint 4 deck"); "" otherwise.
    QString notNative = {};

    friend bool operator==(const Sniffed&, const Sniffed&) = default;
};

// Sniffs the open file; Unknown when it cannot be read.
Sniffed SniffFile(const InputFile& file);
// Sniffs the file at `path`, opened for this alone; Unknown when it cannot be read.
Sniffed SniffFile(const QString& path);

// Sniffs a whole file held in memory (fuzzing, tests). Bytes cut short sniff as a truncated file.
Sniffed SniffBytes(QByteArrayView bytes);

}  // namespace drennic::sniff
