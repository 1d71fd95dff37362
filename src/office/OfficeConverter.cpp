#include "office/OfficeConverter.h"

#include "core/Failure.h"
#include "core/Leftovers.h"
#include "office/OfficeBridge.h"
#include "office/OfficeLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace drennic::office {

namespace {

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

QString KindOfName(const QString& target, OfficeFormat format) {
    const QString suffix = QFileInfo(target).suffix();
    if (!suffix.isEmpty()) return u'.' + suffix.toLower();
    return format == OfficeFormat::PowerPoint97 ? QStringLiteral(".ppt") : QStringLiteral(".odp");
}

// Copies the finished file next to its target under a temporary name and renames it into place.
void PublishAtomically(const QString& finished, const QString& target) {
    const auto failed = [&](const QString& why) {
        return Failure(FailureKind::CannotSave,
                       QStringLiteral("The presentation cannot be saved as \"%1\": %2").arg(FileName(target), why),
                       FileName(target));
    };
    TemporaryBeside temporary(target);
    QFile in(finished);
    QFile out;
    if (!in.open(QIODevice::ReadOnly)) throw failed(in.errorString());
    if (!temporary.openForWriting(out)) throw failed(out.errorString());
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (out.write(block) != block.size()) throw failed(out.errorString());
    }
    if (in.error() != QFileDevice::NoError) throw failed(in.errorString());
    if (!out.flush()) throw failed(out.errorString());
    out.close();
    temporary.moveIntoPlace();
}

}  // namespace

QString MissingOfficeMessage(const QString& kind, const QString& doing) {
    if (doing == QLatin1String("open"))
        return QStringLiteral("LibreOffice is needed to open %1 files: %2, or save the presentation as .pptx")
            .arg(kind, OfficeInstallHint());
    return QStringLiteral("LibreOffice is needed to save %1 files: %2").arg(kind, OfficeInstallHint());
}

OfficeConverter::OfficeConverter(OfficeSettings settings) : settings_(std::move(settings)) {}

OfficeConverter::~OfficeConverter() { Stop(); }

void OfficeConverter::Stop() {
    bridge_.reset();
    work_.reset();
    folders_ = 0;
}

// A fresh folder inside the job's folder, so converted files keep their own names.
QString OfficeConverter::NewFolder() {
    if (!work_) work_.emplace();
    if (!work_->isValid())
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("Cannot create a temporary folder: ") + work_->errorString());
    QString folder = work_->filePath(QString::number(++folders_));
    if (!QDir().mkpath(folder))
        throw Failure(FailureKind::CannotSave, QStringLiteral("Cannot create a temporary folder: ") + folder);
    return folder;
}

OfficeBridge& OfficeConverter::Bridge(const Task& task) {
    if (settings_.soffice.isEmpty())
        throw Failure(FailureKind::NeedsOffice, MissingOfficeMessage(task.kind, task.doing));
    if (bridge_ && bridge_->IsRunning()) return *bridge_;
    bridge_.reset();
    NewFolder();  // makes sure the job's folder exists
    auto bridge = std::make_unique<OfficeBridge>(settings_, work_->path());
    try {
        bridge->Start();
    } catch (const BridgeError& error) {
        if (error.kind != BridgeError::TimedOut) throw;
        throw BridgeError{BridgeError::StartFailed,
                          QStringLiteral("no answer within %1 seconds").arg(qRound(settings_.startSeconds))};
    }
    bridge_ = std::move(bridge);
    return *bridge_;
}

void OfficeConverter::Convert(const QString& source, const QString& target, const QString& filter, const Task& task,
                              bool keepSource) {
    const QString& name = task.name;
    const QString& doing = task.doing;
    const QString& kind = task.kind;
    const double bound = settings_.ConversionBound(QFileInfo(source).size());
    QString refused;
    try {
        refused = Bridge(task).Convert(source, target, filter, bound, keepSource);
    } catch (const BridgeError& error) {
        bridge_.reset();  // the next conversion gets a fresh LibreOffice
        // A package just written by the engine is sound; LibreOffice 7.4 now and then stalls after
        // many conversions, so a fresh one gets one more try at it.
        const bool stalled = error.kind == BridgeError::TimedOut || error.kind == BridgeError::Lost;
        if (stalled && task.retry) {
            Task again = task;
            again.retry = false;
            Convert(source, target, filter, again, keepSource);
            return;
        }
        switch (error.kind) {
        case BridgeError::MissingPython:
            throw Failure(FailureKind::NeedsOffice,
                          QStringLiteral("LibreOffice's Python bridge is needed to %1 %2 files: %3, or save the "
                                         "presentation as .pptx")
                              .arg(doing, kind, OfficePythonInstallHint()));
        case BridgeError::StartFailed:
            throw Failure(
                FailureKind::OfficeFailed,
                QStringLiteral("LibreOffice could not be started to %1 \"%2\" (%3).").arg(doing, name, error.detail),
                name);
        case BridgeError::TimedOut:
            throw Failure(FailureKind::OfficeFailed,
                          QStringLiteral("LibreOffice did not finish with \"%1\" in time (%2 seconds) and was stopped.")
                              .arg(name)
                              .arg(qRound(bound)),
                          name);
        case BridgeError::Lost:
            throw Failure(
                FailureKind::OfficeFailed,
                QStringLiteral("LibreOffice stopped while working on \"%1\" (it may have crashed on it).").arg(name),
                name);
        }
    }
    if (!refused.isEmpty() || !QFileInfo(target).isFile()) {
        if (doing == QLatin1String("open"))
            throw Failure(FailureKind::Damaged,
                          QStringLiteral("The file \"%1\" cannot be opened: LibreOffice cannot read it (it may be "
                                         "damaged).")
                              .arg(name),
                          name);
        throw Failure(
            FailureKind::CannotSave,
            QStringLiteral("The presentation cannot be saved as \"%1\": LibreOffice could not convert it.").arg(name),
            name);
    }
}

QString OfficeConverter::ToPackage(const QString& source, sniff::Content content) {
    const QString kind = KindName(content);
    if (settings_.soffice.isEmpty()) throw Failure(FailureKind::NeedsOffice, MissingOfficeMessage(kind));
    QString package = QDir(NewFolder()).filePath(FileName(source));
    Convert(QFileInfo(source).absoluteFilePath(), package, QString::fromLatin1(kPackageFilter),
            Task{kind, QStringLiteral("open"), FileName(source)}, true);
    return package;
}

void OfficeConverter::SaveVia(const std::function<void(const QString&)>& writePackage, const QString& target,
                              OfficeFormat format) {
    const QString kind = KindOfName(target, format);
    // LibreOffice 7.4 crashes writing them, also from its own command line.
    if (format == OfficeFormat::FlatOpenDocument)
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The presentation cannot be saved as \"%1\": LibreOffice cannot write flat "
                                     "OpenDocument (.fodp) files; save the presentation as .odp or .pptx")
                          .arg(FileName(target)),
                      FileName(target));
    if (settings_.soffice.isEmpty())
        throw Failure(FailureKind::NeedsOffice, MissingOfficeMessage(kind, QStringLiteral("save")));
    QDir folder(NewFolder());
    const QString package = folder.filePath(QStringLiteral("package.pptx"));
    const QString converted = folder.filePath(QStringLiteral("converted") + kind);
    writePackage(package);
    Convert(package, converted, QString::fromLatin1(FilterName(format)),
            Task{kind, QStringLiteral("save"), FileName(target), true});
    PublishAtomically(converted, target);
    folder.removeRecursively();
}

bool OfficeConverter::SaveCut(const QString& source, const std::vector<int>& positions, const QString& target,
                              OfficeFormat format) {
    if (format == OfficeFormat::FlatOpenDocument || settings_.soffice.isEmpty()) return false;
    const QString kind = KindOfName(target, format);
    QDir folder(NewFolder());
    const QString converted = folder.filePath(QStringLiteral("converted") + kind);
    QString refused;
    try {
        refused =
            Bridge(Task{kind, QStringLiteral("save"), FileName(target)})
                .Cut(QFileInfo(source).absoluteFilePath(), positions, converted,
                     QString::fromLatin1(FilterName(format)), settings_.ConversionBound(QFileInfo(source).size()));
    } catch (const BridgeError&) {
        bridge_.reset();  // the caller's next conversion gets a fresh LibreOffice
        refused = QStringLiteral("stopped");
    }
    const bool done = refused.isEmpty() && QFileInfo(converted).isFile();
    if (done) PublishAtomically(converted, target);
    folder.removeRecursively();
    return done;
}

}  // namespace drennic::office
