#include "filelist/ListEditing.h"

#include "core/ErrorReport.h"

namespace drennic {

bool IsBusy(const Host& host) { return host.MousePointer() == kPointerHourglass; }

void RemoveSelectedRow(const Host& host, FileRows& rows) {
    if (IsBusy(host) || rows.Count() == 0) return;
    const int selected = rows.SelectedIndex();
    if (selected > 0) rows.Remove(selected);
}

void ClearList(Host& host, FileRows& rows) {
    Procedure proc(host, QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton5_Click "));
    if (proc.Test(100, [&] { return IsBusy(host); })) return;
    proc.Step(102, [&] { rows.Clear(); });
}

int DragOverRow(FileRows& rows, int dragIndex, int targetIndex) {
    if (targetIndex <= 0 || dragIndex <= 0) return 0;
    const QString dragged = rows.Text(dragIndex);
    const QString target = rows.Text(targetIndex);
    if (dragged == target) return 0;
    rows.SetText(dragIndex, target);
    rows.SetText(targetIndex, dragged);
    rows.Select(targetIndex);
    return targetIndex;
}

int AutoScrollRow(int pointerY, int height, int band, int targetIndex, int count) {
    if (pointerY < band && targetIndex > 1) return targetIndex - 1;
    if (pointerY >= height - band && targetIndex + 1 <= count) return targetIndex + 1;
    return 0;
}

}  // namespace drennic
