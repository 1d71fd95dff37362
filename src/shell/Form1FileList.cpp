// The file list's handlers: adding by dialog, by drop and by folder; removing and reordering rows.
#include "filelist/AddFiles.h"
#include "filelist/ListEditing.h"
#include "shell/Form1.h"
#include "shell/ListView1Events.h"
#include "shell/TreeWidgetRows.h"
#include "util/Paths.h"

#include <QDir>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

namespace drennic {
namespace {

// The local files and folders of dragged data, in the drag source's order.
QStringList DroppedPaths(const QMimeData* data) {
    QStringList paths;
    // Missing data or data without URLs gives an empty list, which ListView1_OLEDragOver reports
    // as no drop possible.
    if (!data || !data->hasUrls()) return paths;
    // Web links and other non-local URLs are left out, so a drag that holds nothing else is
    // refused as well.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    return paths;
}

}  // namespace

void Form1::SetUpFileList() {
    // Qt's own dragging stays off because ListView1_MouseMove reorders the rows itself.
    ListView1->setDragEnabled(false);
    ListView1->setAcceptDrops(true);
    // In a scrolling widget the viewport is what receives mouse and drop events, so it needs these
    // settings too.
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->viewport()->setMouseTracking(true);
    connect(ListView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) { ListView1_ItemClick(item); });
    new ListView1Events(*this);
}

void Form1::PushButton1_Click() {
    TreeWidgetRows rows(ListView1);
    AddFilesByDialog(host_, rows);
}

void Form1::PushButton4_Click() {
    TreeWidgetRows rows(ListView1);
    AddAllFilesInFolder(host_, rows);
}

void Form1::PushButton5_Click() {
    TreeWidgetRows rows(ListView1);
    ClearList(host_, rows);
}

void Form1::ListView1_KeyDown(int keyCode) {
    // The code must be 46 for Delete; Qt::Key_Delete has another value and would be ignored here.
    if (keyCode != kKeyDelete) return;
    TreeWidgetRows rows(ListView1);
    RemoveSelectedRow(host_, rows);
}

// Acts on the selected row, like the Delete key, and takes no position.
void Form1::ListView1_DblClick() {
    TreeWidgetRows rows(ListView1);
    RemoveSelectedRow(host_, rows);
}

// Marks the drag only. The row comes from ListView1_ItemClick, and ListView1_MouseUp ends the
// drag.
void Form1::ListView1_MouseDown() { IsDragging = true; }

void Form1::ListView1_ItemClick(QTreeWidgetItem* item) {
    // The drag cursor beside the program (or installed); without a readable picture the pointer stays as it is.
    const QPixmap dragCursor(ProgramFile(QStringLiteral("drag.ico")));
    if (!dragCursor.isNull()) ListView1->viewport()->setCursor(QCursor(dragCursor));
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    // The selected row is the one dragged; the pressed item serves when nothing is selected.
    QTreeWidgetItem* dragged = selected.isEmpty() ? item : selected.front();
    // A persistent index follows its row when rows above it are added or removed.
    DragItem = QPersistentModelIndex(ListView1->model()->index(ListView1->indexOfTopLevelItem(dragged), 0));
}

void Form1::ListView1_MouseMove(const QPoint& position) {
    if (host_.MousePointer() != kPointerHourglass) host_.SetMousePointer(kPointerDefault);
    if (!IsDragging) return;
    QTreeWidgetItem* target = ListView1->itemAt(position);
    // The row helpers count from 1 and use 0 for no row, so Qt's row 0 becomes 1 and a pointer
    // below the last row gives 0.
    const int targetIndex = target ? ListView1->indexOfTopLevelItem(target) + 1 : 0;
    const int dragIndex = DragItem.isValid() ? DragItem.row() + 1 : 0;
    TreeWidgetRows rows(ListView1);
    const int moved = DragOverRow(rows, dragIndex, targetIndex);
    // Nothing moved. The code below reads target, so it relies on a result of 0 whenever the
    // target index is 0.
    if (moved == 0) return;
    // The index is taken anew at the row's new place, so the next mouse move continues from there:
    // a result of 3 is Qt's row 2.
    DragItem = QPersistentModelIndex(ListView1->model()->index(moved - 1, 0));
    // Scrolls when the pointer is within one row of the list's top or bottom edge.
    const int band = ListView1->visualItemRect(target).height();
    const int scrollTo = AutoScrollRow(position.y(), ListView1->viewport()->height(), band, moved, rows.Count());
    if (scrollTo > 0) rows.EnsureVisible(scrollTo);
}

void Form1::ListView1_MouseUp() {
    IsDragging = false;
    // Undoes the drag cursor that ListView1_ItemClick put on the viewport.
    ListView1->viewport()->setCursor(Qt::ArrowCursor);
}

bool Form1::ListView1_OLEDragOver(const QMimeData* mimeData) { return !DroppedPaths(mimeData).isEmpty(); }

void Form1::ListView1_OLEDragDrop(const QMimeData* mimeData) {
    TreeWidgetRows rows(ListView1);
    AddDroppedPaths(host_, rows, DroppedPaths(mimeData));
}

void Form1::AddStartFiles(const QStringList& paths) {
    QStringList absolute;
    // Relative paths are resolved against the current directory, so the list holds full paths
    // whatever the command line gave.
    for (const QString& path : paths) absolute << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    TreeWidgetRows rows(ListView1);
    AddDroppedPaths(host_, rows, absolute);
}

}  // namespace drennic
