/*
 * Adapts QSlider so that a position set by code and a move by the user both end in Change.
 */
#include "app/widgets/track_bar.h"

#include <QScopedValueRollback>
#include <algorithm>

TTrackBar::TTrackBar(QWidget* parent) : TTrackBar(0, 10, parent) {}

TTrackBar::TTrackBar(int min, int max, QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(min, max);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!FAssigning)
            emit Change();
    });
}

void TTrackBar::SetPosition(int position)
{
    {
        // Mutes the valueChanged handler, so a new value fires Change once, from the last line,
        // not twice.
        const QScopedValueRollback assigning(FAssigning, true);
        setValue(std::clamp(position, minimum(), maximum()));
    }
    emit Change();
}
