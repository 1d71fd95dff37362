#include "shell/TreeWidgetRows.h"

#include "core/Failure.h"

namespace drennic {

QTreeWidgetItem* TreeWidgetRows::Row(int index) const {
    QTreeWidgetItem* item = tree_->topLevelItem(index - 1);
    if (!item) throw Failure(FailureKind::Other, QStringLiteral("Index out of bounds"));
    return item;
}

QString TreeWidgetRows::Text(int index) const { return Row(index)->text(0); }

void TreeWidgetRows::SetText(int index, const QString& text) { Row(index)->setText(0, text); }

void TreeWidgetRows::Add(const QString& text) { tree_->addTopLevelItem(new QTreeWidgetItem({text})); }

void TreeWidgetRows::Remove(int index) {
    Row(index);
    delete tree_->takeTopLevelItem(index - 1);
}

int TreeWidgetRows::SelectedIndex() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    return selected.isEmpty() ? 0 : tree_->indexOfTopLevelItem(selected.front()) + 1;
}

void TreeWidgetRows::Select(int index) { tree_->setCurrentItem(Row(index)); }

void TreeWidgetRows::EnsureVisible(int index) { tree_->scrollToItem(Row(index)); }

}  // namespace drennic
