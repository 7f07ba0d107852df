/*
 * Handles the document's events for the main window. Bind attaches the handlers, which keep the
 * context's focused shape and the shared routine state up to date and then ask the window, through
 * callbacks that may be unset, to refresh its tools, panels and layer grid. Focusing or inserting
 * a shape also records the colours and outline width that a cancel can go back to. Page thumbnails
 * are kept here by page index, while the list model is told only the count and when to repaint.
 * Many handlers drop exceptions, so a failed refresh does not run back into the document code that
 * raised the event; ShapeDestroyed and PageChanged let them through.
 */
#include "app/main/sync/document_events.h"

#include "app/main/main_context.h"
#include "app/main/panels/thumb_list_model.h"
#include "app/main/sync/shape_classes.h"
#include "app/main/sync/shape_names.h"
#include "app/main/sync/tool_scopes.h"
#include "app/services/app_state.h"
#include "app/services/canvas_settings.h"
#include "app/services/routines/effect_steps.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/shape_factory.h"
#include "app/services/units.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/handles/dtp_w2k3_handle_painter.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/text/dtp_text_base_shape.h"
#include "engine/view/rs_ruler.h"
#include "platform/datetime.h"
#include "platform/numtext.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>

namespace {

constexpr float kNewShapeLimit = 200;

// A ruler unit without a case of its own is treated as inches, so a unit added to the rulers needs
// a case here before MouseMove can show positions in it.
int UnitCode(TRulerUnit unit)
{
    switch (unit) {
    case ruCenti:
        return svc::ucCm;
    case ruMilli:
        return svc::ucMm;
    case ruPixel:
        return svc::ucPixels;
    default:
        return svc::ucInches;
    }
}

// Gives a null pixmap for a missing or empty bitmap; PageChanged takes that as a sign to keep the
// picture it has.
QPixmap ThumbnailPixmap(const TBitmap32* bitmap)
{
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return {};
    // copy() gives the image pixels of its own, so the kept thumbnail does not depend on the
    // page's bitmap.
    return QPixmap::fromImage(bitmap->ConstImageView().copy());
}

} // namespace

TDocumentEvents::TDocumentEvents(IMainContext& context, TShapeNames& names) : FContext(context), FNames(names)
{
}

// The handlers hold this object's address, so it must live as long as the document can raise
// events. They ignore the document passed to them and work on FContext.Document(), so the document
// bound here has to be the one the context returns.
void TDocumentEvents::Bind(TdtpDocument& document)
{
    document.OnCreateHandlePainter = [](TdtpDocument*, TdtpShape*,
                                        std::unique_ptr<IdtpHandlePainter>& painter) {
        // Each request gets a new painter, which belongs to the caller through the unique_ptr.
        painter = std::make_unique<TdtpW2K3HandlePainter>();
    };
    document.OnDocumentChanged = [this](TdtpDocument*) {
        try {
            if (RefreshShapeTools)
                RefreshShapeTools();
            if (ShowShapePanels)
                ShowShapePanels();
        } catch (...) {
        }
    };
    document.OnSelectionChanged = [this](TdtpDocument*) { SelectionChanged(); };
    document.OnFocusShape = [this](TdtpDocument*, TdtpShape* shape) { FocusShape(shape); };
    document.OnShapeChanged = [this](TdtpDocument*, TdtpShape* shape) { ShapeChanged(shape); };
    document.OnShapeInsertClosed = [this](TdtpDocument*, TdtpShape* shape) { ShapeInsertClosed(shape); };
    document.OnShapeDestroy = [this](TdtpDocument*, TdtpShape* shape) { ShapeDestroyed(shape); };
    document.OnPageChanged = [this](TdtpDocument*, TdtpPage* page) { PageChanged(page); };
    document.OnProgress = [this](TdtpDocument*, TdtpProgressType, int count, int total, double percent) {
        Progress(count, total, percent);
    };
    document.OnLoadAdditionalInfo = [this](TdtpDocument*, TXmlNode node) { LoadAdditionalInfo(node); };
    document.OnSaveAdditionalInfo = [this](TdtpDocument*, TXmlNode node) { SaveAdditionalInfo(node); };
    document.OnMouseDown = [this](TdtpDocument*, Qt::MouseButton button, unsigned, int x, int y) {
        MouseDown(button, QPoint(x, y));
    };
}

// The no-document state is shown first and the panels are enabled again after it when something is
// selected; the other way round the tools would end up in the no-document state. Both steps are
// skipped while ToolSyncEnabled is off, but the focused shape is updated regardless.
void TDocumentEvents::SelectionChanged()
{
    try {
        svc::TRoutineState& state = svc::RoutineState();
        if (state.ToolSyncEnabled && ShowNoDocumentState)
            ShowNoDocumentState();
        TdtpShape* first = FContext.Document().GetSelection(0);
        FContext.SetFocusedShape(first);
        if (first && state.ToolSyncEnabled && EnableAllToolPanels) {
            // Lasts only for this block, so it covers EnableAllToolPanels and has ended before
            // RefreshShapeTools runs.
            TShapeToolsLoading loading;
            EnableAllToolPanels();
        }
        if (first && RefreshShapeTools)
            RefreshShapeTools();
        if (ShowShapePanels)
            ShowShapePanels();
        // However the selection went (Undo, Open, a delete), the dock keeps no shape's values to type into.
        if (!first && UpdateRibbonForSelection)
            UpdateRibbonForSelection();
    } catch (...) {
    }
    // Stands outside the try block so that the effect state of the previous selection is dropped
    // even when a refresh above has thrown.
    svc::TRoutineState& state = svc::RoutineState();
    state.EffectChanged = false;
    state.ChangedEffectSlot = svc::kNoEffectSlot;
    state.ActiveFillSlot = svc::kNoEffectSlot;
    svc::EndEffectSession();
}

// Values go to two places. The Saved fields in the routine state hold one value each, so the last
// matching shape in the list wins, while Baselines keeps an entry for each shape id. With a red
// and then a blue polygon, SavedFillColor ends up blue, but each baseline keeps its own colour.
// Null entries are skipped.
void TDocumentEvents::RecordCancelBaselines(const std::vector<TdtpShape*>& shapes)
{
    svc::TRoutineState& state = svc::RoutineState();
    for (TdtpShape* shape : shapes) {
        if (!shape)
            continue;
        if (shapes::IsExactly(shape, shapes::kSolidEffectClasses))
            state.SolidColorSaved = false;
        svc::TCancelBaseline& baseline = state.Baselines[shape->ShapeId()];
        // The polygon test comes first, so a shape that passes it gets outline and fill values and
        // no font colour, even if it is also listed as a text class. The Polygon and Text flags
        // record which values were filled in.
        if (auto* polygon = dynamic_cast<TdtpPolygonShape*>(shape)) {
            state.SavedOutlineColor = polygon->OutlineColor();
            state.SavedFillColor = polygon->FillColor();
            state.SavedOutlineWidth = polygon->OutlineWidth();
            baseline.Polygon = true;
            baseline.OutlineColor = state.SavedOutlineColor;
            baseline.FillColor = state.SavedFillColor;
            baseline.OutlineWidth = state.SavedOutlineWidth;
        } else if (shapes::IsExactly(shape, shapes::kTextClasses)) {
            if (auto* text = dynamic_cast<TdtpTextBaseShape*>(shape)) {
                state.SavedFontColor = text->FontColor();
                baseline.Text = true;
                baseline.FontColor = state.SavedFontColor;
            }
        }
    }
}

// Baselines are taken for the whole selection, not just the focused shape, and before the tools
// are refreshed. A null shape clears the context's focused shape; the panels are still updated,
// but the shape tools are left alone.
void TDocumentEvents::FocusShape(TdtpShape* shape)
{
    try {
        if (UpdateRibbonForSelection)
            UpdateRibbonForSelection();
        RecordCancelBaselines(FContext.Document().SelectedShapes());
        FContext.SetFocusedShape(shape);
        if (shape && RefreshShapeTools)
            RefreshShapeTools();
        if (ShowShapePanels)
            ShowShapePanels();
        // This is the keyboard focus, not the shape focus. It is set last so that the canvas has
        // the keys after the panels have been updated.
        FContext.Document().setFocus();
    } catch (...) {
    }
}

// Without a shape but with two selected, the tools are refreshed; without a shape and with nothing
// selected, the layer grid is rebuilt instead. The command states follow in either case, since
// undo and save can depend on the change.
void TDocumentEvents::ShapeChanged(TdtpShape* shape)
{
    try {
        // A change held back by an update bracket comes without its shape; the selection's values
        // may have changed all the same (a font size resizing a text, with other shapes on the page).
        if ((shape || FContext.Document().GetSelectionCount() > 0) && RefreshShapeTools)
            RefreshShapeTools();
        // A batch (no single shape) leaves the controls to the routine that made it; the grid's
        // names, opacities and marks still follow.
        else if (!shape && RebuildLayerGrid)
            RebuildLayerGrid();
        if (RefreshCommandStates)
            RefreshCommandStates();
    } catch (...) {
    }
}

// Gives a new shape its size limits, default name and effect slots. ShapeInsertClosed calls it
// before selecting the shape, so the tools that then read the shape find these in place.
void TDocumentEvents::PrepareNewShape(TdtpShape& shape)
{
    shape.Constraints().MaxWidth = kNewShapeLimit;
    shape.Constraints().MaxHeight = kNewShapeLimit;
    shape.SetName(FNames.DefaultShapeName(shape));
    // Held until the method returns, so it spans InitEffectSlots; declared after that call, it
    // would cover nothing.
    TToolSyncPause pause;
    svc::InitEffectSlots(&shape);
}

void TDocumentEvents::ShapeInsertClosed(TdtpShape* shape)
{
    if (!shape)
        return;
    try {
        TdtpDocument& document = FContext.Document();
        PrepareNewShape(*shape);
        // Selected before it is focused, so that the focus shows the new shape's tool bars also when
        // a dragged box placed it (no click follows); the document selects it again, which changes
        // nothing.
        shape->SetSelected(true);
        document.SetFocusedShape(shape);
        FContext.Action(QStringLiteral("mnuCancelPlacement"))->setEnabled(false);
        if (FContext.FocusedShape() && RefreshShapeTools)
            RefreshShapeTools();
        if (ShowShapePanels)
            ShowShapePanels();
        // Only the new shape is recorded here, whatever else is selected. The document may report
        // no focused shape; RecordCancelBaselines skips the null.
        RecordCancelBaselines({document.GetFocusedShape()});
        if (SlideOutAdvancedTools)
            SlideOutAdvancedTools();
    } catch (...) {
    }
}

// The context keeps a plain pointer to the focused shape. It has to be cleared here, or the next
// RefreshCommandStates could read a shape that no longer exists.
void TDocumentEvents::ShapeDestroyed(TdtpShape* shape)
{
    svc::ForgetDestroyedShape(shape);
    if (FContext.FocusedShape() == shape)
        FContext.SetFocusedShape(nullptr);
}

QPixmap TDocumentEvents::PlaceholderThumbnail(int width, int height)
{
    // Sizes of zero or less are raised to 1, because a null pixmap can't be painted on.
    QPixmap pixmap(std::max(width, 1), std::max(height, 1));
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(24);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("?");
    const int w = metrics.horizontalAdvance(text), h = metrics.height();
    // drawText takes the baseline, not the top of the text, so the ascent is added to the centred
    // top edge. With a height of 100, a line height of 36 and an ascent of 30, the baseline lies
    // at 32 + 30 = 62.
    painter.drawText((pixmap.width() - w) / 2, (pixmap.height() - h) / 2 + metrics.ascent(), text);
    return pixmap;
}

// A null page leaves the thumbnails alone but still brings the list up to date with the page
// count.
void TDocumentEvents::PageChanged(TdtpPage* page)
{
    TdtpDocument& document = FContext.Document();
    if (page) {
        const int width = document.Settings().ThumbnailWidth, height = document.Settings().ThumbnailHeight;
        const int index = document.IndexOfPage(page);
        if (index >= 0) {
            // Fills the gap up to the page's index: with two thumbnails kept and index 4, three
            // placeholders are added before the real picture is stored.
            while (FThumbnails.size() <= index)
                FThumbnails.append(PlaceholderThumbnail(width, height));
            const QPixmap thumbnail = ThumbnailPixmap(page->GetThumbnail());
            if (!thumbnail.isNull())
                FThumbnails[index] = thumbnail;
        }
    }
    auto* list = FContext.Control<QListView>(QStringLiteral("lvThumbs"));
    if (auto* model = qobject_cast<TThumbListModel*>(list->model())) {
        // The count is passed on only when it differs, but the repaint is always needed, as a
        // picture can change while the number of pages stays the same.
        if (model->Count() != document.PageCount())
            model->SetCount(document.PageCount());
        model->Repaint();
    }
}

void TDocumentEvents::Progress(int count, int total, double percent)
{
    try {
        auto* bar = FContext.Control<QProgressBar>(QStringLiteral("pbFill"));
        // Despite its name, percent is a fraction: 0.456 sets the bar to 46, and 1.2 is held at
        // 100.
        bar->setValue(std::clamp(plat::RoundInt(percent * 100), 0, 100));
        // Shown while the progress runs, hidden when it reaches its total.
        bar->setVisible(count < total);
    } catch (...) {
    }
}

// The keys written here are the ones LoadAdditionalInfo reads, so both have to change together.
// LastSaveDate is written as it stands; the routine that saves has to set it beforehand if the
// file is to carry the new date.
void TDocumentEvents::SaveAdditionalInfo(TXmlNode node)
{
    try {
        const svc::TItemObject& info = svc::AppState().ProjectInfo;
        node.WriteString("CompanyName", info.CompanyName);
        node.WriteDateTime("LastModifiedDate", plat::QDateTimeToDateTime(info.LastSaveDate));
        node.WriteInteger("Version", 2);
        node.WriteString("Transparent", svc::TransparentBackground(FContext.Document())
                                            ? QStringLiteral("True")
                                            : QStringLiteral("false"));
        // The document keeps no unit of its own: a project made in centimetres reopens in them.
        node.WriteString("RulerUnits", svc::RulerUnitName(FContext.Document().RulerUnits()));
    } catch (...) {
    }
}

// Transparent and RulerUnits are only kept as text in members here; this handler does not apply
// them to the document. A project without a Version entry counts as version 1.
void TDocumentEvents::LoadAdditionalInfo(TXmlNode node)
{
    try {
        svc::TItemObject& info = svc::AppState().ProjectInfo;
        info.CompanyName = node.ReadString("CompanyName");
        // The default lies far outside real dates and so marks a missing entry. A missing or
        // invalid date is replaced by the current time.
        const double date = node.ReadDateTime("LastModifiedDate", -1e300);
        const QDateTime read = date == -1e300 ? QDateTime() : plat::DateTimeToQDateTime(date);
        info.LastSaveDate = read.isValid() ? read : QDateTime::currentDateTime();
        ProjectVersion = node.ReadInteger("Version", 1);
        LoadedTransparentText = node.ReadString("Transparent");
        LoadedRulerUnits = node.ReadString("RulerUnits");
    } catch (...) {
    }
}

// The rulers take the raw screen position, while the labels show the distance from the page's top
// left corner. With the page's left edge at 10 and the mouse at 35.4 in document millimetres, x is
// 25.4, shown as 1 in inches. Left of or above the page the values are negative.
void TDocumentEvents::MouseMove(QPoint point)
{
    try {
        TdtpDocument& document = FContext.Document();
        TdtpPage* page = document.GetCurrentPage();
        if (!page)
            return;
        if (TRsRuler* top = document.RulerTop())
            top->SetHairLinePos(point.x());
        if (TRsRuler* left = document.RulerLeft())
            left->SetHairLinePos(point.y());
        const QPointF mm = document.ScreenToDoc(QPointF(point)) - QPointF(page->DocLeft(), page->DocTop());
        const int unit = UnitCode(document.RulerUnits());
        const double dpi = document.RenderDPI();
        FContext.Control<QLabel>(QStringLiteral("lblPositionX"))
            ->setText(plat::FloatToText(svc::FromMillimetres(unit, dpi, mm.x())));
        FContext.Control<QLabel>(QStringLiteral("lblPositionY"))
            ->setText(plat::FloatToText(svc::FromMillimetres(unit, dpi, mm.y())));
    } catch (...) {
    }
}

// Only the right button is handled. The document is set to idle before the menu opens, and this
// happens without a page too, though the menu then stays closed. The point is relative to the
// viewport and has to be mapped to the screen for the popup.
void TDocumentEvents::MouseDown(Qt::MouseButton button, QPoint point)
{
    if (button != Qt::RightButton)
        return;
    try {
        TdtpDocument& document = FContext.Document();
        document.SetInteractionMode(imIdle);
        if (document.GetCurrentPage())
            FContext.Control<QMenu>(QStringLiteral("popupObject"))
                ->popup(document.viewport()->mapToGlobal(point));
    } catch (...) {
    }
}
