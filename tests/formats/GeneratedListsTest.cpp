// The installed files the build fills from the format table (the desktop entry, the AppStream
// metadata, drennic-split's bash completion), read back from the build folder: each list they hold
// is the table's, whole and in its order.

#include "formats/PresentationFormats.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace drennic {
namespace {

using formats::Family;

QString Generated(const char* name) {
    QFile file(QStringLiteral(DRENNIC_PACKAGING_BUILD_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The first capture of `pattern` in the text, split at `separator`; empty where it does not match.
QStringList CapturedList(const QString& text, const QString& pattern, QChar separator) {
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    return match.hasMatch() ? match.captured(1).split(separator, Qt::SkipEmptyParts) : QStringList();
}

QStringList DesktopMimeTypes() {
    return CapturedList(Generated("com.corvellan.drennic.desktop"), QStringLiteral("(?m)^MimeType=(.*)$"), u';');
}

QStringList AppStreamMediaTypes() {
    const QByteArray text = Generated("com.corvellan.drennic.metainfo.xml").toUtf8();
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text.constData(), std::size_t(text.size())));
    QStringList types;
    for (const pugi::xpath_node& node : doc.select_nodes("/component/provides/mediatype"))
        types << QString::fromUtf8(node.node().text().get());
    return types;
}

// The words the completion offers after an option: the compgen list of the option's case arm.
QStringList CompletionWordsAfter(const char* option) {
    return CapturedList(Generated("drennic-split.bash-completion"),
                        QStringLiteral(R"((?m)^\s*%1\)\s*\n\s*COMPREPLY=\(\$\(compgen -W '([^']*)')")
                            .arg(QRegularExpression::escape(QLatin1String(option))),
                        u' ');
}

QStringList CompletionFileFormats() { return CompletionWordsAfter("--format"); }
QStringList CompletionSearchExtensions() { return CompletionWordsAfter("--ext"); }

// The alternatives of the extended glob the completion offers file names by.
QStringList CompletionFilePattern() {
    return CapturedList(Generated("drennic-split.bash-completion"), QStringLiteral(R"(_filedir '@\(([^)]*)\)')"), u'|');
}

QStringList TableMimeTypes() {
    QStringList types;
    for (const formats::PresentationFormat& row : formats::kPresentationFormats)
        if (*row.mimeType && !types.contains(QLatin1String(row.mimeType))) types << QLatin1String(row.mimeType);
    return types;
}

QStringList TableExtensions() {
    QStringList extensions;
    for (const formats::PresentationFormat& row : formats::kPresentationFormats)
        extensions << QLatin1String(row.extension);
    return extensions;
}

QStringList TablePackageExtensions() {
    QStringList extensions;
    for (const formats::PresentationFormat& row : formats::kPresentationFormats)
        if (row.family == Family::Package) extensions << QLatin1String(row.extension);
    return extensions;
}

QStringList TableExtensionsInBothCases() {
    QStringList extensions = TableExtensions();
    for (const QString& extension : TableExtensions()) extensions << extension.toUpper();
    return extensions;
}

struct GeneratedList {
    const char* what;
    QStringList (*generated)();
    QStringList (*table)();
};

TEST(GeneratedFormatLists, EachInstalledListIsTheTables) {
    const GeneratedList lists[] = {
        {"the desktop entry's MIME types", DesktopMimeTypes, TableMimeTypes},
        {"the AppStream metadata's media types", AppStreamMediaTypes, TableMimeTypes},
        {"the completion of --format", CompletionFileFormats, TablePackageExtensions},
        {"the completion of --ext", CompletionSearchExtensions, TableExtensions},
        {"the completion's file names", CompletionFilePattern, TableExtensionsInBothCases},
    };
    for (const GeneratedList& list : lists) {
        SCOPED_TRACE(list.what);
        EXPECT_EQ(list.generated(), list.table());
    }
}

}  // namespace
}  // namespace drennic
