#include "PartList.h"

#include <QFile>
#include <memory>
#include <zip.h>

namespace drennic::fuzz {

PartList ParsePartList(const QByteArray& bytes) {
    PartList parts;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf(kPartSeparator, start);
        if (end < 0) end = bytes.size();
        const QByteArray chunk = bytes.mid(start, end - start);
        const qsizetype newline = chunk.indexOf('\n');
        if (newline > 0) parts.emplace_back(chunk.left(newline), chunk.mid(newline + 1));
        start = end + kPartSeparator.size();
    }
    return parts;
}

QByteArray FormatPartList(const PartList& parts) {
    QByteArray bytes;
    for (const auto& [name, data] : parts) {
        if (!bytes.isEmpty()) bytes += kPartSeparator;
        bytes += name + '\n' + data;
    }
    return bytes;
}

PartList ReadPackageParts(const QString& path) {
    PartList parts;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) return parts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0) continue;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) continue;
        QByteArray data(qsizetype(st.size), '\0');
        const zip_int64_t read = zip_fread(file, data.data(), st.size);
        zip_fclose(file);
        if (read == zip_int64_t(st.size)) parts.emplace_back(QByteArray(st.name), data);
    }
    zip_discard(archive);
    return parts;
}

bool WriteStoredPackage(const PartList& parts, const QString& path) {
    QFile::remove(path);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, data] : parts) {
        // libzip copies the buffer (freep = 0 keeps ownership here; the data outlives zip_close).
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace drennic::fuzz
