#include "util/Paths.h"

#include "util/PathRules.h"

#include "core/Failure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace drennic {
namespace {

qsizetype LastSeparator(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i])) return i;
    return -1;
}

// Replaces every pair of separators by its first one, left to right without overlap, in one pass.
QString CollapsePairs(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        result += text[i];
        if (IsPathSeparator(text[i]) && i + 1 < text.size() && IsPathSeparator(text[i + 1])) ++i;
    }
    return result;
}


// Widths beyond this cannot be padded; the caller's error report shows the overflow.
constexpr std::int32_t kZeroPadWidthLimit = 1 << 20;

}  // namespace

QChar PathSeparator() { return QDir::separator(); }


QString GetFileName(const QString& path) { return path.mid(LastSeparator(path) + 1); }

QString GetFolderPart(const QString& path) { return path.left(LastSeparator(path) + 1); }

QString RemoveExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 1 ? fileName.left(dot) : fileName;
}

QString GetExtension(const QString& fileName) { return fileName.mid(fileName.lastIndexOf(u'.') + 1); }

QString ZeroPad(std::int32_t n, std::int32_t width) {
    if (width > kZeroPadWidthLimit) throw Failure(FailureKind::Other, QStringLiteral("Overflow"));
    QString digits = QString::number(n);
    if (digits.size() >= width) return digits;
    return QString(width - digits.size(), u'0') + digits;
}

QString MakePieceName(const QString& path, std::int32_t i, const QString& nameSuffix) {
    const QString name = GetFileName(path);
    return GetFolderPart(path) + RemoveExtension(name) + u'-' + ZeroPad(i, 4) + nameSuffix + u'.' + GetExtension(name);
}

namespace {

bool IsUnsafeInFileName(QChar c) {
    return c.unicode() < 32 || c.unicode() == 127 || QStringView(u"<>:\"/\\|?*").contains(c);
}

// Whether the name, up to its first dot, is one Windows keeps for a device.
bool IsReservedDeviceName(const QString& name) {
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\.|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return reserved.match(name).hasMatch();
}

// The text cut to `limit` characters, never between the two halves of a surrogate pair.
QString CutAt(QString text, qsizetype limit) {
    if (text.size() <= limit) return text;
    text.truncate(limit);
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    return text;
}

}  // namespace

QString SafeFileName(const QString& text, qsizetype limit) {
    QString safe;
    for (const QChar c : text.simplified()) safe += IsUnsafeInFileName(c) ? u'_' : c;
    safe = CutAt(safe, limit);
    while (safe.endsWith(u'.') || safe.endsWith(u' ')) safe.chop(1);
    if (IsReservedDeviceName(safe)) safe.insert(safe.indexOf(u'.') < 0 ? safe.size() : safe.indexOf(u'.'), u'_');
    return safe;
}

QString ShortenAtWord(const QString& text, qsizetype limit) {
    if (text.size() <= limit) return text;
    const qsizetype space = text.lastIndexOf(u' ', limit);
    return (space > 0 ? text.left(space) : CutAt(text, limit)).trimmed();
}

QString CollapseBackslashes(const QString& path) {
    if (path.isEmpty() || !IsPathSeparator(path[0])) return CollapsePairs(path);
    int first = 1;
    while (first < path.size() && IsPathSeparator(path[first])) ++first;
    return QString(LeadingSeparatorsKept(), PathSeparator()) + CollapsePairs(path.mid(first));
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

void RemoveFile(Host& host, const QString& path) {
    host.Yield();
    if (QFile::remove(path)) return;
    try {
        ForceDeleteFile(path);
    } catch (const std::exception&) {
        // A quiet delete: the file may simply not be there.
    }
}

void ForceDeleteFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) throw Failure(FailureKind::NotFound, QStringLiteral("File not found"));
    if (info.isDir()) throw Failure(FailureKind::NotFound, QStringLiteral("File not found"));
    // A read-only file is made writable first (that is what forces it on Windows; on Linux the
    // folder's permissions decide and the file's own mode bits play no part).
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (!file.remove()) throw Failure(FailureKind::CannotSave, QStringLiteral("Permission denied"));
}

bool ListHasItem(const QStringList& rows, const QString& text) { return rows.contains(text, Qt::CaseSensitive); }

}  // namespace drennic
