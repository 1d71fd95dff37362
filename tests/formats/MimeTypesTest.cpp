// The format table's MIME types against the shared MIME database the desktop reads: a type the
// database does not give the row's extension would make the desktop entry claim files it never sees.

#include "formats/PresentationFormats.h"
#include "support/QtPrinters.h"

#include <QMimeDatabase>
#include <gtest/gtest.h>

namespace drennic {
namespace {

// The names of the types the database gives a file name by its extension.
QStringList TypesOfName(const QMimeDatabase& database, const QString& fileName) {
    QStringList names;
    for (const QMimeType& type : database.mimeTypesForFileName(fileName)) names << type.name();
    return names;
}

TEST(FormatMimeTypes, EachRowNamesTheDatabasesOwnTypeOfItsExtension) {
    const QMimeDatabase database;
    for (const formats::PresentationFormat& row : formats::kPresentationFormats) {
        SCOPED_TRACE(row.extension);
        const QString type = QLatin1String(row.mimeType);
        const QStringList typesOfName = TypesOfName(database, QStringLiteral("Deck.") + QLatin1String(row.extension));
        if (type.isEmpty()) {
            EXPECT_EQ(typesOfName, QStringList());
            continue;
        }
        // The type's own name, not an alias the database would translate.
        EXPECT_EQ(database.mimeTypeForName(type).name(), type);
        EXPECT_TRUE(typesOfName.contains(type)) << testing::PrintToString(typesOfName);
    }
}

}  // namespace
}  // namespace drennic
