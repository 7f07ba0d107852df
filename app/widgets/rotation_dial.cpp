/*
 * Configures the dial and chains valueChanged to Change; QAbstractSlider emits valueChanged only
 * when the value differs.
 */
#include "app/widgets/rotation_dial.h"

TRotationDial::TRotationDial(QWidget* parent) : QDial(parent)
{
    setRange(0, 360);
    setWrapping(true);
    setNotchesVisible(true);
    setNotchTarget(15);
    setSingleStep(1);
    setPageStep(15);
    setFixedSize(56, 56);
    connect(this, &QDial::valueChanged, this, &TRotationDial::Change);
}
