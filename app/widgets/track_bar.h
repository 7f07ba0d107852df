#pragma once
// A slider whose change event fires on every assignment of its position, after clamping it into the
// range, and on every move by the user; the position changes silently nowhere.
#include <QSlider>

class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent = nullptr);
    TTrackBar(int min, int max, QWidget* parent = nullptr);

    int Position() const { return value(); }
    // Clamps into Min..Max and fires Change, also when the position stays the same.
    void SetPosition(int position);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }

signals:
    void Change();

private:
    bool FAssigning = false;
};
