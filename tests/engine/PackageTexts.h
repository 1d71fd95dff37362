#pragma once

// What a reader of a package sees on each slide: the text of its runs, in slide order.

#include <QString>
#include <QStringList>

namespace drennic::testing {

// The texts of each slide of a package, whitespace simplified, in slide order.
QStringList PackageSlideTexts(const QString& packagePath);

}  // namespace drennic::testing
