#pragma once
// The document control: the pages of one design, the current page, undo and redo, the project
// container, the font manager, settings and events. Each concern lives in its own file:
//   dtp_document.cpp          construction, settings, update counter, busy guard, notices, Clear
//   dtp_document_pages.cpp    the page list
//   dtp_document_archive.cpp  project files: Index.xml, page streams, thumbnails, fonts, lazy loading
//   dtp_document_undo.cpp     undo and redo replay (the lists are TdtpUndoList)
//   dtp_document_view.cpp     mapping to the screen, scrolling, painting, rulers, housekeeping
//   dtp_document_zoom.cpp     zooming
//   dtp_document_print.cpp    printing
//   dtp_document_hint.cpp     shape hints (TdtpShapeHint)
//   dtp_document_selection.cpp  selection access, the current page's shape list, clipboard, grouping,
//                               stacking order (the clipboard text channel is TdtpClipboard)
//   dtp_document_align.cpp    alignment and spacing of the selection
//   dtp_document_drop.cpp     hit testing the shapes, picture files dropped onto the page
//   dtp_document_editing.cpp  mouse and key events handed to the editing state machine
// Every model operation works on a control that was never shown.
#include "engine/document/dtp_clipboard.h"
#include "engine/document/dtp_message_service.h"
#include "engine/document/dtp_undo_list.h"
#include "engine/page/dtp_page.h"
#include "engine/page/dtp_page_document.h"
#include "engine/resource/dtp_resource.h"
#include "engine/storage/qx_storage.h"
#include "engine/text/dtp_font_manager.h"
#include "engine/text/dtp_text_popup.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class TdtpDocumentEditor;
class QPrinter;
class TRsRuler;
class TRsRulerCorner;
class TVirtScrollBox;
class TdtpViewOverlay;
struct TdtpDocumentView;
struct TdtpViewTiming;

class TdtpDocument : public QAbstractScrollArea, public IdtpPageDocument {
public:
    using TNotifyEvent = std::function<void(TdtpDocument* sender)>;
    using TShapeEvent = std::function<void(TdtpDocument* sender, TdtpShape* shape)>;
    using TPageEvent = std::function<void(TdtpDocument* sender, TdtpPage* page)>;
    using TNodeEvent = std::function<void(TdtpDocument* sender, TXmlNode node)>;
    using TShapeNodeEvent = std::function<void(TdtpDocument* sender, TdtpShape* shape, TXmlNode node)>;
    using TLoadErrorEvent = std::function<void(TdtpDocument* sender, TdtpShape* shape, const QString& error)>;
    using TProgressEvent = std::function<void(TdtpDocument* sender, TdtpProgressType type, int count,
                                              int total, double percent)>;
    using TPaintEvent = std::function<void(TdtpDocument* sender, QPainter& canvas, const QRect& pageRect)>;
    using TMessageEvent = std::function<void(TdtpDocument* sender, const QString& message)>;
    using THandlePainterEvent = std::function<void(TdtpDocument* sender, TdtpShape* shape,
                                                   std::unique_ptr<IdtpHandlePainter>& painter)>;
    using TMouseEvent =
        std::function<void(TdtpDocument* sender, Qt::MouseButton button, unsigned shift, int x, int y)>;
    using TKeyEvent = std::function<void(TdtpDocument* sender, int& key, unsigned shift)>;
    using TKeyPressEvent = std::function<void(TdtpDocument* sender, QChar& key)>;

    explicit TdtpDocument(QWidget* parent = nullptr);
    ~TdtpDocument() override;
    TdtpDocument(const TdtpDocument&) = delete;
    TdtpDocument& operator=(const TdtpDocument&) = delete;

    // ---- Events (all optional) ----
    TNotifyEvent OnDocumentChanged;
    TPageEvent OnPageChanged;
    TShapeEvent OnShapeChanged;
    TNotifyEvent OnSelectionChanged;
    TShapeEvent OnFocusShape;
    TNotifyEvent OnShapeListChanged;
    TShapeEvent OnShapeDestroy;
    TShapeEvent OnShapeEditClosed;
    TShapeEvent OnShapeInsertClosed;
    TShapeNodeEvent OnShapeLoadAdditionalInfo;
    TShapeNodeEvent OnShapeSaveAdditionalInfo;
    TNodeEvent OnLoadAdditionalInfo;
    TNodeEvent OnSaveAdditionalInfo;
    TLoadErrorEvent OnLoadError;
    TProgressEvent OnProgress;
    TPaintEvent OnPaintBackground;
    TPaintEvent OnPaintForeground;
    TNotifyEvent OnAnimate;
    THandlePainterEvent OnCreateHandlePainter;
    TMessageEvent OnDebugMessage;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    // Keys the editing left alone.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnUpdateScrollPosition;
    // A page that waited for lazy loading has been read (also when reading it failed).
    TPageEvent OnPageLoaded;

    // ---- Document operations ----
    virtual void SetDefaults();
    virtual void Clear();
    void NewDocument();
    // Sets Modified and fires OnDocumentChanged.
    void DocumentChanged();
    virtual void BeginUpdate() { ++FUpdateCount; }
    // Fires the deferred notices when the count returns to 0.
    virtual void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    bool IsBusy() const { return FBusyCount > 0; }

    // ---- Project files ----
    virtual void LoadFromFile(const QString& fileName);
    virtual void LoadFromStream(plat::Stream& stream);
    virtual void SaveToFile(const QString& fileName);
    virtual void SaveToStream(plat::Stream& stream);
    virtual void LoadArchive();
    virtual void SaveArchive();
    // Reads the Document keys, then OnLoadAdditionalInfo; a null node does nothing.
    virtual void ReadDocumentNode(TXmlNode node);
    virtual void WriteDocumentNode(TXmlNode node);
    TqxStorage& Storage() { return *FArchive; }
    TdtpFontManager& FontManager() { return *FFontManager; }

    // ---- Pages ----
    int PageCount() const { return int(FPages.size()); }
    TdtpPage* GetPages(int index) const;
    int IndexOfPage(const TdtpPage* page) const override;
    TdtpPage* GetCurrentPage() const { return GetPages(FCurrentPageIndex); }
    int CurrentPageIndex() const { return FCurrentPageIndex; }
    void SetCurrentPageIndex(int index);
    void SetCurrentPage(TdtpPage* page) { SetCurrentPageIndex(IndexOfPage(page)); }
    // Appends the page (null: a new page of the default size); returns its index.
    int AddPage(std::unique_ptr<TdtpPage> page = nullptr);
    // The page list keeps page i in the streams of number i + 1: every operation that shifts pages
    // renames the streams of the pages it shifts, so unloaded pages keep their content.
    // Inserts at 0 <= index <= PageCount (null: a new page of the default size) and makes it current;
    // else raises.
    void InsertPage(int index, std::unique_ptr<TdtpPage> page = nullptr);
    // Deletes and frees the page with its streams; nothing out of range.
    void DeletePage(int index);
    // Takes the page out (loaded first, its streams deleted); the caller owns it. Null out of range.
    std::unique_ptr<TdtpPage> ExtractPage(int index);
    void MovePage(int from, int to);
    // Inserts a copy of the page after newIndex's page when newIndex >= index, else at newIndex.
    void CopyPage(int index, int newIndex);
    // 0..25 pages: default pages appended or the last pages deleted; else raises.
    void SetPageCount(int count);
    static constexpr int kMaxPageCount = 25;
    void LoadPageContent(int index) override;

    // ---- Undo ----
    void SetUndoEnabled(bool value);
    bool UndoEnabledFlag() const { return FUndo.EnabledFlag(); }
    void Undo();
    void Redo();
    virtual bool ExecuteUndoCommand(TdtpCommand& command);
    virtual void ClearUndo() { FUndo.Clear(); }
    int UndoCount() const { return FUndo.UndoCount(); }
    // BeginUndo whose commands continue the newest undo step; closed by EndUndo.
    void ContinueUndo();
    // Frees the newest count commands of the undo list (a step that turned out to change nothing).
    void DropLastUndo(int count) { FUndo.DropLastUndo(count); }
    int RedoCount() const { return FUndo.RedoCount(); }
    const TdtpUndoList& UndoList() const { return FUndo; }
    // Where "Unable to execute Undo" and other notes to the user go; never null.
    IdtpMessageService& MessageService() { return *FMessageService; }
    void SetMessageService(std::shared_ptr<IdtpMessageService> service);

    // ---- Printing level ----
    void BeginPrinting() override { ++FPrintingCount; }
    void EndPrinting() override;
    bool IsPrinting() const override { return FPrintingCount > 0; }
    // The print job whose progress PrintTo reports (page number from 1; count 0: no job).
    void SetPrintJob(int pageNumber, int pageCount);

    // ---- Settings ----
    const TdtpDocumentSettings& Settings() const override { return FSettings; }
    bool Modified() const { return FModified; }
    void SetModified(bool value) override;
    std::int64_t LastChangeTick() const { return FLastChangeTick; }

    void SetDefaultGridColor(TColor value);
    void SetDefaultGridSize(float value);
    void SetDefaultMargins(float left, float top, float right, float bottom);
    void SetDefaultMarginLeft(float v)
    {
        SetDefaultMargins(v, FSettings.DefaultMarginTop, FSettings.DefaultMarginRight,
                          FSettings.DefaultMarginBottom);
    }
    void SetDefaultMarginTop(float v)
    {
        SetDefaultMargins(FSettings.DefaultMarginLeft, v, FSettings.DefaultMarginRight,
                          FSettings.DefaultMarginBottom);
    }
    void SetDefaultMarginRight(float v)
    {
        SetDefaultMargins(FSettings.DefaultMarginLeft, FSettings.DefaultMarginTop, v,
                          FSettings.DefaultMarginBottom);
    }
    void SetDefaultMarginBottom(float v)
    {
        SetDefaultMargins(FSettings.DefaultMarginLeft, FSettings.DefaultMarginTop,
                          FSettings.DefaultMarginRight, v);
    }
    void SetDefaultBackgroundTiled(bool value);
    void SetShowMargins(bool value);
    void SetDefaultPageColor(TColor value);
    void SetDefaultPageWidth(float value);
    void SetDefaultPageHeight(float value);
    void SetDefaultPageSize(float width, float height) override;
    void SetThumbnailSize(int width, int height);
    void SetThumbnailWidth(int value) { SetThumbnailSize(value, FSettings.ThumbnailHeight); }
    void SetThumbnailHeight(int value) { SetThumbnailSize(FSettings.ThumbnailWidth, value); }
    void SetHelperMethod(TdtpHelperMethodType value);
    void SetQuality(std::uint8_t value);
    void SetRenderDpm(double value);
    double RenderDPI() const { return FSettings.RenderDpm * 25.4; }
    void SetRenderDPI(double value) { SetRenderDpm(value / 25.4); }
    void SetScreenDpm(double value);
    void SetRenderAtScreenRes(bool value);
    void SetViewStyle(TdtpViewStyleType value);
    void SetReadOnly(bool value);
    void SetMode(TdtpViewerModeType value);
    void SetStepAngle(float value);
    void SetColor(TColor value);
    float PageWidth() const;
    float PageHeight() const;
    void SetPageWidth(float value);
    void SetPageHeight(float value);
    void SetDevice(TDeviceType device) override { FSettings.Device = device; }
    // Plain settings without side effects.
    void SetAllowKeyInput(bool v) { FSettings.AllowKeyInput = v; }
    void SetArchiveDirect(bool v) { FSettings.ArchiveDirect = v; }
    void SetAutoPageUpdate(bool v) { FSettings.AutoPageUpdate = v; }
    void SetAutoWidth(bool v) { FSettings.AutoWidth = v; }
    void SetFontEmbedding(bool v) { FSettings.FontEmbedding = v; }
    void SetHandleColor(TColor v) { FSettings.HandleColor = v; }
    void SetHandleEdgeColor(TColor v) { FSettings.HandleEdgeColor = v; }
    void SetHandlePainter(TdtpHandlePainterType v) { FSettings.HandlePainter = v; }
    // Makes or frees the autoscroll timer.
    void SetHotzoneScrolling(TdtpHZScrollingType v);
    void SetHitSensivity(double v);
    void SetMultiSelectMethod(TMultiSelectMethodType v) { FSettings.MultiSelectMethod = v; }
    void SetOptimizedPrinting(bool v) { FSettings.OptimizedPrinting = v; }
    void SetPageUpdateInterval(int v) { FSettings.PageUpdateInterval = v; }
    void SetPerformance(TdtpDocPerformanceType v) { FSettings.Performance = v; }
    void SetPrintQuality(TPrintQualityType v) { FSettings.PrintQuality = v; }
    void SetSnapToGrid(bool v) { FSettings.SnapToGrid = v; }
    void SetStoreThumbnails(bool v) { FSettings.StoreThumbnails = v; }
    void SetUndoPastSave(bool v) { FSettings.UndoPastSave = v; }
    // Switching the system clipboard on empties the internal one.
    void SetUseClipboard(bool value);

    // ---- Selection state kept by the document ----
    TdtpShape* GetFocusedShape() const;
    void SetFocusedShape(TdtpShape* shape);
    TdtpShape* EditedShape() const override { return FEditedShape; }

    // ---- Selection and clipboard: the selected shapes of the current page, back to front ----
    int GetSelectionCount() const;
    // The i-th selected shape; null when fewer are selected.
    TdtpShape* GetSelection(int index) const;
    bool HasSelection() const;
    std::vector<TdtpShape*> SelectedShapes() const;
    // Child count and child i of the current page (0 and null without one).
    int GetShapeCount() const;
    TdtpShape* GetShapes(int index) const;
    // A shape that becomes selected becomes the focused shape; null does nothing.
    void ToggleSelected(TdtpShape* shape);
    void DeselectAll();
    void DeleteSelection();
    void CopySelection();
    void CutSelection();
    bool CanPaste();
    void Paste();
    // Adds the shapes of a copied selection to the current page, selected; returns how many. Text
    // that is no copied selection gives 0.
    int PasteXmlText(const QString& text);
    // The copied-selection text of the selected shapes; empty without a selection.
    QString SelectionToXmlText();
    void GroupSelection();
    void UngroupSelection();
    void SendBackward();
    void BringForward();
    void SendToBack();
    void BringToFront();
    void AlignLefts();
    void AlignRights();
    void AlignTops();
    void AlignBottoms();
    void AlignHorizontalCenters();
    void AlignVerticalCenters();
    void SpaceHorizontally();
    void SpaceVertically();
    // The shape list of the current page, each change announced by OnShapeListChanged.
    int AddShape(std::unique_ptr<TdtpShape> shape);
    void DeleteShape(int index);
    void ExchangeShapes(int i, int j);
    std::unique_ptr<TdtpShape> ExtractShape(TdtpShape* shape);
    void InsertShape(int index, std::unique_ptr<TdtpShape> shape);
    int RemoveShape(TdtpShape* shape);
    // Handles of selected shapes first (top down), then the bodies of selectable shapes (top down);
    // returns the handle kind (hkNone for nothing) and the shape hit. Nothing while read-only.
    int HitTestShapes(QPoint clientPoint, TdtpShape*& shape);
    // A picture file dropped at a global screen point: a new picture frame on empty page area, a new
    // picture for a picture shape under the point, nothing on other shapes or for other files.
    void DropImageFile(const QString& fileName, QPoint screenPoint);
    // ---- Editing (mouse and keys; the state machine is TdtpDocumentEditor) ----
    TdtpDocumentEditor& Editor() { return *FEditor; }
    int InteractionMode() const;
    void SetInteractionMode(int mode);
    // The document takes the shape; it waits for a click (or a dragged box) that places it.
    void InsertShapeByClick(std::unique_ptr<TdtpShape> shape);
    void InsertShapeByDrag(std::unique_ptr<TdtpShape> shape);
    void BeginShapeEdit(TdtpShape* shape);

    // ---- In-place text editing ----
    // The popup window over this control unless replaced.
    IdtpTextPopup* TextPopup() override;
    void SetTextPopup(std::unique_ptr<IdtpTextPopup> popup) { FTextPopup = std::move(popup); }
    void FocusControl() override;

    // ---- View (logical client pixels; the page renders at the screen's pixel density) ----
    void UpdateScrollRange() override;
    void CurrentPageResized() override;
    // Paints the current page into the canvas for the given client rectangle.
    void PaintToCanvas(QPainter& canvas, const QRect& clip);
    TVirtScrollBox& ScrollBox();
    // Moves the view by at most (dx, dy) pixels; dx and dy become the moves made.
    void ScrollBy(int& dx, int& dy);
    // Marks drawn over the rendered view (rubber band, drag outlines, insert outline).
    TdtpViewOverlay& Overlay();
    void InvalidateShapeArea(TdtpShape* shape);
    void SetWindowLeft(double value) { FSettings.WindowLeft = value; }
    void SetWindowTop(double value) { FSettings.WindowTop = value; }
    // Zoom.
    void ZoomIn();
    void ZoomOut();
    void ZoomToWidth();
    void ZoomToPageWidth();
    void ZoomToPage();
    // Scales the zoom by factor, keeping the view's centre in place.
    void ScaleView(double factor);
    double ZoomPercent() const { return FSettings.ZoomPercent; }
    // Only while AutoWidth: a percentage of the page width filling the view.
    void SetZoomPercent(double value);
    // Autoscroll near the edges, for a mouse at a client point (the editing side calls it).
    void HotzoneScroll(QPoint mouse);
    // What the view does on a mouse move: hair lines, autoscroll, the hint of the shape whose body
    // is under the mouse (null: none).
    void ViewMouseMove(QPoint mouse, bool buttonsDown, TdtpShape* bodyShape);
    // The editing side is in a mouse action (thumbnails wait for it).
    void SetMouseActionActive(bool value);
    // Shape hints.
    virtual void StartShapeHint(QPoint clientPoint, TdtpShape* shape, int delay);
    virtual void HideHint();
    TdtpShape* HintedShape() const;
    QWidget* HintWindow() const;
    void SetShowHint(bool value);
    void SetHintPause(int ms) { FSettings.HintPause = ms; }
    void SetHintShortPause(int ms) { FSettings.HintShortPause = ms; }
    void SetHintHidePause(int ms) { FSettings.HintHidePause = ms; }
    // Rulers the control drives; they are placed by the host and may go away at any time.
    TRsRuler* RulerTop() const;
    TRsRuler* RulerLeft() const;
    TRsRulerCorner* RulerCorner() const;
    void SetRulerTop(TRsRuler* ruler);
    void SetRulerLeft(TRsRuler* ruler);
    void SetRulerCorner(TRsRulerCorner* corner);
    TRulerUnit RulerUnits() const { return FSettings.RulerUnits; }
    void SetRulerUnits(TRulerUnit value);
    void UpdateRulers();
    // Printing through Printer() (made on first use unless one was given).
    QPrinter& Printer();
    void SetPrinter(std::unique_ptr<QPrinter> printer);
    virtual void PrintPages(const std::vector<int>& indexes);
    void PrintRange(int first, int count);
    void PrintAll() { PrintRange(0, PageCount()); }
    double PrinterDpm() const;
    // Replaces the view's timers and clock (tests).
    void SetViewTiming(const TdtpViewTiming& timing);
    // One tick of the housekeeping timer: thumbnails, OnAnimate, shape animation.
    void Housekeeping();

    // ---- IdtpShapeDocument ----
    bool IsLoading() const override { return FIsLoading; }
    std::int32_t NextShapeId() override { return ++FShapeIdCounter; }
    bool UndoEnabled() const override { return FUndo.Enabled(); }
    bool IsUndoing() const override { return FUndo.Undoing(); }
    void AddUndoCommand(std::unique_ptr<TdtpCommand> command) override { FUndo.AddUndo(std::move(command)); }
    void AddRedoCommand(std::unique_ptr<TdtpCommand> command) override { FUndo.AddRedo(std::move(command)); }
    void BeginUndo() override;
    void EndUndo() override;
    void DisableUndo() override { FUndo.Suspend(); }
    void EnableUndo() override { FUndo.Resume(); }
    TqxStorage* Archive() override { return FArchive.get(); }
    std::vector<TdtpShape*> RootShapes() override;
    TdtpShape* CurrentPage() override { return GetCurrentPage(); }
    void ShapeChanged(TdtpShape* shape) override;
    void ShapeDestroyed(TdtpShape* shape) override;
    void SelectionChanged(TdtpShape* shape) override;
    void LoadError(TdtpShape* shape, const QString& message) override;
    void ShapeLoadAdditionalInfo(TdtpShape* shape, TXmlNode node) override;
    void ShapeSaveAdditionalInfo(TdtpShape* shape, TXmlNode node) override;
    void InvalidateRect(const QRect& rect) override;
    void ShowAppStartCursor() override;
    QPointF DocToScreen(QPointF point) const override;
    QPointF ScreenToDoc(QPointF point) const override;
    std::span<const QPoint> HitOffsets() const override { return FHitOffsets; }
    double StepAngle() const override { return FSettings.StepAngle; }
    bool ShowHint() const override;
    TColor HandleColor() const override { return FSettings.HandleColor; }
    TColor HandleEdgeColor() const override { return FSettings.HandleEdgeColor; }
    std::unique_ptr<IdtpHandlePainter> CreateHandlePainter(TdtpShape* shape) override;
    void EndShapeEdit(bool accept) override;
    void ShapeListChanged() override
    {
        if (OnShapeListChanged)
            OnShapeListChanged(this);
    }
    TdtpFontManager* GetFontManager() override { return FFontManager.get(); }

    // ---- IdtpPageDocument ----
    TdtpBitmapResource* DefaultBackground() override { return FDefaultBackground.get(); }
    void PageChanged(TdtpPage* page) override;
    void PrintProgress(double pageFraction) override;
    bool HasPaintBackground() const override { return bool(OnPaintBackground); }
    bool HasPaintForeground() const override { return bool(OnPaintForeground); }
    void PaintBackground(QPainter& canvas, const QRect& pageRect) override;
    void PaintForeground(QPainter& canvas, const QRect& pageRect) override;

    // Stream names of page number n (from 1).
    static QString PageStreamName(int number);
    static QString ThumbStreamName(int number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Scrolling follows the bars' actions instead (see TVirtScrollBox).
    void scrollContentsBy(int dx, int dy) override;
    // The scroll position changed: window position, rulers, OnUpdateScrollPosition.
    virtual void ScrollChanged();

private:
    // One step in or out: the view and ZoomPercent scaled alike (by what the zoom's bounds let the
    // step apply).
    void ZoomStep(bool in);
    friend class TBusyScope;
    friend class TdtpDocumentEditor;
    friend class TAppStartCursorScope;
    friend struct TdtpDocumentView;

    // Raises "Threading error (working already)" while a long operation runs.
    void CheckBusy() const;
    // The cursor the control shows, following the busy rules.
    void ShowCursor(Qt::CursorShape shape);
    void RestoreCursor();
    void ReportProgress(TdtpProgressType type, int count, int total, double percent);
    void BuildHitOffsets();
    void FirePageChanged(TdtpPage* page);
    // OnPageChanged for every page from index to the last.
    void FirePagesChanged(int index);
    // Deletes the streams of page index and renumbers those of the later pages down by one.
    void DropPageStreams(int index);
    // Takes the page out of the list; null when it is not in it.
    std::unique_ptr<TdtpPage> TakePage(TdtpPage* page);
    // A page of DefaultPageWidth x DefaultPageHeight.
    std::unique_ptr<TdtpPage> NewDefaultPage() const;
    // After a page left: the current index follows, and the current page is loaded.
    void CurrentPageAfterRemoval(int index);
    // Drops the focus, hit and edit references into the shape.
    void ForgetShape(TdtpShape* shape);
    void DefaultsChanged(bool thumbnails);
    void LoadThumbnail(TdtpPage& page, int number);
    // The name a page stream holds, read without loading the page; empty when it cannot be read.
    QString StoredPageName(int number);
    void SaveThumbnail(TdtpPage& page, int number);
    void ReadFonts();
    // The bytes of an archive stream, empty when it is missing; raises when it is larger than maxBytes.
    QByteArray ReadArchiveBytes(const QString& name, std::int64_t maxBytes);
    void WriteArchiveBytes(const QString& name, const QByteArray& bytes);
    void FireShapeListChanged();
    // Busy test, then the function on the selection inside one undo group; nothing without one.
    void AlignSelection(const std::function<void(const std::vector<TdtpShape*>&)>& apply);
    // View helpers (dtp_document_view.cpp, dtp_document_zoom.cpp).
    void PaintHandles(QPainter& canvas);
    // Renders the page into the kept view image under clip (logical pixels) with the mapping of the
    // whole view, so that any part rendered again equals the same part of a whole render.
    void RenderView(QImage& view, const QRect& clip);
    void AutoUpdatePages();
    void HotzoneTick();
    bool ClientDegenerate() const;
    // Another page became current: a page of another width is shown at the zoom percentage.
    void CurrentPageSwitched();

    TdtpDocumentSettings FSettings;
    std::unique_ptr<TqxStorage> FArchive;
    std::unique_ptr<TdtpBitmapResource> FDefaultBackground;
    std::vector<std::unique_ptr<TdtpPage>> FPages;
    TdtpUndoList FUndo;
    std::unique_ptr<TdtpFontManager> FFontManager;
    std::shared_ptr<IdtpMessageService> FMessageService;
    int FCurrentPageIndex = -1;
    TdtpShape* FFocusedShape = nullptr;
    TdtpShape* FHitShape = nullptr;
    TdtpShape* FEditedShape = nullptr;
    std::unique_ptr<IdtpTextPopup> FTextPopup;
    // The shape waiting to be placed (editing side); owned.
    std::unique_ptr<TdtpShape> FInsertShape;
    TdtpPage* FLastCopyPage = nullptr;
    std::unique_ptr<TdtpClipboard> FClipboard;
    std::int64_t FLastChangeTick = 0;
    int FUpdateCount = 0;
    int FBusyCount = 0;
    int FPrintingCount = 0;
    int FPrintPageNumber = 0;
    int FPrintPageCount = 0;
    std::int32_t FShapeIdCounter = 0;
    bool FShapeChangePending = false;
    bool FSelectionChangePending = false;
    bool FFocusChangePending = false;
    bool FIsLoading = false;
    bool FModified = false;
    bool FUpdatingScrollRange = false;
    Qt::CursorShape FShownCursor = Qt::ArrowCursor;
    std::vector<QPoint> FHitOffsets;
    std::unique_ptr<TdtpDocumentEditor> FEditor;
    // Declared last: made after, and freed before, everything it looks at.
    std::unique_ptr<TdtpDocumentView> FView;
};
