/*
 * Converts a piece by way of a temporary file in its route's own format, and words the failure for
 * a deck without slides.
 */
#include "engine/decks/Route.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace drennic::engine {

void SaveConverted(const std::function<void(const QString& written)>& writeNatively, const QString& sourceFile,
                   const QString& target, const ConvertPiece& convert) {
    // Removed with its contents when this function ends, also by an exception, so `convert` must
    // be done with `written` when it returns.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Failure(FailureKind::CannotSave, QStringLiteral("Cannot create a temporary folder: ") + folder.errorString());
    const QString written = folder.filePath(QFileInfo(sourceFile).fileName());
    writeNatively(written);
    convert(written, target);
}

Failure NothingToSave(const QString& target) {
    const QString name = QFileInfo(target).fileName();
    return Failure(FailureKind::CannotSave,
                   QStringLiteral("The presentation cannot be saved as \"%1\": it has no slides.").arg(name), name);
}

}  // namespace drennic::engine
