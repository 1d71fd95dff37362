#include "shell/ListView1Events.h"

#include "shell/Form1.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace drennic {

ListView1Events::ListView1Events(Form1& form)
    : QObject(&form), form_(form), list_(form.ListView1), viewport_(form.ListView1->viewport()) {
    list_->installEventFilter(this);
    viewport_->installEventFilter(this);
}

bool ListView1Events::eventFilter(QObject* watched, QEvent* event) {
    if (!list_ || !viewport_) return false;
    if (watched == list_) return ListEvent(event);
    if (watched == viewport_) return ViewportEvent(event);
    return false;
}

bool ListView1Events::ListEvent(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    form_.ListView1_KeyDown(key->key() == Qt::Key_Delete ? Form1::kKeyDelete : 0);
    return false;
}

bool ListView1Events::ViewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        form_.ListView1_MouseDown();
        return false;
    case QEvent::MouseMove:
        form_.ListView1_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        // While a row is dragged the view must not drag a selection of its own.
        return form_.IsDragging;
    case QEvent::MouseButtonRelease:
        form_.ListView1_MouseUp();
        return false;
    case QEvent::MouseButtonDblClick:
        form_.ListView1_DblClick();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (form_.ListView1_OLEDragOver(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        form_.ListView1_OLEDragDrop(drop->mimeData());
        return true;
    }
    default:
        return false;
    }
}

}  // namespace drennic
