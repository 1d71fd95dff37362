#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace drennic {

class Form1;

// Hands the events of ListView1 and its viewport to the main window's ListView1_ handlers:
// keys, presses, moves, releases, double-clicks and drag-and-drop of files.
class ListView1Events : public QObject {
    Q_OBJECT

public:
    explicit ListView1Events(Form1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ListEvent(QEvent* event);
    bool ViewportEvent(QEvent* event);

    Form1& form_;
    // The watched widgets, compared only: events may still arrive while they are being destroyed.
    QPointer<QWidget> list_;
    QPointer<QWidget> viewport_;
};

}  // namespace drennic
