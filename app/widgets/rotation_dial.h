#pragma once
// The rotation dial: a wrapping dial of positions 0 to 360 that signals only a real change, by the
// user or by code.
#include <QDial>

class TRotationDial : public QDial {
    Q_OBJECT
public:
    explicit TRotationDial(QWidget* parent = nullptr);

    int Position() const { return value(); }
    // Clamped into 0..360; nothing happens for the position it holds.
    void SetPosition(int position) { setValue(position); }

signals:
    void Change();
};
