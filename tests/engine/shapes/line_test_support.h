#pragma once
// Shared by the line shape tests: the fixture, with lines made and their ends dragged as the editor does.
#include "engine/shapes/dtp_line_shape.h"
#include "tests/engine/shape/shape_test_support.h"

#include <QPointF>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace linetest {

class LineShape : public ::testing::Test {
protected:
    void SetUp() override { shapetest::RegisterTestClasses(); }

    // A line from a to b (parent millimetres).
    static std::unique_ptr<TdtpLineShape> MakeLine(QPointF a, QPointF b, float width = 1)
    {
        auto line = std::make_unique<TdtpLineShape>();
        line->SetLinePoint(0, a);
        line->SetLinePoint(1, b);
        line->SetLineWidth(width);
        return line;
    }

    static void ExpectNear(TFloatPoint actual, TFloatPoint expected, const char* what)
    {
        EXPECT_NEAR(actual.X, expected.X, 1e-4) << what;
        EXPECT_NEAR(actual.Y, expected.Y, 1e-4) << what;
    }

    static void ExpectNear(QPointF actual, QPointF expected, const char* what)
    {
        ExpectNear(TFloatPoint{float(actual.x()), float(actual.y())},
                   TFloatPoint{float(expected.x()), float(expected.y())}, what);
    }

    // Where the ends are shown, in parent millimetres (the handles follow mirroring).
    static std::pair<QPointF, QPointF> ShownEnds(TdtpLineShape& line)
    {
        line.UpdateHandlePainter();
        IdtpHandlePainter& painter = *line.HandlePainter();
        const QPointF origin(line.DocLeft(), line.DocTop());
        return {QPointF(painter.Handle(0).X, painter.Handle(0).Y) + origin,
                QPointF(painter.Handle(1).X, painter.Handle(1).Y) + origin};
    }

    // Drags the end's handle by delta (document millimetres) and drops it.
    static void DragEnd(TdtpLineShape& line, int index, QPointF delta)
    {
        line.UpdateHandlePainter();
        line.SetDragHandleIndex(index);
        TdtpShape::ComputeDragGeometry(line, delta, false, hkCustom);
        line.ApplyDragGeometry();
    }
};

} // namespace linetest
