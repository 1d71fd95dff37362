#include "filelist/FileRows.h"

namespace drennic {

QStringList RowTexts(const FileRows& rows) {
    QStringList texts;
    texts.reserve(rows.Count());
    for (int i = 1; i <= rows.Count(); ++i) texts.append(rows.Text(i));
    return texts;
}

void RowList::Remove(int index) {
    texts_.removeAt(index - 1);
    if (selected_ == index)
        selected_ = 0;
    else if (selected_ > index)
        --selected_;
}

void RowList::Clear() {
    texts_.clear();
    selected_ = 0;
}

}  // namespace drennic
