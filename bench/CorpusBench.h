#pragma once

// What the benchmarks over the shared corpus have in common: finding its decks beside the
// repository, timing runs, and splitting or copying into a fresh folder.

#include "engine/SplitLoop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

namespace drennic::bench {

// The corpus's files folder (../shared/corpus/files beside the repository), with a trailing slash.
inline QString CorpusFolder() {
    QString source = qEnvironmentVariable("DRENNIC_SOURCE_DIR");
    if (source.isEmpty()) source = QStringLiteral(DRENNIC_BENCH_SOURCE_DIR);
    return source + QStringLiteral("/../shared/corpus/files/");
}

// The named corpus decks that are there.
inline QStringList CorpusDecks(std::initializer_list<const char*> names) {
    QStringList decks;
    for (const char* name : names)
        if (QFile::exists(CorpusFolder() + QLatin1String(name))) decks << CorpusFolder() + QLatin1String(name);
    return decks;
}

inline double Seconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e9;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Splits `deck` through the object model into an emptied `folder`; the pieces written.
inline QStringList SplitInto(model::Automation& automation, const QString& deck, int n, const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return testing::SplitThroughModel(automation, deck, n, folder);
}

// Copies `files` into an emptied `folder`, as the measure a split is held against.
inline void CopyAll(const QStringList& files, const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const QString& file : files) QFile::copy(file, folder + u'/' + QFileInfo(file).fileName());
}

}  // namespace drennic::bench
