#pragma once
// Everything the window takes from the canvas that the document control does not expose: files and
// shapes dropped onto it, shapes dragged out of it, and mouse moves, clicks, double clicks and the
// wheel. One event filter on the canvas's viewport owns all drops.
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>

class QDrag;
class QMimeData;
class TdtpDocument;
class TDocumentEvents;

class TCanvasInput : public QObject {
    Q_OBJECT
public:
    TCanvasInput(TdtpDocument& document, TDocumentEvents& events, QObject* parent = nullptr);

    // Runs a drag with its data and cursors; returns the action taken. Replaceable (tests).
    using TDragExec = std::function<Qt::DropAction(QDrag& drag)>;
    TDragExec DragExec;
    // Places one picture file at a screen point (the document's own drop by default).
    std::function<void(const QString& file, QPoint screenPoint)> DropImage;

    // Files dropped at a point of the canvas's viewport: local files in their order, each placed 10
    // pixels further right and down than the offset before it (0, 10, 30, 60, ...).
    void DropFiles(const QStringList& files, QPoint point);
    // The local files of dropped data, in order; other links are left out.
    static QStringList LocalFiles(const QMimeData& data);
    // Shapes dragged out of the canvas dropped back on it: moved or copied from the drag's page.
    void DropShapes(bool copy);

    // What the canvas reports to the tools.
    std::function<void(QPoint)> OnClick;
    // Runs before the document's own handling; false ends the double click there.
    std::function<bool(QPoint)> OnDblClick;
    std::function<void(QPoint)> OnMouseUp;
    std::function<void()> OnWheelUp;
    std::function<void()> OnWheelDown;
    // After shapes were dropped (the window's refreshes).
    std::function<void()> OnDropped;

    // One event of the canvas's viewport; true when it was taken (drops). Public, since only a drag
    // in progress lets the application deliver drop events.
    bool HandleCanvasEvent(QEvent* event);

    // The drag cursors 101 to 106: copy, move and link, each in two variants.
    static QPixmap DragCursor(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartDrag();

    TdtpDocument& FDocument;
    TDocumentEvents& FEvents;
    QPoint FPressPoint;
    int FWheelDelta = 0;
};
