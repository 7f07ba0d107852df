#pragma once
// A shown document at 4 pixels per millimetre with the page at the client's origin, and mouse
// helpers that send events to its viewport (QTest's moves carry no modifiers).
#include "engine/document/dtp_document_editor.h"
#include "engine/document/dtp_view_overlay.h"
#include "platform/key_translation.h"
#include "tests/engine/document/document_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

namespace edittest {

constexpr double kDpm = 4;

class EditingTest : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        Doc->SetAutoWidth(false);
        Doc->resize(800, 600);
        Doc->show();
        Doc->SetViewStyle(vsNormal);
        Doc->SetScreenDpm(kDpm);
        Doc->UpdateScrollRange();
    }

    TdtpDocumentEditor& Editor() { return Doc->Editor(); }

    shapetest::TRectShape* Add(float left, float top, float width = 20, float height = 10)
    {
        auto shape = doctest::MakeRect(left, top);
        shape->SetDocBounds(left, top, width, height);
        auto* raw = shape.get();
        Page().AddShape(std::move(shape));
        return raw;
    }

    // A client pixel of a document point in millimetres.
    static QPoint Px(double x, double y) { return {int(std::lround(x * kDpm)), int(std::lround(y * kDpm))}; }
    // The client pixel of a point in the shape's own coordinates.
    static QPoint At(const TdtpShape& shape, QPointF local)
    {
        const QPointF p = shape.ShapeToScreen(local);
        return {int(std::lround(p.x())), int(std::lround(p.y()))};
    }
    static QPoint Centre(const TdtpShape& shape)
    {
        return At(shape, {shape.DocWidth() / 2, shape.DocHeight() / 2});
    }

    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers)
    {
        QWidget* viewport = Doc->viewport();
        QMouseEvent event(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), button, buttons,
                          modifiers);
        QApplication::sendEvent(viewport, &event);
    }
    void Press(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        FHeld = button;
        Send(QEvent::MouseButtonPress, pos, button, button, modifiers);
    }
    void Move(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Send(QEvent::MouseMove, pos, Qt::NoButton, FHeld, modifiers);
    }
    void Release(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButton button = FHeld == Qt::NoButton ? Qt::LeftButton : Qt::MouseButton(int(FHeld));
        FHeld = Qt::NoButton;
        Send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
    }
    void Click(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(pos, modifiers);
        Release(pos, modifiers);
    }
    // Press, a move past the drag threshold, the move to the end, release.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(from, modifiers);
        const QPoint d = to - from;
        Move(from + QPoint(d.x() / 2, d.y() / 2), modifiers);
        Move(to, modifiers);
        Release(to, modifiers);
    }

    Qt::MouseButtons FHeld = Qt::NoButton;
};

} // namespace edittest
