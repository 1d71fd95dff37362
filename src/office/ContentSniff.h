#pragma once

// What kind of presentation a file holds, told by its content and never by its name.

#include <QByteArrayView>
#include <QString>

namespace drennic::office {

enum class PresentationContent {
    Unknown,             // nothing recognised: left to the package reader, which says what is wrong
    Package,             // a ZIP that is not an OpenDocument file (a presentation package, or damaged)
    LegacyPresentation,  // an OLE compound file with a "PowerPoint Document" (97-2003) or "PP40" (4) stream
    EncryptedCompound,   // an OLE compound file holding an encrypted package or an encrypted legacy deck
    OtherCompound,       // an OLE compound file without PowerPoint's streams (a .doc; or a presentation
                         // only LibreOffice's type detection recognises)
    OpenDocument,        // a ZIP whose mimetype names an OpenDocument presentation (or its template)
    FlatOpenDocument,    // a single XML file holding an OpenDocument presentation
};

// Looks at the start of a file. For a compound file the bytes should reach its directory: the
// caller passes as much of a compound file as SniffLength allows.
PresentationContent SniffPresentationContent(QByteArrayView bytes);

// Reads what SniffPresentationContent needs from the file; Unknown when it cannot be read.
PresentationContent SniffPresentationFile(const QString& path);

// How many bytes of a compound file are searched for its stream names.
inline constexpr qsizetype kSniffLength = qsizetype(64) << 20;

// Legacy and OpenDocument presentations are opened and saved through LibreOffice.
bool NeedsOffice(PresentationContent content);

}  // namespace drennic::office
