#include "office/Routes.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace drennic::office {

namespace {

QMutex& RoutesLock() {
    static QMutex lock;
    return lock;
}

QHash<QString, QString>& Routes() {
    static QHash<QString, QString> routes;
    return routes;
}

}  // namespace

void RecordRoute(const QString& file, const QString& route) {
    const QMutexLocker locker(&RoutesLock());
    Routes().insert(QFileInfo(file).absoluteFilePath(), route);
}

QString RouteTaken(const QString& file) {
    const QMutexLocker locker(&RoutesLock());
    return Routes().value(QFileInfo(file).absoluteFilePath());
}

}  // namespace drennic::office
