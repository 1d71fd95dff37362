#pragma once

// A slide's Export writes the picture its background shows, as its file stores it: nothing is
// drawn. The job's routes remember what they exported, so that UserPicture, given such a file back
// for a slide whose background is that same picture, knows it without reading the picture and
// leaves the slide as it is.

#include "engine/fill/BackgroundSource.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <mutex>
#include <optional>

namespace drennic::engine {

// The pictures one job exported, by file name: the file as written (its size and the time it was
// last written, to the millisecond) and which picture it is. A file written since is not
// recognised. Records of documents closed since are dropped: the job keeps those of its open ones.
class ExportedPictures {
public:
    // After the file was written.
    void Remember(const QString& fileName, ImageOrigin origin);
    // The picture the file holds when it is as Export wrote it.
    std::optional<ImageOrigin> Recall(const QString& fileName) const;

private:
    struct Record {
        qint64 size = 0;
        QDateTime written;
        ImageOrigin origin;
    };
    mutable std::mutex mutex_;
    std::map<QString, Record> records_;
    std::size_t recordsAfterPruning_ = 0;
};

// Writes the picture of the background the slide shows (a stretched or tiled picture fill) to
// `fileName`, its bytes as stored, and remembers it in `exported`. Throws Failure for a background
// without a picture, a picture that cannot be read and a file that cannot be written.
void ExportBackgroundPicture(BackgroundSource& source, const QString& fileName, ExportedPictures& exported);

// The picture the slide's background shows, where it comes from; none for other fills.
std::optional<ImageOrigin> ShownPicture(BackgroundSource& source);

}  // namespace drennic::engine
