#pragma once

// The file list's own edits: removing the selected row, emptying the list, and moving a row's
// entry by dragging it over the others.

#include "core/Host.h"
#include "filelist/FileRows.h"

namespace drennic {

// True while the main window shows the hourglass: the list's own edits then do nothing.
bool IsBusy(const Host& host);

// Delete key and double-click: removes the selected row unless busy.
void RemoveSelectedRow(const Host& host, FileRows& rows);

// "Clear List" (PushButton5_Click): empties the list unless busy, under the error report.
void ClearList(Host& host, FileRows& rows);

// One pointer move of a row drag over the row at targetIndex (0: no row under the pointer), with
// dragIndex the dragged row (0: none). Unless the two rows hold the same text, their texts change
// places and the target row is selected. Returns the dragged entry's new row, or 0 when nothing
// moved.
int DragOverRow(FileRows& rows, int dragIndex, int targetIndex);

// Where the list scrolls after a drag step: the row above the target when the pointer is within
// `band` of the list's top edge, the row below when it is within `band` of the bottom edge; 0 for
// no scrolling. pointerY and height are in the list's own coordinates.
int AutoScrollRow(int pointerY, int height, int band, int targetIndex, int count);

}  // namespace drennic
