// Construction, settings, the update counter with its deferred notices, the busy guard and Clear.
#include "engine/document/dtp_document.h"

#include "engine/document/dtp_document_editor.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/document/dtp_document_view.h"
#include "engine/document/dtp_message_box_service.h"
#include "engine/handles/dtp_w2k3_handle_painter.h"
#include "platform/exception.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

// Builds the owned helpers, then the settings, then a first page. SetDefaults resets the current
// page index to -1 and marks the document modified, so it has to run before AddPage, and
// SetModified(false) has to come last for a new document to start unmodified.
TdtpDocument::TdtpDocument(QWidget* parent)
    : QAbstractScrollArea(parent), FArchive(std::make_unique<TqxStorage>()),
      FDefaultBackground(std::make_unique<TdtpBitmapResource>()),
      FFontManager(std::make_unique<TdtpFontManager>()),
      FMessageService(std::make_shared<TdtpMessageBoxService>()),
      FClipboard(std::make_unique<TdtpClipboard>(this)), FView(std::make_unique<TdtpDocumentView>(*this))
{
    resize(150, 250);
    FDefaultBackground->SetDocument(this);
    // Pages that use the defaults show this background, so their thumbnails are outdated when its
    // data changes. A page that is not loaded is treated as affected whatever its default flag
    // says.
    FDefaultBackground->OnDataChange = [this](TdtpResource*) {
        for (auto& page : FPages)
            if (!page->IsLoaded() || page->IsDefaultPage())
                page->InvalidateThumbnail();
        DocumentChanged();
        viewport()->update();
    };
    // SetDefaults carries this one setting over from the old settings, so it has to be set before
    // that call.
    FSettings.FontEmbedding = true;
    FEditor = std::make_unique<TdtpDocumentEditor>(*this);
    // Every key comes here, and hovering shows what a click would grab.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    SetDefaults();
    {
        TUndoSuspend suspend(*this);
        AddPage();
    }
    SetModified(false);
}

TdtpDocument::~TdtpDocument()
{
    // Shapes go first: their destructors must not find a half-destroyed control.
    FInsertShape.reset();
    // These pointers own nothing. They are emptied before the pages go, so code reached from a
    // shape's destructor cannot follow one to a shape already deleted.
    FEditedShape = nullptr;
    FFocusedShape = nullptr;
    FHitShape = nullptr;
    FPages.clear();
}

// Replaces the whole settings record except FontEmbedding. Pages are left alone, but the current
// page index becomes -1, so a caller that already has pages must choose one again.
void TdtpDocument::SetDefaults()
{
    const bool fontEmbedding = FSettings.FontEmbedding;
    FSettings = TdtpDocumentSettings();
    FSettings.FontEmbedding = fontEmbedding;
    FUndo.SetEnabled(true);
    FCurrentPageIndex = -1;
    BuildHitOffsets();
    SetModified(true);
}

void TdtpDocument::BuildHitOffsets()
{
    // The probe keeps a fixed radius of 4 pixels whatever HitSensivity says.
    FHitOffsets.clear();
    // The list has 21 offsets: the centre, four points on the axes at each distance from 4 down to
    // 1, and four diagonal points about 4.2 pixels away.
    FHitOffsets.push_back({0, 0});
    for (int r = 4; r >= 1; --r) {
        FHitOffsets.push_back({r, 0});
        FHitOffsets.push_back({-r, 0});
        FHitOffsets.push_back({0, r});
        FHitOffsets.push_back({0, -r});
    }
    FHitOffsets.insert(FHitOffsets.end(), {{3, 3}, {-3, 3}, {3, -3}, {-3, -3}});
}

void TdtpDocument::SetHitSensivity(double v)
{
    FSettings.HitSensivity = v;
    BuildHitOffsets();
}

void TdtpDocument::SetMessageService(std::shared_ptr<IdtpMessageService> service)
{
    // A null service selects the standard message box, so FMessageService always points to
    // something.
    FMessageService = service ? std::move(service) : std::make_shared<TdtpMessageBoxService>();
}

// ---------------------------------------------------------------------------------------------
// Clear and new documents

void TdtpDocument::Clear()
{
    // Ends the current interaction while the shapes it may refer to still exist.
    FEditor->SetInteractionMode(imIdle);
    {
        // Everything recorded here is thrown away below.
        TUndoSuspend suspend(*this);
        if (FInsertShape) {
            TdtpShape* pending = FInsertShape.get();
            // The notice goes out before the reset, so the handler receives a shape that is still
            // alive.
            ShapeDestroyed(pending);
            FInsertShape.reset();
        }
        FEditedShape = nullptr;
        // Takes pages from the back. Each one loses its shapes, is announced through
        // ShapeDestroyed and is moved out of FPages before it is detached from the document. It is
        // deleted at the end of the loop body, when the list no longer contains it.
        while (!FPages.empty()) {
            TdtpPage* page = FPages.back().get();
            page->ClearShapes();
            ShapeDestroyed(page);
            std::unique_ptr<TdtpPage> owned = std::move(FPages.back());
            FPages.pop_back();
            owned->SetDocument(nullptr);
        }
    }
    FCurrentPageIndex = -1;
    // The next design's first page takes the view as its loading or its window sets it.
    FView->ZoomedPageWidth.reset();
    ClearUndo();
    FArchive->Clear();
    FFontManager->Clear();
    FDefaultBackground->Clear();
    FSettings.ResetForClear();
    // Clearing counts as a change and leaves no pages. NewDocument adds a page and resets the flag
    // afterwards.
    SetModified(true);
    viewport()->update();
}

void TdtpDocument::NewDocument()
{
    // Throws before anything is discarded, so a refused call leaves the old document whole.
    CheckBusy();
    Clear();
    {
        TUndoSuspend suspend(*this);
        AddPage();
        ZoomToWidth();
    }
    SetModified(false);
    // Raised last, so the handler finds the new page in place and the document unmodified.
    if (OnPageChanged)
        OnPageChanged(this, nullptr);
}

void TdtpDocument::DocumentChanged()
{
    // Unlike ShapeChanged, this notice ignores the update counter and goes out at once.
    SetModified(true);
    if (OnDocumentChanged)
        OnDocumentChanged(this);
}

void TdtpDocument::SetModified(bool value)
{
    // The tick moves on every call, also when the flag is cleared. Only clearing is passed down to
    // the pages; setting the flag marks the document alone.
    FLastChangeTick = QDateTime::currentMSecsSinceEpoch();
    FModified = value;
    if (!value)
        for (auto& page : FPages)
            page->SetModified(false);
}

// ---------------------------------------------------------------------------------------------
// Update counter and notices

void TdtpDocument::EndUpdate()
{
    // The call that brings the counter to 0 sends the collected notices in a fixed order: shape,
    // selection, focus. Three ShapeChanged calls inside the bracket give one OnShapeChanged, with
    // a null shape because the notice stands for all of them.
    --FUpdateCount;
    if (FUpdateCount == 0) {
        if (FShapeChangePending) {
            // The flag is cleared before the handler runs, so a handler that opens and closes its
            // own update does not get the same notice again.
            FShapeChangePending = false;
            if (OnShapeChanged)
                OnShapeChanged(this, nullptr);
        }
        if (FSelectionChangePending) {
            FSelectionChangePending = false;
            if (OnSelectionChanged)
                OnSelectionChanged(this);
        }
        if (FFocusChangePending) {
            FFocusChangePending = false;
            if (OnFocusShape)
                OnFocusShape(this, GetFocusedShape());
        }
    }
    // A surplus call takes the counter from 0 to -1. It is put back to 0 before the throw, so
    // later BeginUpdate and EndUpdate pairs still balance.
    if (FUpdateCount < 0) {
        FUpdateCount = 0;
        throw Exception(QStringLiteral("EndUpdate called more often than BeginUpdate"));
    }
}

void TdtpDocument::ShapeChanged(TdtpShape* shape)
{
    // The modified flag and the tick are set at once even during an update; only the event waits
    // for EndUpdate.
    FModified = true;
    FLastChangeTick = QDateTime::currentMSecsSinceEpoch();
    if (FUpdateCount > 0) {
        FShapeChangePending = true;
        return;
    }
    if (OnShapeChanged)
        OnShapeChanged(this, shape);
}

void TdtpDocument::SelectionChanged(TdtpShape* shape)
{
    (void)shape;
    if (FUpdateCount > 0) {
        FSelectionChangePending = true;
        return;
    }
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

TdtpShape* TdtpDocument::GetFocusedShape() const
{
    // A focused shape that the current page does not hold counts as no focus. The stored pointer
    // stays, so the shape is reported again once its page is current.
    const TdtpPage* page = GetCurrentPage();
    if (!FFocusedShape || !page)
        return nullptr;
    return page->IndexOfShape(FFocusedShape) >= 0 ? FFocusedShape : nullptr;
}

void TdtpDocument::SetFocusedShape(TdtpShape* shape)
{
    if (shape == FFocusedShape)
        return;
    FFocusedShape = shape;
    if (FUpdateCount > 0) {
        FFocusChangePending = true;
        return;
    }
    // Passes the checked focus rather than shape, so the handler gets null when the shape is not
    // on the current page. EndUpdate does the same with whatever has the focus by then.
    if (OnFocusShape)
        OnFocusShape(this, GetFocusedShape());
}

// To be called while the shape still exists, since the handler receives the pointer. Clear does so
// before it frees a page or the pending shape.
void TdtpDocument::ShapeDestroyed(TdtpShape* shape)
{
    // References go before the handler sees the shape.
    ForgetShape(shape);
    if (OnShapeDestroy)
        OnShapeDestroy(this, shape);
}

void TdtpDocument::ForgetShape(TdtpShape* shape)
{
    // Walks up the parents, so removing a container also drops references to shapes nested inside
    // it. The parent links must therefore still be intact when this runs. A null pointer is inside
    // nothing.
    auto inside = [shape](const TdtpShape* s) {
        for (; s; s = s->ParentShape())
            if (s == shape)
                return true;
        return false;
    };
    if (inside(FFocusedShape))
        FFocusedShape = nullptr;
    if (inside(FHitShape))
        FHitShape = nullptr;
    if (inside(FEditedShape))
        FEditedShape = nullptr;
    if (FLastCopyPage == shape)
        FLastCopyPage = nullptr;
    FView->Hint.Forget(shape);
}

void TdtpDocument::LoadError(TdtpShape* shape, const QString& message)
{
    if (OnLoadError)
        OnLoadError(this, shape, message);
}

void TdtpDocument::ShapeLoadAdditionalInfo(TdtpShape* shape, TXmlNode node)
{
    if (OnShapeLoadAdditionalInfo)
        OnShapeLoadAdditionalInfo(this, shape, node);
}

void TdtpDocument::ShapeSaveAdditionalInfo(TdtpShape* shape, TXmlNode node)
{
    if (OnShapeSaveAdditionalInfo)
        OnShapeSaveAdditionalInfo(this, shape, node);
}

std::vector<TdtpShape*> TdtpDocument::RootShapes()
{
    std::vector<TdtpShape*> roots;
    roots.reserve(FPages.size() + 1);
    for (auto& page : FPages)
        roots.push_back(page.get());
    // The shape waiting to be inserted is held outside the page list, so a walk over the pages
    // alone would miss it. The returned pointers own nothing and last only as long as the shapes
    // do.
    if (FInsertShape)
        roots.push_back(FInsertShape.get());
    return roots;
}

// The caller owns the result and must allow for null: a custom painter comes only from
// OnCreateHandlePainter, which may be unset or leave the pointer empty.
std::unique_ptr<IdtpHandlePainter> TdtpDocument::CreateHandlePainter(TdtpShape* shape)
{
    std::unique_ptr<IdtpHandlePainter> painter;
    switch (FSettings.HandlePainter) {
    case hpStippleHandle:
        painter = std::make_unique<TdtpHandlePainter>();
        break;
    case hpW2K3Handle:
        painter = std::make_unique<TdtpW2K3HandlePainter>();
        break;
    case hpCustomHandle:
        if (OnCreateHandlePainter)
            OnCreateHandlePainter(this, shape, painter);
        break;
    }
    return painter;
}

void TdtpDocument::EndShapeEdit(bool accept)
{
    TdtpShape* shape = FEditedShape;
    // Cleared before anything else is called, so a nested call from the editor or a handler finds
    // no shape and does not end the same edit twice. The editor is told even when no shape was
    // being edited.
    FEditedShape = nullptr;
    FEditor->ShapeEditEnded();
    if (!shape)
        return;
    if (OnShapeEditClosed)
        OnShapeEditClosed(this, shape);
    // Runs after OnShapeEditClosed, so the handler sees the shape before the edit is accepted or
    // dropped.
    shape->EndEdit(accept);
}

// ---------------------------------------------------------------------------------------------
// Busy guard, cursor, progress, printing

void TdtpDocument::CheckBusy() const
{
    if (FBusyCount > 0)
        throw Exception(QStringLiteral("Threading error (working already)"));
}

void TdtpDocument::ShowCursor(Qt::CursorShape shape)
{
    const Qt::CursorShape own = cursor().shape();
    if (FBusyCount == 0 || own == Qt::ArrowCursor ||
        (FShownCursor == Qt::BusyCursor && shape == Qt::WaitCursor)) {
        FShownCursor = shape;
        viewport()->setCursor(shape);
    }
}

void TdtpDocument::RestoreCursor()
{
    // ShowCursor changes the cursor of the viewport only, so the document widget's own cursor
    // still holds the one to return to.
    FShownCursor = cursor().shape();
    viewport()->setCursor(FShownCursor);
}

void TdtpDocument::ShowAppStartCursor()
{
    ShowCursor(Qt::BusyCursor);
}

void TdtpDocument::ReportProgress(TdtpProgressType type, int count, int total, double percent)
{
    if (OnProgress)
        OnProgress(this, type, count, total, percent);
}

void TdtpDocument::EndPrinting()
{
    // Printing may nest; only the outermost end asks for the repaint. A surplus call puts the
    // counter back to 0 before it throws.
    if (--FPrintingCount < 0) {
        FPrintingCount = 0;
        throw Exception(QStringLiteral("EndPrinting called more often than BeginPrinting"));
    }
    // Paints that came while printing kept the old view: nothing else asks for them again.
    if (FPrintingCount == 0 && !FIsLoading)
        FView->Overlay.RepaintDue();
}

void TdtpDocument::SetPrintJob(int pageNumber, int pageCount)
{
    FPrintPageNumber = pageNumber;
    // A count of 0, which negative values also become, turns PrintProgress off and keeps its
    // division defined.
    FPrintPageCount = std::max(0, pageCount);
}

void TdtpDocument::PrintProgress(double pageFraction)
{
    // The last argument is the share of the whole job as a fraction. Halfway through page 2 of 4
    // it is (0.5 + 2 - 1) / 4 = 0.375. Page numbers therefore count from 1.
    if (FPrintPageCount > 0)
        ReportProgress(ptPrint, FPrintPageNumber, FPrintPageCount,
                       (pageFraction + FPrintPageNumber - 1) / FPrintPageCount);
}

void TdtpDocument::PaintBackground(QPainter& canvas, const QRect& pageRect)
{
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, pageRect);
}

void TdtpDocument::PaintForeground(QPainter& canvas, const QRect& pageRect)
{
    if (OnPaintForeground)
        OnPaintForeground(this, canvas, pageRect);
}

// ---------------------------------------------------------------------------------------------
// Settings with side effects

void TdtpDocument::DefaultsChanged(bool thumbnails)
{
    // Callers pass true for the page colour and background tiling, and false for the grid and
    // margins, which leave the thumbnails valid.
    if (thumbnails)
        for (auto& page : FPages)
            if (!page->IsLoaded() || page->IsDefaultPage())
                page->InvalidateThumbnail();
    for (auto& page : FPages)
        if (page->IsDefaultPage())
            page->UpdateShape();
    DocumentChanged();
    viewport()->update();
}

void TdtpDocument::SetDefaultGridColor(TColor value)
{
    if (value == FSettings.DefaultGridColor)
        return;
    FSettings.DefaultGridColor = value;
    DefaultsChanged(false);
}

void TdtpDocument::SetDefaultGridSize(float value)
{
    // NaN and infinite sizes are ignored, and negative ones are stored as 0.
    if (!std::isfinite(value) || value == FSettings.DefaultGridSize)
        return;
    FSettings.DefaultGridSize = std::max(0.0f, value);
    DefaultsChanged(false);
}

void TdtpDocument::SetDefaultMargins(float left, float top, float right, float bottom)
{
    TdtpDocumentSettings& s = FSettings;
    // The four margins are compared and stored together, so a change to several of them causes one
    // round of updates and one notice.
    if (left == s.DefaultMarginLeft && top == s.DefaultMarginTop && right == s.DefaultMarginRight &&
        bottom == s.DefaultMarginBottom)
        return;
    s.DefaultMarginLeft = left;
    s.DefaultMarginTop = top;
    s.DefaultMarginRight = right;
    s.DefaultMarginBottom = bottom;
    DefaultsChanged(false);
}

void TdtpDocument::SetDefaultBackgroundTiled(bool value)
{
    if (value == FSettings.DefaultBackgroundTiled)
        return;
    FSettings.DefaultBackgroundTiled = value;
    DefaultsChanged(true);
}

void TdtpDocument::SetShowMargins(bool value)
{
    if (value == FSettings.ShowMargins)
        return;
    FSettings.ShowMargins = value;
    DocumentChanged();
    viewport()->update();
}

void TdtpDocument::SetDefaultPageColor(TColor value)
{
    if (value == FSettings.DefaultPageColor)
        return;
    FSettings.DefaultPageColor = value;
    DefaultsChanged(true);
}

void TdtpDocument::SetDefaultPageWidth(float value)
{
    SetDefaultPageSize(value, FSettings.DefaultPageHeight);
}

void TdtpDocument::SetDefaultPageHeight(float value)
{
    SetDefaultPageSize(FSettings.DefaultPageWidth, value);
}

void TdtpDocument::SetDefaultPageSize(float width, float height)
{
    // The present value goes along as the second argument of SanePageSize, and the comparison
    // below uses the values it returns.
    width = SanePageSize(width, FSettings.DefaultPageWidth);
    height = SanePageSize(height, FSettings.DefaultPageHeight);
    if (width == FSettings.DefaultPageWidth && height == FSettings.DefaultPageHeight)
        return;
    FSettings.DefaultPageWidth = width;
    FSettings.DefaultPageHeight = height;
    TdtpPage* current = GetCurrentPage();
    // Has to be worked out before the loop, which gives the default pages their new size and would
    // make the comparison always equal. A page with settings of its own keeps its size.
    const bool currentResized = current && current->IsDefaultPage() &&
                                (current->DocWidth() != width || current->DocHeight() != height);
    for (auto& page : FPages)
        if (page->IsDefaultPage())
            page->SetDocSize(width, height), page->UpdateShape();
    if (currentResized)
        CurrentPageResized();
    else
        UpdateScrollRange();
    DocumentChanged();
    viewport()->update();
}

void TdtpDocument::SetThumbnailSize(int width, int height)
{
    // Clamped before the comparison, so a request beyond the limit that matches the stored size
    // changes nothing and leaves the pages unmodified.
    width = std::clamp(width, 1, kMaxThumbnailSize);
    height = std::clamp(height, 1, kMaxThumbnailSize);
    if (width == FSettings.ThumbnailWidth && height == FSettings.ThumbnailHeight)
        return;
    FSettings.ThumbnailWidth = width;
    FSettings.ThumbnailHeight = height;
    // Every page and its thumbnail are written again by the next save.
    for (auto& page : FPages)
        page->SetModified(true);
}

void TdtpDocument::SetHelperMethod(TdtpHelperMethodType value)
{
    FSettings.HelperMethod = value;
    viewport()->update();
}

void TdtpDocument::SetQuality(std::uint8_t value)
{
    FSettings.Quality = value;
    viewport()->update();
}

void TdtpDocument::SetRenderDpm(double value)
{
    value = SaneDpm(value, FSettings.RenderDpm);
    if (value == FSettings.RenderDpm)
        return;
    FSettings.RenderDpm = value;
    if (TdtpPage* page = GetCurrentPage()) {
        // The caches were drawn at the old resolution, so they go before the page is refreshed.
        page->FreeCacheAll();
        page->Refresh();
    }
}

void TdtpDocument::SetScreenDpm(double value)
{
    value = SaneScreenDpm(value, FSettings.ScreenDpm);
    if (value == FSettings.ScreenDpm)
        return;
    // Stored first; SetRenderDpm then has its own comparison and may find nothing to do once the
    // value is held to its bound.
    FSettings.ScreenDpm = value;
    // RenderDpm holds the value to its own bound: caches never follow the zoom beyond kMaxDpm.
    if (FSettings.RenderAtScreenRes)
        SetRenderDpm(value);
    if (!IsPrinting())
        viewport()->update();
}

void TdtpDocument::SetRenderAtScreenRes(bool value)
{
    if (value == FSettings.RenderAtScreenRes)
        return;
    FSettings.RenderAtScreenRes = value;
    // Runs for both values. Switching the option off leaves RenderDpm at the present screen
    // resolution, and later calls of SetScreenDpm no longer move it.
    SetRenderDpm(FSettings.ScreenDpm);
}

void TdtpDocument::SetViewStyle(TdtpViewStyleType value)
{
    if (value == FSettings.ViewStyle)
        return;
    FSettings.ViewStyle = value;
    UpdateScrollRange();
    viewport()->update();
}

void TdtpDocument::SetReadOnly(bool value)
{
    FSettings.ReadOnly = value;
    if (value) {
        // Selections are dropped on every page, not just the current one, and edit mode falls back
        // to browsing. Switching read-only off again does not bring edit mode back.
        for (auto& page : FPages)
            for (int i = 0; i < page->GetShapeCount(); ++i)
                page->GetShapes(i)->SetSelected(false);
        if (FSettings.Mode == vmEdit)
            FSettings.Mode = vmBrowse;
    }
    viewport()->update();
}

void TdtpDocument::SetMode(TdtpViewerModeType value)
{
    // Edit mode is refused while the document is read-only, which together with SetReadOnly keeps
    // the two from being set at once through these setters.
    if (value == vmEdit && FSettings.ReadOnly)
        return;
    if (TdtpPage* page = GetCurrentPage()) {
        // Deselecting can report a change for each shape; the scope is there to gather those
        // reports.
        TUpdateScope update(*this);
        for (int i = 0; i < page->GetShapeCount(); ++i)
            page->GetShapes(i)->SetSelected(false);
    }
    FSettings.Mode = value;
}

void TdtpDocument::SetStepAngle(float value)
{
    // 400 becomes 360, -5 becomes 0, and NaN or infinity also gives 0.
    FSettings.StepAngle = std::isfinite(value) ? std::clamp(value, 0.0f, 360.0f) : 0.0f;
}

void TdtpDocument::SetColor(TColor value)
{
    FSettings.Color = value;
    viewport()->update();
}

float TdtpDocument::PageWidth() const
{
    const TdtpPage* page = GetCurrentPage();
    // Without a current page the size is 0, so callers that divide by it must check first.
    return page ? page->DocWidth() : 0;
}

float TdtpDocument::PageHeight() const
{
    const TdtpPage* page = GetCurrentPage();
    return page ? page->DocHeight() : 0;
}

void TdtpDocument::SetPageWidth(float value)
{
    if (TdtpPage* page = GetCurrentPage())
        page->SetDocWidth(SanePageSize(value, page->DocWidth()));
}

void TdtpDocument::SetPageHeight(float value)
{
    if (TdtpPage* page = GetCurrentPage())
        page->SetDocHeight(SanePageSize(value, page->DocHeight()));
}
