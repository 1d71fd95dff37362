#pragma once

// Writing a new package from parts copied raw from a source package or given new bytes: the
// content types, the ZIP entries and an atomic save (a locked temporary file beside the target,
// flushed to the disk and renamed into place only when complete). Entries carry times taken from
// the source, never the time of writing, so the same parts give the same bytes (see Zip.h).

#include "core/Leftovers.h"
#include "engine/opc/PackageReader.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

namespace drennic::engine::opc {

struct PartToWrite {
    QString name;  // in the new package, normal form
    QString contentType;
    // Named in [Content_Types].xml by an override even where a default of the source would fit.
    bool override = false;
    // Either the source's entry, copied as its compressed bytes, or new bytes.
    const ZipEntry* copiedFrom = nullptr;
    QByteArray bytes;
    // With new bytes: the source entry they replace, whose time the entry keeps. A part the source
    // does not have takes the new-part time (see PackageWriter).
    const ZipEntry* rewrittenFrom = nullptr;
    // Parts are written in this order (the package root's relationships first; ties keep the
    // order of adding).
    std::uint64_t order = UINT64_MAX;
};

// Fails, naming the file, when `target` cannot take a new file: its folder is missing, or it is the
// file the source was read from (`sourcePath`), which is never written.
void RequireSaveTarget(const QString& target, const QString& sourcePath);

// Moves a file written by PackageWriter::writeBeside onto its target in one step, replacing it;
// the temporary file is removed when that fails.
void MoveIntoPlace(std::unique_ptr<TemporaryBeside> temporary);

class PackageWriter {
public:
    // Raw copies come from `source`, whose defaults name parts where they fit.
    explicit PackageWriter(const PackageReader& source) : source_(source), newPartTime_(source.zip().fileModified()) {}

    void add(PartToWrite part) { parts_.push_back(std::move(part)); }
    // The time of parts the source does not have; by default the time the source file was modified.
    void setNewPartTime(std::time_t time) { newPartTime_ = time; }
    // Writes the package at `target`; nothing is left behind when it fails, and the file the
    // source was read from (`sourcePath`) is never written.
    void save(const QString& target, const QString& sourcePath) const;
    // Rewriting a package in place: writes it to a new temporary file beside `target` and returns
    // it, for MoveIntoPlace once the source is closed (Windows cannot replace a file that is still
    // open).
    std::unique_ptr<TemporaryBeside> writeBeside(const QString& target) const;

    // [Content_Types].xml of the parts added.
    QByteArray contentTypesBytes() const;

private:
    std::vector<const PartToWrite*> inWritingOrder() const;
    void writeTo(const TemporaryBeside& temporary) const;
    std::time_t timeOf(const ZipEntry* rewrittenFrom) const;

    const PackageReader& source_;
    std::time_t newPartTime_;
    std::vector<PartToWrite> parts_;
};

}  // namespace drennic::engine::opc
