#include "sniff/ZipSniff.h"

#include "core/InputFile.h"
#include "sniff/OpenDocumentTypes.h"

#include <QXmlStreamReader>
#include <cstdio>
#include <optional>
#include <zip.h>

namespace drennic::sniff {

namespace {

// Far above what either entry holds in a real file; a larger one is not read.
constexpr zip_uint64_t kMimetypeLimit = 256;
constexpr zip_uint64_t kContentTypesLimit = 1 << 20;

// The entry's content, unpacked; null when it is missing, larger than `limit` or unreadable.
std::optional<QByteArray> ReadEntry(zip_t* archive, const char* name, zip_flags_t flags, zip_uint64_t limit) {
    const zip_int64_t index = zip_name_locate(archive, name, flags);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0) return std::nullopt;
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > limit) return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file) return std::nullopt;
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_uint64_t done = 0;
    while (done < stat.size) {
        const zip_int64_t n = zip_fread(file, bytes.data() + done, stat.size - done);
        if (n <= 0) break;
        done += zip_uint64_t(n);
    }
    zip_fclose(file);
    if (done != stat.size) return std::nullopt;
    return bytes;
}

// The OpenDocument row the mimetype entry names; null for any other type.
const formats::PresentationFormat* OpenDocumentFormat(zip_t* archive) {
    const std::optional<QByteArray> mimetype = ReadEntry(archive, "mimetype", 0, kMimetypeLimit);
    if (!mimetype) return nullptr;
    const QByteArray type = mimetype->trimmed();
    if (type == kPresentationType) return &formats::FormatNamed("odp");
    if (type == kPresentationTemplateType) return &formats::FormatNamed("otp");
    return nullptr;
}

const formats::PresentationFormat* FormatOfMainContentType(QStringView type) {
    for (const formats::PresentationFormat& row : formats::kPresentationFormats)
        if (*row.mainContentType && type.compare(QLatin1String(row.mainContentType), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// The package row whose main content type [Content_Types].xml names, on an Override or a Default.
const formats::PresentationFormat* PackageFormat(zip_t* archive) {
    // Part names, this one among them, match without regard to case.
    const std::optional<QByteArray> types =
        ReadEntry(archive, "[Content_Types].xml", ZIP_FL_NOCASE, kContentTypesLimit);
    if (!types) return nullptr;
    QXmlStreamReader xml(*types);
    while (xml.readNextStartElement()) {
        if (const auto* row = FormatOfMainContentType(xml.attributes().value(QLatin1String("ContentType"))))
            return row;
        if (xml.name() != QLatin1String("Types")) xml.skipCurrentElement();
    }
    return nullptr;
}

Sniffed SniffArchive(zip_t* archive) {
    if (const formats::PresentationFormat* format = OpenDocumentFormat(archive))
        return {Content::OpenDocument, Route::OpenDocument, format};
    return {Content::Package, Route::Package, PackageFormat(archive)};
}

// Takes `source`. A ZIP libzip cannot open is still a package: the package reader says what is wrong.
Sniffed SniffSource(zip_source_t* source) {
    if (!source) return {Content::Package, Route::Package};
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return {Content::Package, Route::Package};
    }
    Sniffed sniffed = SniffArchive(archive);
    zip_discard(archive);
    return sniffed;
}

}  // namespace

Sniffed SniffZipFile(const InputFile& file) {
    std::FILE* stream = file.openStream();
    if (!stream) return SniffSource(nullptr);
    // The source closes the stream when it goes.
    zip_source_t* source = zip_source_filep_create(stream, 0, -1, nullptr);
    if (!source) std::fclose(stream);
    return SniffSource(source);
}

Sniffed SniffZipBytes(QByteArrayView bytes) {
    return SniffSource(zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, nullptr));
}

}  // namespace drennic::sniff
