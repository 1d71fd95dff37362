#pragma once

#include "filelist/FileRows.h"

#include <QTreeWidget>

namespace drennic {

// The file list's rows as ListView1 shows them: one top-level item per row, its text in column 1.
class TreeWidgetRows : public FileRows {
public:
    explicit TreeWidgetRows(QTreeWidget* tree) : tree_(tree) {}

    int Count() const override { return tree_->topLevelItemCount(); }
    QString Text(int index) const override;
    void SetText(int index, const QString& text) override;
    void Add(const QString& text) override;
    void Remove(int index) override;
    void Clear() override { tree_->clear(); }
    int SelectedIndex() const override;
    void Select(int index) override;
    void EnsureVisible(int index) override;

private:
    QTreeWidgetItem* Row(int index) const;

    QTreeWidget* tree_;
};

}  // namespace drennic
