#include "engine/opc/ZipFiles.h"

#include "core/InputFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <zip.h>

namespace drennic::engine::opc {
namespace {

// Reads are served from a window; reads of this size or more go straight to the caller's buffer.
constexpr qint64 kDirectRead = qint64(64) << 10;
// The window is filled with a few kilobytes where reading jumps (to an entry's header: most parts
// are smaller than that), and with twice as much as the last time each time reading goes on past
// it (an entry's data, which libzip reads a few kilobytes at a time), up to the largest window.
constexpr qint64 kSmallestWindow = qint64(4) << 10;
constexpr qint64 kLargestWindow = qint64(1) << 20;
// Written bytes are kept until this many are waiting.
constexpr std::size_t kWriteBuffer = std::size_t(1) << 20;

// The system's reason for the last failed file operation, kept right after it fails.
int LastSystemError() { return errno; }

// A file written whose offset moves only when the next write does not start where the last one ended.
class PositionedFile {
public:
    QFile file;

    bool writeAt(qint64 offset, const char* bytes, qint64 length) {
        if (!moveTo(offset)) return false;
        const bool written = file.write(bytes, length) == length;
        offset_ = written ? offset + length : -1;
        return written;
    }

private:
    bool moveTo(qint64 offset) {
        if (offset == offset_) return true;
        if (!file.seek(offset)) return false;
        offset_ = offset;
        return true;
    }
    // Where the next transfer would start without a seek; 0 suits a file that has just been
    // opened, -1 means unknown.
    qint64 offset_ = 0;
};

zip_int64_t Supports(std::initializer_list<zip_source_cmd_t> commands) {
    zip_int64_t bits = 0;
    for (zip_source_cmd_t command : commands) bits |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
    return bits;
}

// Records the error where ZIP_SOURCE_ERROR later fetches it, and returns the -1 a callback
// reports, so callers can return the result directly.
zip_int64_t Fail(zip_error_t& error, int code, int system = 0) {
    zip_error_set(&error, code, system);
    return -1;
}

// Moves `offset` as a seek command's arguments (`args`, `length`) ask, within `size` bytes.
zip_int64_t Seek(qint64& offset, qint64 size, void* args, zip_uint64_t length, zip_error_t& error) {
    // libzip decodes the arguments and refuses a target outside 0 to `size`; `offset` is then left
    // as it was. With offset 40 and size 100, a move of -10 from the current position gives 30.
    const zip_int64_t to =
        zip_source_seek_compute_offset(zip_uint64_t(offset), zip_uint64_t(size), args, length, &error);
    if (to < 0) return -1;
    offset = to;
    return 0;
}

class ReadSource {
public:
    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<ReadSource*>(state)->handle(data, length, command);
    }

    explicit ReadSource(std::shared_ptr<const InputFile> file)
        : file_(std::move(file)), size_(file_->size()), modified_(file_->lastModified()) {
        zip_error_init(&error_);
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Only the position starts over. The window keeps its bytes, so a reopened source can
            // be served from it without touching the disk.
            position_ = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(static_cast<char*>(data), qint64(length));
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_SEEK:
            return Seek(position_, size_, data, length, error_);
        case ZIP_SOURCE_TELL:
            return position_;
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t)) return Fail(error_, ZIP_ER_INVAL);
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            stat->size = zip_uint64_t(size_);
            stat->mtime = time_t(modified_);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ACCEPT_EMPTY:
            // Zero tells libzip that an empty file is not to be taken as an empty archive.
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&error_);
            // The state ends here, so nothing may touch a member after this; the error has to be
            // released first.
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return Supports({ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                             ZIP_SOURCE_STAT, ZIP_SOURCE_ACCEPT_EMPTY, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                             ZIP_SOURCE_SUPPORTS});
        default:
            return Fail(error_, ZIP_ER_OPNOTSUPP);
        }
    }

    zip_int64_t read(char* into, qint64 length) {
        qint64 done = 0;
        while (done < length && position_ < size_) {
            if (position_ >= windowStart_ && position_ < windowStart_ + windowFilled_) {
                const qint64 n = std::min(length - done, windowStart_ + windowFilled_ - position_);
                std::memcpy(into + done, window_.data() + (position_ - windowStart_), std::size_t(n));
                done += n;
                position_ += n;
                continue;
            }
            const qint64 wanted = length - done;
            const bool direct = wanted >= kDirectRead;
            const qint64 n = direct ? file_->readAt(position_, into + done, wanted) : fillWindow();
            if (n < 0) return Fail(error_, ZIP_ER_READ, LastSystemError());
            if (n == 0) break;  // the file is shorter than it was
            if (direct) {
                done += n;
                position_ += n;
            }
        }
        return done;
    }

    // The window's memory is kept at the largest size it has had: a vector resized for each fill
    // would clear the bytes the read is about to write.
    qint64 fillWindow() {
        const bool goingOn = windowFilled_ > 0 && position_ == windowStart_ + windowFilled_;
        windowSize_ = goingOn ? std::min(windowSize_ * 2, kLargestWindow) : kSmallestWindow;
        if (qint64(window_.size()) < windowSize_) window_.resize(std::size_t(windowSize_));
        const qint64 n = file_->readAt(position_, window_.data(), windowSize_);
        windowFilled_ = std::max<qint64>(n, 0);
        windowStart_ = position_;
        return n;
    }

    std::shared_ptr<const InputFile> file_;
    qint64 size_ = 0;
    qint64 modified_ = 0;
    qint64 position_ = 0;
    std::vector<char> window_;
    qint64 windowFilled_ = 0;  // bytes of the window read from the file
    qint64 windowStart_ = 0;
    qint64 windowSize_ = kSmallestWindow;
    zip_error_t error_{};
};

class WriteSource {
public:
    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<WriteSource*>(state)->handle(data, length, command);
    }

    WriteSource(const QString& path, bool reserved, int reservedHandle)
        : path_(path), reserved_(reserved), reservedHandle_(reservedHandle) {
        zip_error_init(&error_);
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        // libzip asks whether the archive exists: "no file" makes it start an empty one, a file
        // there makes opening with ZIP_EXCL fail. It reads nothing of a new archive.
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
            return 0;
        case ZIP_SOURCE_BEGIN_WRITE:
            return beginWrite();
        case ZIP_SOURCE_WRITE:
            return write(static_cast<const char*>(data), qint64(length));
        case ZIP_SOURCE_SEEK_WRITE:
            // The cursor can't be moved past the end of what has been written, so the archive gets
            // no gaps.
            return Seek(cursor_, end_, data, length, error_);
        case ZIP_SOURCE_TELL_WRITE:
            return cursor_;
        case ZIP_SOURCE_COMMIT_WRITE:
            return commitWrite();
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
            removeFile();
            return 0;
        case ZIP_SOURCE_ACCEPT_EMPTY:
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_FREE:
            // An open file here means writing began and was not committed. After a commit the file
            // is closed and stays; when creating it failed because one existed, that file was
            // never opened and is not touched.
            if (file_.file.isOpen()) removeFile();
            zip_error_fini(&error_);
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return Supports({ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                             ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS,
                             ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                             ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE,
                             ZIP_SOURCE_ACCEPT_EMPTY});
        default:
            return Fail(error_, ZIP_ER_OPNOTSUPP);
        }
    }

    zip_int64_t stat(void* data, zip_uint64_t length) {
        const QFileInfo existing(path_);
        if (reserved_ || !existing.exists()) return Fail(error_, ZIP_ER_READ, ENOENT);
        if (length < sizeof(zip_stat_t)) return Fail(error_, ZIP_ER_INVAL);
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE;
        stat->size = zip_uint64_t(existing.size());
        return sizeof(zip_stat_t);
    }

    zip_int64_t beginWrite() {
        if (!open()) return Fail(error_, QFileInfo::exists(path_) ? ZIP_ER_EXISTS : ZIP_ER_OPEN, LastSystemError());
        buffer_.reserve(kWriteBuffer);
        bufferStart_ = cursor_ = end_ = 0;
        return 0;
    }

    // Bytes land in the buffer when they continue or overwrite what it holds (libzip goes back to
    // a local header it has just written); anything else writes the buffer out first.
    zip_int64_t write(const char* bytes, qint64 length) {
        // A cursor exactly at the buffer's end still continues it. If the buffer starts at 0 and
        // holds 1000 bytes, writing 10 bytes at 998 overwrites 2 and appends 8, while a write at
        // 14 of 4 bytes changes them in place and leaves the length alone.
        const qint64 bufferEnd = bufferStart_ + qint64(buffer_.size());
        if (cursor_ < bufferStart_ || cursor_ > bufferEnd) {
            if (!flush()) return -1;
            // The buffer is empty after the flush, so it can begin at the cursor, wherever that
            // is.
            bufferStart_ = cursor_;
        }
        const std::size_t at = std::size_t(cursor_ - bufferStart_);
        const std::size_t overwritten = std::min(std::size_t(length), buffer_.size() - at);
        std::memcpy(buffer_.data() + at, bytes, overwritten);
        buffer_.insert(buffer_.end(), bytes + overwritten, bytes + length);
        cursor_ += length;
        end_ = std::max(end_, cursor_);
        // The limit is checked after the append, so a single large write is held whole for a
        // moment and then goes out in one transfer.
        if (buffer_.size() >= kWriteBuffer && !flush()) return -1;
        return length;
    }

    // The buffer is emptied only after its bytes are written, and its start moves on by as many,
    // so that sequential writing continues without a seek.
    bool flush() {
        if (buffer_.empty()) return true;
        if (!file_.writeAt(bufferStart_, buffer_.data(), qint64(buffer_.size()))) {
            Fail(error_, ZIP_ER_WRITE, LastSystemError());
            return false;
        }
        bufferStart_ += qint64(buffer_.size());
        buffer_.clear();
        return true;
    }

    zip_int64_t commitWrite() {
        // Has to come before the close, as the last bytes usually still wait in the buffer.
        if (!flush()) return -1;
        file_.file.close();
        // close() returns nothing, so a failure in it shows only in the file's error state.
        if (file_.file.error() != QFileDevice::NoError) return Fail(error_, ZIP_ER_CLOSE, LastSystemError());
        return 0;
    }

    // The reserved file is empty and already open: written through its handle, it is not opened
    // by its name again.
    bool open() {
        constexpr QIODevice::OpenMode kWriting = QIODevice::WriteOnly | QIODevice::Unbuffered;
        if (reservedHandle_ >= 0) return file_.file.open(reservedHandle_, kWriting, QFileDevice::DontCloseHandle);
        file_.file.setFileName(path_);
        return file_.file.open(kWriting | (reserved_ ? QIODevice::Truncate : QIODevice::NewOnly));
    }

    void removeFile() {
        file_.file.close();
        QFile::remove(path_);
        buffer_.clear();
    }

    const QString path_;
    PositionedFile file_;
    std::vector<char> buffer_;
    qint64 bufferStart_ = 0;  // where the buffer's first byte goes in the file
    qint64 cursor_ = 0;
    qint64 end_ = 0;
    zip_error_t error_{};
    const bool reserved_;
    const int reservedHandle_;
};

}  // namespace

zip_source_t* OpenZipFileForReading(std::shared_ptr<const InputFile> file, zip_error_t* error) {
    if (!file->isOpen()) {
        zip_error_set(error, QFileInfo::exists(file->path()) ? ZIP_ER_OPEN : ZIP_ER_NOENT, 0);
        return nullptr;
    }
    auto* state = new ReadSource(std::move(file));
    zip_source_t* source = zip_source_function_create(&ReadSource::Callback, state, error);
    if (!source) delete state;
    return source;
}

zip_source_t* CreateZipFileForWriting(const QString& path, zip_error_t* error, bool reserved, int reservedHandle) {
    auto* state = new WriteSource(path, reserved, reservedHandle);
    zip_source_t* source = zip_source_function_create(&WriteSource::Callback, state, error);
    if (!source) delete state;
    return source;
}

}  // namespace drennic::engine::opc
