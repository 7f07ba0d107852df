#pragma once
// What a shape needs of the document that holds it. The document control implements it; shapes never
// see the control itself, so they stay free of widgets and tests can give them a small stand-in.
#include "engine/handles/dtp_handle_painter.h"
#include "engine/shape/dtp_command.h"
#include "engine/storage/dtp_xml.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class IdtpTextPopup;
class TdtpFontManager;
class TdtpShape;
class TqxStorage;

class IdtpShapeDocument {
public:
    virtual ~IdtpShapeDocument() = default;

    // True while the archive or a page is being loaded: shape changes are not announced.
    virtual bool IsLoading() const = 0;
    // The next shape id (the counter is raised first, so ids start at 1).
    virtual std::int32_t NextShapeId() = 0;

    // Undo: where a shape's commands go. While UndoEnabled they go to AddUndoCommand; else, while
    // an undo is being executed, to AddRedoCommand; otherwise they are dropped.
    virtual bool UndoEnabled() const = 0;
    virtual bool IsUndoing() const = 0;
    virtual void AddUndoCommand(std::unique_ptr<TdtpCommand> command) = 0;
    virtual void AddRedoCommand(std::unique_ptr<TdtpCommand> command) = 0;
    virtual void BeginUndo() = 0;
    virtual void EndUndo() = 0;
    virtual void DisableUndo() = 0;
    virtual void EnableUndo() = 0;

    // The project container; may be null.
    virtual TqxStorage* Archive() = 0;
    // The top-level shapes (the pages), to find which shapes still use an archive stream.
    virtual std::vector<TdtpShape*> RootShapes() = 0;
    virtual TdtpShape* CurrentPage() = 0;

    // Notices.
    virtual void SetModified(bool value) = 0;
    virtual void ShapeChanged(TdtpShape* shape) = 0;
    // The shape leaves for good: the document forgets it as focused, edited or hovered shape.
    virtual void ShapeDestroyed(TdtpShape* shape) = 0;
    virtual void SelectionChanged(TdtpShape* shape) = 0;
    virtual void LoadError(TdtpShape* shape, const QString& message) = 0;
    virtual void ShapeLoadAdditionalInfo(TdtpShape* shape, TXmlNode node) = 0;
    virtual void ShapeSaveAdditionalInfo(TdtpShape* shape, TXmlNode node) = 0;

    // View: repaint of a client-pixel rectangle, and the app-start cursor shown while a cache is made
    // (the document's paint routine puts its own cursor back).
    virtual void InvalidateRect(const QRect& rect) = 0;
    virtual void ShowAppStartCursor() = 0;
    // Document millimetres <-> client pixels.
    virtual QPointF DocToScreen(QPointF point) const = 0;
    virtual QPointF ScreenToDoc(QPointF point) const = 0;
    // Pixel offsets probed by pixel hit tests, (0, 0) first.
    virtual std::span<const QPoint> HitOffsets() const = 0;
    // Rotation step of rotating drags in degrees; 0 = free.
    virtual double StepAngle() const = 0;
    virtual bool ShowHint() const = 0;

    // Fill and edge colour of the stipple look's handles.
    virtual TColor HandleColor() const = 0;
    virtual TColor HandleEdgeColor() const = 0;
    // A handle painter for the shape; may be null.
    virtual std::unique_ptr<IdtpHandlePainter> CreateHandlePainter(TdtpShape* shape) = 0;
    // Leaves in-shape editing.
    virtual void EndShapeEdit(bool accept) = 0;
    // The shape being edited in place; null outside in-shape edit mode.
    virtual TdtpShape* EditedShape() const { return nullptr; }
    // A shape left a page's list by itself (a freehand drawing cancelled or left empty).
    virtual void ShapeListChanged() {}
    // The fonts polygon text takes its glyph outlines from; null when the document keeps none.
    virtual TdtpFontManager* GetFontManager() { return nullptr; }
    // The window in which editing a text shape starts; null when the document shows none.
    virtual IdtpTextPopup* TextPopup() { return nullptr; }
    // Gives the keyboard focus to the document control.
    virtual void FocusControl() {}
};
