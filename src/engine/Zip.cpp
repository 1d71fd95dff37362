#include "engine/Zip.h"

#include "core/Failure.h"

#include <QFile>
#include <zip.h>

namespace drennic::engine {

namespace {

QString LibzipText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString OpenFailureText(const QString& displayName, int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("The file \"%1\" is not a presentation: it is not a ZIP package.").arg(displayName);
    case ZIP_ER_NOENT:
        return QStringLiteral("The file \"%1\" cannot be found.").arg(displayName);
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return QStringLiteral("The file \"%1\" cannot be read.").arg(displayName);
    case ZIP_ER_INCONS:
        return QStringLiteral("The file \"%1\" is damaged: its ZIP package is inconsistent (the file may be truncated).")
            .arg(displayName);
    case ZIP_ER_EXISTS:
        return QStringLiteral("The file \"%1\" is damaged: its ZIP package holds the same entry twice.")
            .arg(displayName);
    default:
        return QStringLiteral("The file \"%1\" is damaged: %2.").arg(displayName, LibzipText(code));
    }
}

}  // namespace

ZipReader::ZipReader(const QString& path, const QString& displayName) : displayName_(displayName) {
    int code = 0;
    // ZIP_CHECKCONS also rejects duplicate names and headers that disagree with the directory.
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) throw Failure(OpenFailureText(displayName, code));
    try {
        listEntries();
    } catch (...) {
        zip_discard(archive_);
        throw;
    }
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

void ZipReader::listEntries() {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            throw Failure(QStringLiteral("The file \"%1\" is damaged: an entry of its ZIP package cannot be read.")
                              .arg(displayName_));
        if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
            throw Failure(QStringLiteral("The file \"%1\" is password-protected.").arg(displayName_));
        ZipEntry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.index = static_cast<zip_uint64_t>(i);
        entry.size = static_cast<std::int64_t>(st.size);
        entry.compressedSize = static_cast<std::int64_t>(st.comp_size);
        entry.method = st.comp_method;
        const QString key = entry.name.toLower();
        if (byLowerName_.contains(key))
            throw Failure(QStringLiteral("The file \"%1\" is damaged: its ZIP package holds \"%2\" twice.")
                              .arg(displayName_, entry.name));
        byLowerName_.insert(key, entries_.size());
        entries_.push_back(entry);
    }
}

const ZipEntry* ZipReader::find(const QString& name) const {
    auto it = byLowerName_.find(name.toLower());
    return it == byLowerName_.end() ? nullptr : &entries_[it.value()];
}

QByteArray ZipReader::read(const ZipEntry& entry, std::int64_t limit) const {
    const auto damaged = [&](const QString& why) {
        return Failure(QStringLiteral("The file \"%1\" is damaged: the part \"%2\" %3.")
                           .arg(displayName_, entry.name, why));
    };
    if (entry.size > limit)
        throw Failure(QStringLiteral("The file \"%1\" cannot be opened: the part \"%2\" would unpack to %3 bytes, "
                                     "more than the %4 bytes allowed.")
                          .arg(displayName_, entry.name)
                          .arg(entry.size)
                          .arg(limit));
    zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
    if (!file) throw damaged(QStringLiteral("cannot be unpacked"));
    QByteArray bytes(static_cast<qsizetype>(entry.size), Qt::Uninitialized);
    std::int64_t done = 0;
    while (done < entry.size) {
        const zip_int64_t n = zip_fread(file, bytes.data() + done, static_cast<zip_uint64_t>(entry.size - done));
        if (n <= 0) break;
        done += n;
    }
    // One more read proves the stream ends where the header says it does (and checks the CRC).
    char extra = 0;
    const zip_int64_t tail = done == entry.size ? zip_fread(file, &extra, 1) : -1;
    zip_fclose(file);
    if (done != entry.size || tail != 0) throw damaged(QStringLiteral("does not unpack to its recorded size"));
    return bytes;
}

ZipWriter::ZipWriter(const QString& path) : path_(path) {
    int code = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive_)
        throw Failure(QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, LibzipText(code)));
}

ZipWriter::~ZipWriter() {
    if (archive_) zip_discard(archive_);
}

std::uint64_t ZipWriter::add(const QString& name, zip_source_t* source) {
    if (!source) throw Failure(QStringLiteral("The file \"%1\" cannot be written: out of memory.").arg(path_));
    const zip_int64_t index = zip_file_add(archive_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw Failure(QStringLiteral("The file \"%1\" cannot be written: %2.")
                          .arg(path_, QString::fromUtf8(zip_strerror(archive_))));
    }
    return static_cast<std::uint64_t>(index);
}

void ZipWriter::addBytes(const QString& name, const QByteArray& bytes) {
    keepAlive_.push_back(bytes);
    add(name, zip_source_buffer(archive_, keepAlive_.back().constData(),
                                static_cast<zip_uint64_t>(keepAlive_.back().size()), 0));
}

void ZipWriter::addRawCopy(const QString& name, const ZipReader& from, const ZipEntry& entry) {
    const std::uint64_t index =
        add(name, zip_source_zip(archive_, from.handle(), entry.index, ZIP_FL_COMPRESSED, 0, -1));
    // Keeping the source's method is what lets libzip copy the bytes as they are; left at the
    // default, it would deflate entries the source stored.
    zip_set_file_compression(archive_, index, entry.method, 0);
}

void ZipWriter::commit() {
    if (zip_close(archive_) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive_));
        zip_discard(archive_);
        archive_ = nullptr;
        QFile::remove(path_);
        throw Failure(QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path_, why));
    }
    archive_ = nullptr;
    keepAlive_.clear();
}

}  // namespace drennic::engine
