/*
 * Converts part names between their encoded URI form and the decoded form used inside, and
 * resolves or builds relationship targets. Resolve does the path work for both ResolvePartName and
 * ClimbsAboveRoot, which each return one half of its result. RelativeTarget goes the other way and
 * passes its path through PartNameToUri. The functions work on text alone and do not check that a
 * part exists.
 */
#include "engine/opc/PartName.h"

#include <QStringList>
#include <QUrl>

namespace drennic::engine::opc {

namespace {

// Characters a URI path segment holds as they are besides the unreserved ones (RFC 3986 pchar).
const QByteArray kPathCharacters = QByteArrayLiteral("!$&'()*+,;=:@");

QString Decoded(const QString& encoded) {
    return encoded.contains(QLatin1Char('%')) ? QUrl::fromPercentEncoding(encoded.toUtf8()) : encoded;
}

bool NeedsEncoding(QChar c) {
    // Tested before the narrowing to char, which would lose the upper bits. A "%" falls through to
    // the last line and counts as needing encoding, so a literal one survives a round trip as
    // "%25".
    if (c.unicode() >= 0x80) return true;
    const char a = char(c.unicode());
    if ((a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9')) return false;
    return a != '/' && a != '-' && a != '.' && a != '_' && a != '~' && !kPathCharacters.contains(a);
}

struct Resolved {
    QString part;
    bool climbedAboveRoot = false;
};

// From "ppt/slides/slide1.xml", the target "../media/image%201.png" starts with the segments ppt
// and slides, drops slides, and gives "ppt/media/image 1.png". A target with a leading "/" starts
// from no segments, as does the root's "".
Resolved Resolve(const QString& sourcePart, const QString& target) {
    QStringView path(target);
    const qsizetype cut = path.indexOf(QLatin1Char('#'));
    if (cut >= 0) path.truncate(cut);
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    if (query >= 0) path.truncate(query);
    Resolved out;
    QStringList segments;
    if (!path.startsWith(QLatin1Char('/'))) {
        segments = sourcePart.split(QLatin1Char('/'));
        segments.removeLast();
    }
    for (QStringView segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".")) continue;
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty())
                out.climbedAboveRoot = true;
            else
                segments.removeLast();
            continue;
        }
        segments << Decoded(segment.toString());
    }
    out.part = segments.join(QLatin1Char('/'));
    return out;
}

}  // namespace

QString PartNameFromUri(const QString& uri) { return Decoded(uri.startsWith(QLatin1Char('/')) ? uri.mid(1) : uri); }

QString PartNameToUri(const QString& part) {
    for (QChar c : part)
        if (NeedsEncoding(c)) return QString::fromLatin1(QUrl::toPercentEncoding(part, "/" + kPathCharacters));
    return part;
}

QString PartKey(const QString& part) { return part.toLower(); }

QString ResolvePartName(const QString& sourcePart, const QString& target) { return Resolve(sourcePart, target).part; }

bool ClimbsAboveRoot(const QString& sourcePart, const QString& target) {
    return Resolve(sourcePart, target).climbedAboveRoot;
}

QString RelativeTarget(const QString& sourcePart, const QString& part) {
    QStringList from = sourcePart.split(QLatin1Char('/'));
    from.removeLast();
    const QStringList to = part.split(QLatin1Char('/'));
    int common = 0;
    while (common < from.size() && common < to.size() - 1 && from[common] == to[common]) ++common;
    QStringList out;
    for (int i = common; i < from.size(); ++i) out << QStringLiteral("..");
    for (int i = common; i < to.size(); ++i) out << to[i];
    return PartNameToUri(out.join(QLatin1Char('/')));
}

QString PartExtension(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = part.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name does not count. With neither character both positions are -1, and the
    // result is empty.
    return dot > slash ? part.mid(dot + 1).toLower() : QString();
}

}  // namespace drennic::engine::opc
