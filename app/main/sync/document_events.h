#pragma once
// The main window's handlers of the document's events: selection and focus, new shapes named and
// prepared, page thumbnails, progress, the project's additional information, and the drag state
// of shapes dragged out of the canvas.
#include "engine/storage/dtp_xml.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QVector>
#include <functional>
#include <vector>

class IMainContext;
class TdtpDocument;
class TdtpPage;
class TdtpShape;
class TShapeNames;

// What is being dragged.
enum class TDragKind { None, Shape, ListItem };

struct TDragState {
    TDragKind Kind = TDragKind::None;
    void* Item = nullptr;
    int Index = -1;
    int Page = -1;
    QObject* Source = nullptr;
    void Clear() { *this = TDragState(); }
};

class TDocumentEvents {
public:
    TDocumentEvents(IMainContext& context, TShapeNames& names);

    // Binds every handler to the document.
    void Bind(TdtpDocument& document);

    // The window's routines the handlers call.
    std::function<void()> ShowNoDocumentState;
    std::function<void()> RefreshShapeTools;
    std::function<void()> ShowShapePanels;
    std::function<void()> RefreshCommandStates;
    // The Layers grid alone, after changes a selection routine made in one batch.
    std::function<void()> RebuildLayerGrid;
    std::function<void()> UpdateRibbonForSelection;
    std::function<void()> EnableAllToolPanels;
    // The Advanced Tools dock slides out for a new shape when it hides itself.
    std::function<void()> SlideOutAdvancedTools;

    void SelectionChanged();
    void FocusShape(TdtpShape* shape);
    void ShapeInsertClosed(TdtpShape* shape);
    void ShapeChanged(TdtpShape* shape);
    void ShapeDestroyed(TdtpShape* shape);
    void PageChanged(TdtpPage* page);
    void Progress(int count, int total, double percent);
    void LoadAdditionalInfo(TXmlNode node);
    void SaveAdditionalInfo(TXmlNode node);
    void MouseMove(QPoint point);
    void MouseDown(Qt::MouseButton button, QPoint point);

    // A new shape: the 200 x 200 mm limit, its name and its effect slots (tool sync paused).
    void PrepareNewShape(TdtpShape& shape);
    // The Cancel baselines of the colour tools, from the shapes in order (a later one wins).
    static void RecordCancelBaselines(const std::vector<TdtpShape*>& shapes);

    // The page thumbnails' images, one per page (placeholders "?" until a page reports).
    const QVector<QPixmap>& Thumbnails() const { return FThumbnails; }
    static QPixmap PlaceholderThumbnail(int width, int height);

    TDragState& Drag() { return FDrag; }
    int ProjectVersion = 2;
    QString LoadedTransparentText;
    // The ruler unit name ("Cm", "Mm", "Inches", "Pixels") the project was saved with; empty for none.
    QString LoadedRulerUnits;

private:
    IMainContext& FContext;
    TShapeNames& FNames;
    QVector<QPixmap> FThumbnails;
    TDragState FDrag;
};
