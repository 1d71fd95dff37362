#pragma once

// The parts fuzzer's input format: parts separated by "\n@@\n", each a name line then its bytes.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace drennic::fuzz {

using PartList = std::vector<std::pair<QByteArray, QByteArray>>;

inline const QByteArray kPartSeparator = QByteArrayLiteral("\n@@\n");

PartList ParsePartList(const QByteArray& bytes);
QByteArray FormatPartList(const PartList& parts);

// Reads every entry of a ZIP file; empty when it cannot be read.
PartList ReadPackageParts(const QString& path);
// Writes the parts as a stored (uncompressed) ZIP; false when libzip refuses them.
bool WriteStoredPackage(const PartList& parts, const QString& path);

}  // namespace drennic::fuzz
