#include "samples/SampleFiles.h"

#include "core/Failure.h"
#include "core/Settings.h"
#include "folders/Probes.h"
#include "util/Paths.h"

#include <QDir>
#include <QByteArray>

namespace drennic {
namespace {

const QString kSnapshotKey = QStringLiteral("Snapshot");
const QString kOpenFolderQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that "
    "you can view them before working with them)?");

// Byte codes run from 1 to 255; 0 is never produced.
constexpr int kHighestCode = 255;

int ScrambledCode(int a, int k) {
    const int v = a + k;
    return v > kHighestCode ? v - kHighestCode : v;
}

int UnscrambledCode(int a, int k) {
    const int v = a - k;
    return v < 1 ? v + kHighestCode : v;
}

// Walks the bytes with the key's bytes, starting again at the key's first byte on every call.
template <typename Combine>
QByteArray WalkWithKey(Host& host, const QByteArray& bytes, const QByteArray& key, Combine combine) {
    if (bytes.size() > kScrambleLimit) throw Failure(FailureKind::Other, QStringLiteral("Overflow"));
    if (key.isEmpty() && !bytes.isEmpty()) throw Failure(FailureKind::Other, QStringLiteral("Invalid procedure call or argument"));
    QByteArray result(bytes.size(), Qt::Uninitialized);
    qsizetype keyPosition = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        host.Yield();
        const int a = static_cast<unsigned char>(bytes[i]);
        const int k = static_cast<unsigned char>(key[keyPosition]);
        keyPosition = (keyPosition + 1) % key.size();
        result[i] = static_cast<char>(combine(a, k));
    }
    return result;
}

QString SampleListText(const QString& programFolder) {
    const QString prefix = SampleFolder(programFolder) + PathSeparator();
    const NameList names = ListFilesInFolder(SampleFolder(programFolder), QStringLiteral("*.*"));
    QString text;
    for (int i = 1; i <= names.UpperBound(); ++i) text += prefix + names.At(i) + u'|';
    if (!text.isEmpty()) text.chop(1);
    return text;
}

}  // namespace

QString SampleFolder(const QString& programFolder) {
    return QDir::toNativeSeparators(programFolder) + PathSeparator() + QStringLiteral("Samples");
}

QByteArray ScrambleBytes(Host& host, const QByteArray& bytes, const QByteArray& key) {
    return WalkWithKey(host, bytes, key, ScrambledCode);
}

QByteArray UnscrambleBytes(Host& host, const QByteArray& bytes, const QByteArray& key) {
    return WalkWithKey(host, bytes, key, UnscrambledCode);
}

QString ScrambleText(Host& host, const QString& text, const QString& key) {
    return QString::fromLatin1(ScrambleBytes(host, text.toUtf8(), key.toUtf8()));
}

QString UnscrambleText(Host& host, const QString& text, const QString& key) {
    return QString::fromUtf8(UnscrambleBytes(host, text.toLatin1(), key.toUtf8()));
}

void RecordSampleFiles(Host& host, const QString& programFolder) {
    const QString scrambled = ScrambleText(host, SampleListText(programFolder), QString::fromLatin1(kSampleListKey));
    SaveSetting(kSnapshotKey, scrambled);
}

void LoadSampleFiles(Host& host, FileRows& rows, const QString& programFolder) {
    const QString stored =
        GetSetting(QString::fromLatin1(kMakerName), QString::fromLatin1(kProductName), kSnapshotKey, false);
    const QString list = UnscrambleText(host, stored, QString::fromLatin1(kSampleListKey));
    const QStringList entries = list.isEmpty() ? QStringList() : list.split(u'|');
    for (const QString& entry : entries) {
        if (FileExists(entry) && !ListHasItem(RowTexts(rows), entry)) rows.Add(entry);
    }
    const MessageAnswer answer = host.MessageBox(kOpenFolderQuestion, MessageButtons::YesNo, MessageIcon::None);
    if (answer == MessageAnswer::Yes) host.OpenFolderInBrowser(SampleFolder(programFolder) + PathSeparator());
}

}  // namespace drennic
