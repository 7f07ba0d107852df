/*
 * Watches the canvas viewport through an event filter and turns raw events into drops, drags and
 * callbacks. A drag out of the canvas begins in StartDrag, which records the shape, page and
 * source in the state shared through FEvents; a drop back on the canvas reads that state in
 * DropShapes, while dropped files go through DropFiles. Drag, drop and wheel events end here,
 * whereas moves, presses and releases are only observed and still reach the viewport's own
 * handling.
 */
#include "app/main/canvas_input.h"

#include "app/main/commands/shape_move.h"
#include "app/main/sync/document_events.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_editor.h"

#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>

namespace {

constexpr int kDropStep = 10;

enum : int {
    crDtCopy = 101,
    crDtMove = 102,
    crDtLink = 103,
    crDtCopySc = 104,
    crDtMoveSc = 105,
    crDtLinkSc = 106
};

} // namespace

TCanvasInput::TCanvasInput(TdtpDocument& document, TDocumentEvents& events, QObject* parent)
    : QObject(parent), FDocument(document), FEvents(events)
{
    // Offers both actions with move as the default; the canvas's own drag handling switches to
    // copy while Ctrl is held.
    DragExec = [](QDrag& drag) { return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction); };
    DropImage = [this](const QString& file, QPoint screenPoint) {
        FDocument.DropImageFile(file, screenPoint);
    };
    FDocument.viewport()->installEventFilter(this);
    // Qt delivers drop events only to a widget that accepts drops, and moves without a pressed
    // button only with mouse tracking on; the filter relies on both.
    FDocument.viewport()->setAcceptDrops(true);
    FDocument.viewport()->setMouseTracking(true);
    // The editor's callback captures this object, so it must still exist whenever the editor
    // starts a drag.
    FDocument.Editor().DragStarter = [this](TdtpDocument&) { StartDrag(); };
}

QPixmap TCanvasInput::DragCursor(int id)
{
    // An arrow with a page below it and a sign: "+" copies, an arrow moves, a chain links. The
    // second variants ("SC") add a frame around the page.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    const QRectF page(12, 16, 13, 11);
    p.setBrush(Qt::white);
    p.drawRect(page);
    if (id == crDtCopySc || id == crDtMoveSc || id == crDtLinkSc)
        p.drawRect(page.adjusted(-2, -2, 2, 2));
    p.setPen(QPen(Qt::black, 1.5));
    const QPointF c = page.center();
    switch (id) {
    case crDtCopy:
    case crDtCopySc:
        p.drawLine(QPointF(c.x() - 3.5, c.y()), QPointF(c.x() + 3.5, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 3.5), QPointF(c.x(), c.y() + 3.5));
        break;
    case crDtLink:
    case crDtLinkSc:
        p.drawEllipse(QPointF(c.x() - 2, c.y()), 2.5, 1.8);
        p.drawEllipse(QPointF(c.x() + 2, c.y()), 2.5, 1.8);
        break;
    // The two move cursors land here, as does any id outside the enum.
    default:
        p.drawLine(QPointF(c.x() - 3.5, c.y()), QPointF(c.x() + 3.5, c.y()));
        p.drawLine(QPointF(c.x() + 3.5, c.y()), QPointF(c.x() + 1, c.y() - 2.5));
        p.drawLine(QPointF(c.x() + 3.5, c.y()), QPointF(c.x() + 1, c.y() + 2.5));
        break;
    }
    return pixmap;
}

void TCanvasInput::StartDrag()
{
    // A reference to the shared state, so a drop handled while DragExec is still running sees the
    // values set here.
    TDragState& drag = FEvents.Drag();
    TdtpShape* focused = FDocument.GetFocusedShape();
    drag.Kind = TDragKind::Shape;
    drag.Item = focused;
    drag.Page = FDocument.CurrentPageIndex();
    // The position within the parent, or -1 when nothing is focused or the shape has no parent.
    drag.Index = focused && focused->ParentShape() ? focused->ParentShape()->IndexOfShape(focused) : -1;
    drag.Source = &FDocument;
    std::unique_ptr<QMimeData> data = FDocument.Editor().CreateDragData();
    // Without data no drag runs, and the state filled above must go, or a later drop could take it
    // for a running shape drag.
    if (!data) {
        drag.Clear();
        return;
    }
    // The drag belongs to the viewport; its data to the drag.
    auto* qdrag = new QDrag(FDocument.viewport());
    qdrag->setMimeData(data.release());
    qdrag->setDragCursor(DragCursor(crDtCopy), Qt::CopyAction);
    qdrag->setDragCursor(DragCursor(crDtMove), Qt::MoveAction);
    if (DragExec)
        DragExec(*qdrag);
    qdrag->deleteLater();
    // A drag that ended elsewhere, or nowhere, leaves no state behind.
    if (drag.Source == &FDocument)
        drag.Clear();
}

QStringList TCanvasInput::LocalFiles(const QMimeData& data)
{
    QStringList files;
    // Existence is not checked, so a path may name a missing file or a folder.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    return files;
}

void TCanvasInput::DropFiles(const QStringList& files, QPoint point)
{
    QWidget* viewport = FDocument.viewport();
    // The same test for every file: all of them land, or none.
    if (!viewport->rect().contains(point))
        return;
    QPoint place = viewport->mapToGlobal(point);
    int offset = 0;
    for (const QString& file : files) {
        // The offset is added to a place that has already moved, so the gaps grow: offsets 0, 10,
        // 20 and 30 put four files at 0, 10, 30 and 60 pixels from the drop point.
        place += QPoint(offset, offset);
        // Each file has its own try, so one that fails does not stop the rest; the offset grows
        // for it all the same.
        try {
            TdtpPage* page = FDocument.GetCurrentPage();
            // DropImage reports no result, so a higher shape count afterwards is the sign that it
            // worked, and the last shape is taken as the new one. With no page at first the count
            // is 0, so a shape on a page that exists only afterwards still counts as new.
            const int before = page ? page->GetShapeCount() : 0;
            if (DropImage)
                DropImage(file, place);
            page = FDocument.GetCurrentPage();
            if (page && page->GetShapeCount() > before) {
                TdtpShape* shape = page->GetShapes(page->GetShapeCount() - 1);
                FDocument.SetFocusedShape(shape);
                FEvents.PrepareNewShape(*shape);
                shape->SetSelected(true);
            }
        } catch (...) {
        }
        offset += kDropStep;
    }
    if (OnDropped)
        OnDropped();
}

// Acts only on a shape drag that began in this same document. The state is cleared and OnDropped
// runs in every case, also when the move threw.
void TCanvasInput::DropShapes(bool copy)
{
    TDragState& drag = FEvents.Drag();
    try {
        if (drag.Source == &FDocument && drag.Kind == TDragKind::Shape)
            MoveShapesToPage(FDocument, drag.Page, FDocument.CurrentPageIndex(), copy);
    } catch (...) {
    }
    drag.Clear();
    if (OnDropped)
        OnDropped();
}

bool TCanvasInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FDocument.viewport() && HandleCanvasEvent(event))
        return true;
    return QObject::eventFilter(watched, event);
}

bool TCanvasInput::HandleCanvasEvent(QEvent* event)
{
    const QString shapes = TdtpDocumentEditor::ShapesMimeType();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves the two cases.
        auto* drag = static_cast<QDropEvent*>(event);
        const QMimeData* data = drag->mimeData();
        // The data format alone is not enough: the shared state must also say that a shape drag is
        // running, otherwise the data has to pass as files.
        if (data && data->hasFormat(shapes) && FEvents.Drag().Kind == TDragKind::Shape) {
            drag->setDropAction((drag->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
            drag->accept();
        } else if (data && !LocalFiles(*data).isEmpty()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (data && data->hasFormat(shapes) && FEvents.Drag().Kind == TDragKind::Shape) {
            // Ctrl counts as it stands at the drop, whatever it was earlier in the drag.
            const bool copy = (drop->modifiers() & Qt::ControlModifier) != 0;
            drop->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
            drop->accept();
            DropShapes(copy);
        } else if (data) {
            const QStringList files = LocalFiles(*data);
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                DropFiles(files, drop->position().toPoint());
            }
        }
        return true;
    }
    case QEvent::MouseMove:
        FEvents.MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress:
        FPressPoint = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseButtonRelease: {
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (OnMouseUp)
            OnMouseUp(point);
        // A release counts as a click only near its press point. With a drag distance of 10, a
        // press at (5, 5) and a release at (9, 8) give 4 + 3 = 7, a click. OnMouseUp has run by
        // then for every release, and the button is not tested.
        if (OnClick &&
            (point - FPressPoint).manhattanLength() <= QGuiApplication::styleHints()->startDragDistance())
            OnClick(point);
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (OnDblClick && !OnDblClick(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return true;
        break;
    case QEvent::Wheel: {
        // One step per notch (120 units); touchpads send small steps, which add up. The wheel zooms
        // and never scrolls.
        FWheelDelta += static_cast<QWheelEvent*>(event)->angleDelta().y();
        for (; FWheelDelta >= 120; FWheelDelta -= 120)
            if (OnWheelUp)
                OnWheelUp();
        for (; FWheelDelta <= -120; FWheelDelta += 120)
            if (OnWheelDown)
                OnWheelDown();
        return true;
    }
    default:
        break;
    }
    return false;
}
