#pragma once
// A wheel over a value control (combo box, spin box, slider, dial) inside a scroll area scrolls the
// area unless the user has put the keyboard focus into that control: moving over the controls
// while scrolling changes nothing. The controls no longer take the focus from the wheel.
#include <QObject>

class QScrollArea;

class TWheelGuard : public QObject {
public:
    // Guards every value control that the area's content holds now.
    explicit TWheelGuard(QScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* FArea;
};
