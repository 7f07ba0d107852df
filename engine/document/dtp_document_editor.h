#pragma once
// Mouse and keyboard editing of the document control: the interaction state machine that selects
// shapes, drags bodies and handles, draws rubber bands, places new shapes, duplicates with Ctrl and
// hands input to a shape edited in place. The control forwards its mouse and key events here; the
// drag geometry and hit tests belong to the shapes.
#include "engine/document/dtp_document_cursors.h"
#include "engine/handles/dtp_handle_painter.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class QMenu;
class QMimeData;
class QMouseEvent;
class QPainter;
class TdtpDocument;
class TdtpPage;
class TdtpShape;

enum TdtpInteractionMode : int {
    imIdle = 0,
    imDragging = 1,
    imRubberBand = 2,
    imWaitInsert = 3,
    imInsertDrag = 4,
    imEditing = 5,
};

// A mouse message split into its parts.
struct TdtpMouseMessage {
    bool Left = false;
    bool Right = false;
    bool Middle = false;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    int X = 0;
    int Y = 0;
    QPoint Point() const { return {X, Y}; }
};

// The resize handle kind turned by a shape's angle (in 45 degree steps), and its cursor number.
int TurnResizeKind(int kind, double angle);
int ResizeCursor(int kind, double angle);

class TdtpDocumentEditor {
public:
    // Commands the keys and gestures use; the control's own by default. Unset ones do nothing.
    struct TCommands {
        std::function<void()> DeleteSelection;
        std::function<void()> CopySelection;
        std::function<void()> CutSelection;
        std::function<void()> Paste;
        // Copies of the selected shapes added to the current page and selected instead of them
        // (by default through SelectionToXmlText and PasteXmlText).
        std::function<void()> DuplicateSelection;
        // The selection as XML text, and XML text pasted into the current page (the pasted
        // shapes selected); they carry shapes dragged to other controls.
        std::function<QString()> SelectionToXmlText;
        std::function<int(const QString& text)> PasteXmlText;
    };

    // MIME type of shapes dragged out of the control.
    static QString ShapesMimeType() { return QStringLiteral("application/x-frescola-shapes"); }

    explicit TdtpDocumentEditor(TdtpDocument& document);
    ~TdtpDocumentEditor();
    TdtpDocumentEditor(const TdtpDocumentEditor&) = delete;
    TdtpDocumentEditor& operator=(const TdtpDocumentEditor&) = delete;

    TCommands Commands;
    // Starts the platform's drag-and-drop of the selection when a body is dragged out of the
    // control. Replaceable: the default runs a nested event loop.
    std::function<void(TdtpDocument& document)> DragStarter;
    // The drag data of the selection (null without selection or without SelectionToXmlText).
    std::unique_ptr<QMimeData> CreateDragData() const;
    // Pastes dragged shapes so that the point where the drag began lands on the client point;
    // returns the number of shapes added. Raises Exception for data that is not shapes.
    int DropShapes(const QMimeData& data, QPoint clientPoint);

    TdtpInteractionMode InteractionMode() const { return FMode; }
    void SetInteractionMode(TdtpInteractionMode mode);
    void InsertShapeByClick(std::unique_ptr<TdtpShape> shape) { InsertShape(std::move(shape), false); }
    void InsertShapeByDrag(std::unique_ptr<TdtpShape> shape) { InsertShape(std::move(shape), true); }
    TdtpShape* PendingShape() const;
    void BeginShapeEdit(TdtpShape* shape);
    // Called when in-place editing ended.
    void ShapeEditEnded();
    // Kind and shape under a client point: handles of selected shapes first, then bodies.
    std::pair<int, TdtpShape*> HitTestShapes(QPoint point) const;
    TdtpMouseMessage DecodeMouseMessage(const QMouseEvent& event);
    // While editing in place: the edited shape's menu, else the control's own Cut, Copy and Paste
    // menu, whose items reach the shape as characters 24, 3 and 22. Otherwise the control's
    // PopupMenu (may be null).
    QMenu* GetPopupMenu();
    // The control's menu (not owned; null for none).
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

    int HitKind() const { return FHitKind; }
    QPointF DragOrigin() const { return FDragOrigin; }
    QPointF DragDelta() const { return FDragDelta; }
    bool OutlinesShown() const { return FOutlinesShown; }
    // The cursor number the control shows now, and the one a drag shows.
    int CursorId() const { return FCursorId; }
    int DragCursorId() const { return FDragCursorId; }
    const TdtpCursorTable& Cursors() const { return FCursors; }

    // ---- Events forwarded by the control ----
    void MouseDown(const QMouseEvent& event);
    void MouseMove(const QMouseEvent& event);
    void MouseUp(const QMouseEvent& event);
    void DoubleClick(const QMouseEvent& event);
    // Key codes and characters as the platform's key translation gives them; a handled key comes
    // back as 0 (a character as null).
    void KeyDown(int& key, unsigned shift);
    void KeyPress(QChar& key);
    void KeyUp(int& key, unsigned shift);

private:
    void InsertShape(std::unique_ptr<TdtpShape> shape, bool byDrag);
    // OnMouseDown or OnMouseUp with the button and Shift and Ctrl as held.
    void ReportButton(const std::function<void(TdtpDocument*, Qt::MouseButton, unsigned, int, int)>& handler,
                      Qt::MouseButton button, const TdtpMouseMessage& m);
    TdtpPage* Page() const;
    QPointF SnapDocPoint(QPointF point, bool alt) const;
    void ShowCursor(int id);
    int CursorForKind(int kind, const TdtpShape* shape) const;

    void StartRubberBand(QPoint point);
    void DrawRubberBand();
    void FinishRubberBand(bool apply);
    QRect RubberBandRect() const;
    void StartDrag();
    void FinishDrag(bool apply);
    void DrawOutlines();
    // The drag state of every selected shape for the current delta.
    void ComputeDragGeometries();
    void HideOutlines();
    void FinishInsert(bool apply);
    void DrawInsertOutline();
    QRect InsertOutlineRect() const;
    void DuplicateSelection(QPointF delta);

    // The one place overlay marks are set and removed.
    void SetOverlayMark(int id, const QRect& bounds, std::function<void(QPainter&)> paint);
    void RemoveOverlayMark(int id);

    TdtpDocument& FDocument;
    TdtpCursorTable FCursors;
    QMenu* FPopupMenu = nullptr;
    std::unique_ptr<QMenu> FEditMenu;
    TdtpInteractionMode FMode = imIdle;
    int FHitKind = hkNone;
    QPointF FDragOrigin;
    QPointF FDragDelta;
    bool FOutlinesShown = false;
    bool FOutlineAlt = false;
    bool FInsertByDrag = false;
    bool FDoubleClick = false;
    // Alt as the last mouse message had it.
    bool FMouseAlt = false;
    int FCursorId = crDefault;
    int FDragCursorId = crDefault;
};
