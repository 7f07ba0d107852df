/*
 * Takes wheel events from value controls without the focus and hands them to the scroll area's
 * viewport. The controls are collected once, in the constructor, so one added later is not
 * guarded.
 */
#include "app/widgets/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

TWheelGuard::TWheelGuard(QScrollArea* area) : QObject(area), FArea(area)
{
    QWidget* content = area->widget();
    if (!content)
        return;
    for (QWidget* control : content->findChildren<QWidget*>()) {
        // Scroll bars are sliders too, but must keep their own wheel.
        const bool value = qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                           (qobject_cast<QAbstractSlider*>(control) && !qobject_cast<QScrollBar*>(control));
        if (!value)
            continue;
        // With WheelFocus the turn itself would focus the control, and eventFilter would then let
        // it through.
        if (control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }
}

bool TWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit in a child, such as an editable combo box's line edit.
    if (focus && (focus == control || control->isAncestorOf(focus)))
        return false;
    QCoreApplication::sendEvent(FArea->viewport(), event);
    return true;
}
