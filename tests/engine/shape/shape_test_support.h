/*
 * Gives shape tests a document, a handle painter and a drawable shape whose state can be read
 * directly. Edits reach the document as commands in its public lists, and change notices bump
 * counters or fill vectors. UndoLast hands the newest command back to the root shape with
 * recording switched from undo to redo. The painter lays out handles in the shape's own
 * coordinates and asks the shape for their screen position. The drawable shape fills its box
 * through the render mapping and reports the archive name it holds, which gives snapshots a stream
 * to carry. RegisterTestClasses has to run before the shape can be looked up by class name.
 */
#pragma once
// Stand-ins for the shape tests: a document with undo lists and a simple view mapping, a handle
// painter with the four corners and a rotate handle, and a shape that fills its box.
#include "engine/shape/dtp_shape.h"
#include "engine/shape/dtp_shape_document.h"
#include "platform/numtext.h"
#include "platform/raster_fill.h"

#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace shapetest {

// Corners 0..3 (top-left, bottom-left, bottom-right, top-right), rotate handle 4 at (W / 2, -5);
// edge lines between the corners.
class TStubPainter : public IdtpHandlePainter {
public:
    // Keeps a plain pointer without owning the shape. It has to be set before UpdateHandles or
    // HandleRect, which use it without a null check.
    void SetShape(TdtpShape* shape) override { FShape = shape; }
    // Rebuilds both lists from the current box size, replacing any counts set before. Handles do
    // not follow a later resize until this runs again.
    void UpdateHandles() override
    {
        const double w = FShape->DocWidth(), h = FShape->DocHeight();
        FHandles = {{hkTopLeft, 0, 0, 0, 0},
                    {hkBottomLeft, 0, h, 0, h},
                    {hkBottomRight, w, h, w, h},
                    {hkTopRight, w, 0, w, 0},
                    {hkRotate, w / 2, -5, w / 2, -5}};
        // The first two numbers are indices into FHandles, so the lines depend on the corner order
        // above: 0 to 1 is the left edge, 3 to 0 closes the box along the top. Handle 4 belongs to
        // no line.
        FLines = {{0, 1, hkLeft, true, true},
                  {1, 2, hkBottom, true, true},
                  {2, 3, hkRight, true, true},
                  {3, 0, hkTop, true, true}};
    }
    int HandleCount() const override { return int(FHandles.size()); }
    void SetHandleCount(int count) override { FHandles.resize(std::size_t(count)); }
    // The index is not range-checked; it must lie between 0 and HandleCount() - 1. The reference
    // becomes invalid when the list is resized or rebuilt.
    TdtpHandle& Handle(int index) override { return FHandles[std::size_t(index)]; }
    int LineCount() const override { return int(FLines.size()); }
    void SetLineCount(int count) override { FLines.resize(std::size_t(count)); }
    TdtpDragLine& Line(int index) override { return FLines[std::size_t(index)]; }
    const TdtpDragLine& Line(int index) const override { return FLines[std::size_t(index)]; }
    // Spans from 3 pixels before the mapped point to 4 after it, rounding each edge by itself and
    // taking the size from the rounded edges. A handle at screen x = 10 gives left 7 and width 14
    // - 7 = 7, which covers pixels 7 to 13 with 10 in the middle.
    QRect HandleRect(int index) const override
    {
        const QPointF p =
            FShape->ShapeToScreen({FHandles[std::size_t(index)].X, FHandles[std::size_t(index)].Y});
        // Far-off shapes put handles beyond the int range: clamped as the real painter does.
        const int left = plat::RoundInt(p.x() - 3), top = plat::RoundInt(p.y() - 3);
        return QRect(left, top, plat::RoundInt(p.x() + 4) - left, plat::RoundInt(p.y() + 4) - top);
    }
    void Paint(QPainter&) override {}
    void PaintDragOutline(QPainter&) override {}

private:
    TdtpShape* FShape = nullptr;
    std::vector<TdtpHandle> FHandles;
    std::vector<TdtpDragLine> FLines;
};

// Undo lists as the document keeps them (no groups, no cap), a view of Scale pixels per mm.
class TStubDocument : public IdtpShapeDocument {
public:
    // Fills the hit offsets: the exact point first, then the four axis directions at distances 4
    // down to 1, then four diagonals, 1 + 16 + 4 = 21 in all.
    TStubDocument()
    {
        FOffsets.push_back({0, 0});
        for (int r = 4; r >= 1; --r) {
            FOffsets.push_back({r, 0});
            FOffsets.push_back({-r, 0});
            FOffsets.push_back({0, r});
            FOffsets.push_back({0, -r});
        }
        FOffsets.insert(FOffsets.end(), {{3, 3}, {-3, 3}, {3, -3}, {-3, -3}});
    }

    bool IsLoading() const override { return Loading; }
    std::int32_t NextShapeId() override { return ++IdCounter; }
    // Undo is the switch a test sets; Suspend counts nested DisableUndo calls. Two DisableUndo
    // calls need two EnableUndo calls before recording resumes.
    bool UndoEnabled() const override { return Undo && Suspend == 0; }
    bool IsUndoing() const override { return Undoing; }
    // Takes ownership in either case: with undo off, the command is destroyed on return instead of
    // being stored.
    void AddUndoCommand(std::unique_ptr<TdtpCommand> command) override
    {
        if (UndoEnabled())
            UndoList.push_back(std::move(command));
    }
    // Keeps commands only while UndoLast is replaying; at other times the command is destroyed on
    // return.
    void AddRedoCommand(std::unique_ptr<TdtpCommand> command) override
    {
        if (Undoing)
            RedoList.push_back(std::move(command));
    }
    // Counts the nesting and nothing more, so commands inside a group still land one by one in
    // UndoList. A count other than 0 after an edit shows an unbalanced pair.
    void BeginUndo() override { ++UndoGroups; }
    void EndUndo() override { --UndoGroups; }
    void DisableUndo() override { ++Suspend; }
    void EnableUndo() override { --Suspend; }
    TqxStorage* Archive() override { return Storage; }
    std::vector<TdtpShape*> RootShapes() override { return Roots; }
    TdtpShape* CurrentPage() override { return Roots.empty() ? nullptr : Roots.front(); }
    void SetModified(bool value) override { Modified = value; }
    void ShapeChanged(TdtpShape*) override { ++ShapeChanges; }
    // Stores the address as a record. The shape is going away, so entries may be compared but not
    // dereferenced.
    void ShapeDestroyed(TdtpShape* shape) override { Destroyed.push_back(shape); }
    void SelectionChanged(TdtpShape*) override { ++SelectionChanges; }
    void LoadError(TdtpShape*, const QString& message) override { Errors.push_back(message); }
    void ShapeLoadAdditionalInfo(TdtpShape*, TXmlNode) override {}
    void ShapeSaveAdditionalInfo(TdtpShape*, TXmlNode) override {}
    void InvalidateRect(const QRect&) override {}
    void ShowAppStartCursor() override { ++CursorShows; }
    // Pure scaling without a scroll offset, undone by ScreenToDoc. With Scale 2 the point (10, 10)
    // mm lands on pixel (20, 20); Scale must not be 0.
    QPointF DocToScreen(QPointF p) const override { return p * Scale; }
    QPointF ScreenToDoc(QPointF p) const override { return p / Scale; }
    // The span points into FOffsets, which does not change after construction, so it stays valid
    // as long as the document lives.
    std::span<const QPoint> HitOffsets() const override { return FOffsets; }
    double StepAngle() const override { return Step; }
    bool ShowHint() const override { return false; }
    TColor HandleColor() const override { return HandleFill; }
    TColor HandleEdgeColor() const override { return HandleEdge; }
    // A factory set by the test receives the shape. The stub painter does not, and holds a null
    // shape until its SetShape is called.
    std::unique_ptr<IdtpHandlePainter> CreateHandlePainter(TdtpShape* shape) override
    {
        if (MakePainter)
            return MakePainter(shape);
        return std::make_unique<TStubPainter>();
    }
    void EndShapeEdit(bool) override {}

    // Replays the last undo command the way the document does: undo suspended, redo recording on.
    bool UndoLast(TdtpShape& root)
    {
        if (UndoList.empty())
            return false;
        // Taken off the list before it runs, so the command stays alive through the replay
        // whatever happens to the list, and is destroyed when this method returns.
        std::unique_ptr<TdtpCommand> command = std::move(UndoList.back());
        UndoList.pop_back();
        ++Suspend;
        Undoing = true;
        const bool done = root.ExecuteUndo(*command);
        Undoing = false;
        --Suspend;
        return done;
    }

    bool Loading = false;
    bool Undo = true;
    bool Undoing = false;
    int Suspend = 0;
    int UndoGroups = 0;
    std::int32_t IdCounter = 0;
    std::vector<std::unique_ptr<TdtpCommand>> UndoList;
    std::vector<std::unique_ptr<TdtpCommand>> RedoList;
    TqxStorage* Storage = nullptr;
    std::vector<TdtpShape*> Roots;
    bool Modified = false;
    int ShapeChanges = 0;
    int SelectionChanges = 0;
    int CursorShows = 0;
    std::vector<TdtpShape*> Destroyed;
    std::vector<QString> Errors;
    double Scale = 1;
    double Step = 0;
    TColor HandleFill = plat::clWhite;
    TColor HandleEdge = plat::clBlack;
    // Makes the painters when set; the stub painter otherwise.
    std::function<std::unique_ptr<IdtpHandlePainter>(TdtpShape*)> MakePainter;

private:
    std::vector<QPoint> FOffsets;
};

// Fills its box with Color through the render mapping; counts its paints. Reads a colour and an
// archive name from XML so that loading can fail and snapshots can carry streams.
class TRectShape : public TdtpShape {
public:
    static QString StaticClassName() { return QStringLiteral("TTestRectShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void Paint(TBitmap32& bitmap, const TdtpRenderInfo&) override
    {
        ++Paints;
        plat::RasterPath path;
        const auto& m = RenderMapping();
        // The corners go round the box in order; swapping two neighbours would cross the outline.
        // Each one is mapped separately, so a turned shape is filled as a turned quadrilateral.
        const QPointF corners[4] = {{0, 0}, {DocWidth(), 0}, {DocWidth(), DocHeight()}, {0, DocHeight()}};
        for (const QPointF& c : corners)
            path.Add(m.Map({c.x(), c.y()}));
        plat::FillPath(bitmap, path, plat::FillRule::NonZero, {Color});
    }
    // Adds its own name before the base class adds more. An empty name is skipped, so a shape
    // without a stream asks for none, and duplicates are not filtered here.
    void CollectArchiveNames(QStringList& names) override
    {
        if (!ArchiveName.isEmpty())
            names << ArchiveName;
        TdtpShape::CollectArchiveNames(names);
    }
    void SaveToXmlNode(TXmlNode node) override
    {
        TdtpShape::SaveToXmlNode(node);
        node.WriteColor("Color", plat::WinColor(Color), 0);
        node.NodeFindOrCreate("Picture").WriteString("ArchiveName", ArchiveName);
    }
    // Mirrors SaveToXmlNode: node names, value names and the colour default of 0 must agree on
    // both sides, or a saved shape would not come back the same.
    void LoadFromXmlNode(TXmlNode node) override
    {
        TdtpShape::LoadFromXmlNode(node);
        Color = plat::Color32(node.ReadColor("Color", 0));
        ArchiveName = node.NodeByName("Picture").ReadString("ArchiveName");
    }

    TColor32 Color = 0xFF0000FFu;
    QString ArchiveName;
    // Goes up with each real call to Paint, so a render served from a cache leaves it unchanged.
    int Paints = 0;
};

// Inline because the header is included by several test sources, which would otherwise each define
// the function and clash when linked.
inline void RegisterTestClasses()
{
    RegisterShapeClasses();
    AddShapeClass<TRectShape>();
}

} // namespace shapetest
