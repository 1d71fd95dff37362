#include "office/OfficeBridge.h"

#include "core/Failure.h"
#include "core/ProcessGroup.h"
#include "office/OfficeLocations.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUuid>

// The bridge script is a resource of this static library; it must be registered by hand.
static void RegisterOfficeResources() { Q_INIT_RESOURCE(office); }

namespace drennic::office {

namespace {

// The longest single wait for output, and so roughly how late a stop request is noticed and how
// often the window repaints.
constexpr int kPollMilliseconds = 100;
constexpr int kStopMilliseconds = 20000;

QString WriteBridgeScript(const QString& folder) {
    // Has to come before the ":/" path is opened, which is not found until the resource is
    // registered.
    RegisterOfficeResources();
    QString path = QDir(folder).filePath(QStringLiteral("office_bridge.py"));
    QFile source(QStringLiteral(":/drennic/office/office_bridge.py"));
    QFile target(path);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) || target.write(source.readAll()) < 0)
        throw BridgeError{BridgeError::StartFailed, QStringLiteral("the bridge script cannot be written")};
    return path;
}

// The window keeps painting while LibreOffice works; input waits, so nothing starts a second job.
void KeepWindowPainted() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

OfficeBridge::OfficeBridge(OfficeSettings settings, QString workFolder)
    : settings_(std::move(settings)), workFolder_(std::move(workFolder)) {}

OfficeBridge::~OfficeBridge() { Stop(); }

void OfficeBridge::Start() {
    if (settings_.python.isEmpty())
        throw BridgeError{BridgeError::MissingPython, QStringLiteral("no Python 3 interpreter was found")};
    const QString script = WriteBridgeScript(workFolder_);
    const QString profile = QUrl::fromLocalFile(QDir(workFolder_).filePath(QStringLiteral("profile"))).toString();
    const QString pipe = QStringLiteral("drennic-") + QUuid::createUuid().toString(QUuid::Id128);
    process_.setProgram(settings_.python);
    process_.setArguments({QStringLiteral("-u"), script, settings_.soffice, profile, pipe});
    process_.setStandardErrorFile(QProcess::nullDevice());
    // LibreOffice's own temporary files go into the job's folder, so they go with it even when
    // LibreOffice is killed.
    const QString temporary = QDir(workFolder_).filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : TemporaryFolderVariables()) environment.insert(variable, temporary);
    process_.setProcessEnvironment(environment);
    // Its own process group: LibreOffice's launcher starts the real program as a child of its own.
    LeadOwnGroup(process_);
    process_.start();
    if (!process_.waitForStarted()) throw BridgeError{BridgeError::MissingPython, process_.errorString()};
    group_ = GroupOf(process_);
    killedAtOnce_.emplace(group_);
    killedAtProgramEnd_.emplace([group = group_] { KillGroup(group); });
    const QJsonObject ready = ReadReply(settings_.startSeconds);
    if (ready.value(QStringLiteral("ready")).toBool()) return;
    Kill();
    const bool noUno = ready.value(QStringLiteral("missing")).toString() == QLatin1String("python3-uno");
    throw BridgeError{noUno ? BridgeError::MissingPython : BridgeError::StartFailed,
                      ready.value(QStringLiteral("error")).toString()};
}

// Returns an empty string on success and the reason when the request was refused; the bridge then
// stays usable. A lost or silent bridge throws instead.
QString OfficeBridge::Convert(const QString& source, const QString& target, const QString& filter, double seconds,
                              bool keepSource) {
    QJsonObject request{{QStringLiteral("op"), QStringLiteral("convert")},
                        {QStringLiteral("source"), source},
                        {QStringLiteral("target"), target},
                        {QStringLiteral("filter"), filter}};
    if (keepSource) request.insert(QStringLiteral("keep"), true);
    return Ask(request, seconds);
}

QString OfficeBridge::Cut(const QString& source, const std::vector<int>& positions, const QString& target,
                          const QString& filter, double seconds) {
    QJsonArray slides;
    for (int position : positions) slides.append(position);
    return Ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("cut")},
                           {QStringLiteral("source"), source},
                           {QStringLiteral("slides"), slides},
                           {QStringLiteral("target"), target},
                           {QStringLiteral("filter"), filter}},
               seconds);
}

QString OfficeBridge::Ask(const QJsonObject& request, double seconds) {
    // Compact JSON holds no raw line break, so the newline marks the end of the request. Replies
    // are not matched to requests by any number, so only one request may be under way at a time.
    process_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    const QJsonObject answer = ReadReply(seconds);
    if (answer.value(QStringLiteral("ok")).toBool()) return QString();
    const QString error = answer.value(QStringLiteral("error")).toString();
    if (answer.value(QStringLiteral("lost")).toBool()) {
        Kill();
        throw BridgeError{BridgeError::Lost, error};
    }
    return error.isEmpty() ? QStringLiteral("unknown reason") : error;
}

// One line of JSON within `seconds`; a bridge that ends or stays silent is stopped and reported.
QJsonObject OfficeBridge::ReadReply(double seconds) {
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    // A complete line is looked for first, so a reply that has arrived is returned even if the
    // child has ended or the time is up.
    while (!process_.canReadLine()) {
        if (StopRequested()) {
            Kill();
            throw ProgramEnded();
        }
        if (process_.state() == QProcess::NotRunning) {
            Kill();
            throw BridgeError{BridgeError::Lost, QStringLiteral("LibreOffice's bridge ended")};
        }
        if (deadline.hasExpired()) {
            Kill();
            throw BridgeError{BridgeError::TimedOut, QString()};
        }
        // With 30 ms left it waits 30 ms, otherwise at most 100 ms, so the deadline is not overrun
        // by a full poll.
        process_.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), kPollMilliseconds)));
        KeepWindowPainted();
    }
    // A line that is not a JSON object gives an empty object, which Ask reports as "unknown
    // reason" and Start as a failed start.
    return QJsonDocument::fromJson(process_.readLine()).object();
}

void OfficeBridge::Stop() {
    if (process_.state() == QProcess::NotRunning || StopRequested()) {
        Kill();  // the bridge is gone (LibreOffice may not be), or there is no time to wait
        return;
    }
    process_.write("{\"op\": \"quit\"}\n");
    // The script sees the end of its input after the quit line.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(kStopMilliseconds)) Kill();
    // Runs after an orderly end too, since members of the group can outlive the script.
    Kill();
}

// Ends the whole group the bridge leads (LibreOffice's launcher and the program it started).
void OfficeBridge::Kill() {
    KillGroup(group_);
    killedAtOnce_.reset();
    killedAtProgramEnd_.reset();
    ReleaseGroup(group_);
    group_ = 0;
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();  // where no group could be made, the bridge at least
        process_.waitForFinished(kStopMilliseconds);
    }
}

}  // namespace drennic::office
