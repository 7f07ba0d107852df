#pragma once
// The base of every object a document holds: pages and every drawable shape. A shape has a box in
// millimetres in its parent's coordinates, an angle, locks and size constraints, an owning list of
// children, and it records its changes for undo and stores itself as XML.
//
// Coordinates: the shape's own system has its origin at the box's top-left corner, X right, Y down,
// in millimetres. A point (x, y) of the shape lies at (DocLeft + x cos a + y sin a,
// DocTop - x sin a + y cos a) in the parent, a = DocAngle; a positive angle turns the shape
// counter-clockwise on screen.
#include "engine/handles/dtp_handle_painter.h"
#include "engine/shape/dtp_command.h"
#include "engine/shape/dtp_render_info.h"
#include "engine/shape/dtp_storage_mode.h"
#include "engine/storage/dtp_xml.h"
#include "platform/bitmap32.h"
#include "platform/color.h"
#include "platform/limits.h"
#include "platform/raster_path.h"

#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IdtpShapeDocument;
class QObject;
class QPainter;
class TdtpShape;

// Deepest nesting of child shapes that loading accepts and rendering follows.
constexpr int kMaxShapeDepth = plat::kFuzzCaps ? 16 : 256;

// Anchor bits: how a child follows a grouped parent that is resized.
enum : std::uint16_t {
    akDefault = 1 << 0,
    akPosXProp = 1 << 1,
    akPosYProp = 1 << 2,
    akSizeXProp = 1 << 3,
    akSizeYProp = 1 << 4,
    akLeftLock = 1 << 5,
    akTopLock = 1 << 6,
    akRightLock = 1 << 7,
    akBottomLock = 1 << 8,
};
constexpr std::uint16_t kDefaultAnchors = akDefault | akLeftLock | akTopLock; // 97

// Undo command kinds a shape records.
enum : std::uint8_t { ukProperty = 0, ukChildInserted = 1, ukChildDeleted = 2, ukEffects = 3 };

// Font style bits of undo texts.
enum : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFloatRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

struct TdtpMargins {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    friend bool operator==(const TdtpMargins&, const TdtpMargins&) = default;
};

// Limits in millimetres; 0 means no limit.
struct TFloatSizeConstraint {
    float MinHeight = 0;
    float MinWidth = 0;
    float MaxHeight = 0;
    float MaxWidth = 0;
};

// A class the registry can make by name: the "virtual constructor".
struct TdtpShapeClass {
    QString Name;
    std::unique_ptr<TdtpShape> (*Create)() = nullptr;
};

// Appends the class unless a class of that name is registered.
void AddShapeClass(const TdtpShapeClass& shapeClass);
template <class T> void AddShapeClass()
{
    AddShapeClass(
        {T::StaticClassName(), []() -> std::unique_ptr<TdtpShape> { return std::make_unique<T>(); }});
}
// The class registered under exactly that name (case-sensitive); TdtpShape when there is none.
TdtpShapeClass FindShapeClass(const QString& name);
// True when a class of exactly that name is registered.
bool IsShapeClassRegistered(const QString& name);
// The registered classes in registration order.
std::vector<TdtpShapeClass> RegisteredShapeClasses();
// Registers the shape classes of the engine; called once at start-up.
void RegisterShapeClasses();

// The class's virtual constructor, then LoadFromXmlNode.
std::unique_ptr<TdtpShape> CreateShapeFromXml(const TdtpShapeClass& shapeClass, TXmlNode node);

// Snapshot: a shape's XML plus the archive streams its resources use, in one byte string (undo of
// deleted shapes and the clipboard).
QByteArray ShapeToXmlText(TdtpShape& shape);
// Writes the carried streams into the shape's document archive (when it has one) and loads the shape
// from the XML. An empty blob does nothing; a malformed one raises Exception.
void ShapeFromXmlText(TdtpShape& shape, const QByteArray& blob);

// Text conversions of SetPropertyByName. TextToBool: first character T or Y in either case.
bool TextToBool(const QString& text);
// A decimal number with "." or ","; raises Exception for text that is not a finite number.
double TextToFloat(const QString& text);
// A decimal integer ("$" hex accepted); raises Exception for anything else.
std::int32_t TextToInteger(const QString& text);
// Bits fsBold for a "B" anywhere in the text, fsItalic for "I", fsUnderline for "U", fsStrikeOut for "S".
int TextToFontStyle(const QString& text);
// "B", "I", "U", "S" for the bits present, in that order.
QString FontStyleToText(int style);

class TdtpShape {
public:
    using TNotifyEvent = std::function<void(TdtpShape* sender)>;

    TdtpShape();
    virtual ~TdtpShape();
    TdtpShape(const TdtpShape&) = delete;
    TdtpShape& operator=(const TdtpShape&) = delete;

    static QString StaticClassName() { return QStringLiteral("TdtpShape"); }
    virtual QString ClassName() const { return StaticClassName(); }

    // ---- Operations in the order later classes override them ----

    // Clear, then the source's snapshot, then its events.
    virtual void Assign(TdtpShape& source);
    virtual int GetShapeCount() const { return int(FShapes.size()); }
    virtual TdtpShape* GetShapes(int index) const;
    virtual void SetDocHeight(float value);
    virtual void SetDocLeft(float value);
    virtual void SetDocTop(float value);
    virtual void SetDocWidth(float value);
    virtual void SetMasterAlpha(int value);
    // Archive stream names the shape and its children use.
    virtual void CollectArchiveNames(QStringList& names);
    virtual void RecordStyleChange(std::uint8_t kind, const QString& name, int style);
    virtual void RecordFloatChange(std::uint8_t kind, const QString& name, double value);
    virtual void RecordIntegerChange(std::uint8_t kind, const QString& name, std::int64_t value);
    virtual void RecordPropertyChange(std::uint8_t kind, const QString& name, const QString& value);
    virtual void RecordEnumChange(std::uint8_t kind, const QString& name, int value);
    // Undo record of a child about to leave.
    virtual void RecordShapeSnapshot(std::uint8_t kind, TdtpShape* child);
    // Undo record of a child about to change in place (a new picture): one group whose Undo puts the
    // child back as it is now, in its place.
    void RecordShapeReplace(TdtpShape* child);
    virtual QPointF SnapPoint(QPointF point);
    virtual void AssignEvents(const TdtpShape& source);
    virtual void FreeCache();
    // Returns AllowResize; width and height come back constrained.
    virtual bool ApplySizeConstraints(float& width, float& height);
    virtual bool ApplyMoveLock(float& left, float& top, float width, float height);
    virtual void ReplaceOpaquePixels(TBitmap32& bitmap, TColor32 color);
    virtual void DragCustomHandle(double& dx, double& dy, int kind, QPointF localDelta, double& dangle,
                                  double& sy, double& sx);
    virtual void Changed();
    virtual void UpdateHandlePainter();
    virtual void AfterPaste() {}
    virtual void Loaded() {}
    virtual void Animate() {}
    virtual void DoEdit();
    virtual void EndEdit(bool accept) { (void)accept; }
    virtual void ReportLoadError(const QString& text);
    virtual void FitToChildren();
    // The popup menu of in-place editing (a QMenu the application shows); base none.
    virtual QObject* GetEditPopupMenu() { return nullptr; }
    virtual bool HasBitmapEffects() const { return FMirrored || FFlipped; }
    virtual int HandleHitTest(QPoint point);
    virtual QRect GetScreenBounds();
    virtual bool PixelHitTest(QPoint point);
    virtual bool NeedsTransformedRender() const;
    virtual QString GetName() const { return FName; }
    virtual QPointF GetPasteOffset() const { return {10, 10}; }
    virtual TFloatRect GetChildrenBounds() const;
    virtual void PaintCanvas(QPainter& canvas, const TdtpRenderInfo& info);
    virtual void Paint(TBitmap32& bitmap, const TdtpRenderInfo& info);
    virtual void ApplyEffects(TBitmap32& bitmap, const TdtpRenderInfo& info);
    virtual void PaintDragOutline(QPainter& canvas);
    virtual void PaintForeground(TBitmap32& bitmap) { (void)bitmap; }
    virtual void PaintInsertOutline(QPainter& canvas, const QRect& rect, TColor color);
    virtual void PaintHandles(QPainter& canvas);
    virtual void PaintScreenExtras(TBitmap32& bitmap, const TFloatRect& rect);
    virtual void SetDocAngle(float angle);
    virtual void SetDocPosition(float left, float top);
    virtual void SetDocSize(float width, float height);
    virtual void SetDocument(IdtpShapeDocument* document);
    virtual void SetModified(bool value);
    virtual void SetName(const QString& text);
    virtual void SetParentShape(TdtpShape* shape);
    virtual void SetPropertyByName(const QString& name, const QString& value);
    virtual void SetRenderInfo(const plat::RasterMatrix& mapping) { FRenderMapping = mapping; }
    // Builds what Paint reads for the mapping just set (outline polygons and the like), so that
    // bands composited in parallel only read the shape.
    virtual void PrepareRender(const TdtpRenderInfo& info) { (void)info; }
    // True when PrepareRender touches nothing but the shape itself, so shapes may prepare at once.
    virtual bool PreparesInParallel() const { return false; }
    // False when painting the shape itself may not leave the calling thread (hooks into the
    // application, the resources' lock).
    virtual bool CompositesInParallel() const { return true; }
    // Client-pixel polygon of the box without margins.
    virtual QRegion CreateShapeRegion();
    virtual void ExtendMargins(TdtpMargins& margins);
    virtual TdtpStorageMode GetImageStorage() const { return smEmbedded; }
    virtual void SetImageStorage(TdtpStorageMode mode) { (void)mode; }
    virtual void SetDocBoundsConstrained(float left, float top, float width, float height);
    virtual void ApplyDragGeometry();
    virtual void SetDocRect(const TFloatRect& rect);
    virtual void ApplyConstraints();
    virtual QRect GetDrawRect();
    virtual QRegion CreateDrawRegion();
    virtual void FreeCacheAll();
    virtual void Clear();
    virtual void AddPlaceHolder();
    virtual void BeginEdit();
    virtual void LockAspectRatio();
    virtual bool HitTest(QPoint point);
    virtual bool HitTestChild(QPoint point, TdtpShape*& shape);
    virtual void InflateDocBounds(float dx, float dy);
    virtual void InvalidateScreen();
    virtual void EditKeyDown(int& key, unsigned shift) { (void)key, (void)shift; }
    virtual void EditKeyPress(QChar& key) { (void)key; }
    virtual void EditKeyUp(int& key, unsigned shift) { (void)key, (void)shift; }
    virtual void LoadFromXmlNode(TXmlNode node);
    virtual void EditDblClick() {}
    virtual void EditMouseDown(bool left, bool right, bool shift, bool ctrl, int x, int y);
    virtual void EditMouseMove(bool left, bool right, bool shift, bool ctrl, int x, int y);
    virtual void EditMouseUp(bool left, bool right, bool shift, bool ctrl, int x, int y);
    virtual bool ExecuteUndo(TdtpCommand& command);
    virtual void Refresh();
    virtual void SaveToXmlNode(TXmlNode node);
    virtual void SetCurb(float value) { SetCurbs(value, value, value, value); }
    virtual void SetCurbs(float left, float top, float right, float bottom);
    virtual void SetDocBounds(float left, float top, float width, float height);
    virtual void SetDocBoundsAngle(float left, float top, float width, float height, float angle);
    virtual void CenterAt(double x, double y);
    // The list takes the shape; returns its index, -1 (and the shape is freed) for none.
    virtual int AddShape(std::unique_ptr<TdtpShape> shape);
    virtual void ClearShapes();
    virtual void DeleteShape(int index);
    virtual void ExchangeShapes(int i, int j);
    // Takes the child out of the list; the caller owns it.
    virtual std::unique_ptr<TdtpShape> ExtractShape(TdtpShape* shape);
    virtual int IndexOfShape(const TdtpShape* shape) const;
    virtual void InsertShape(int index, std::unique_ptr<TdtpShape> shape);
    virtual int RemoveShape(TdtpShape* shape);
    // The class draws through a canvas on top of Paint.
    virtual bool UsesCanvas() const { return false; }

    // ---- Data ----
    float LoadedHeight() const { return FLoadedHeight; }
    bool AllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool v) { FAllowEdit = v; }
    bool AllowDelete() const { return FAllowDelete; }
    void SetAllowDelete(bool v) { FAllowDelete = v; }
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool v) { FAllowResize = v; }
    bool AllowMove() const { return FAllowMove; }
    void SetAllowMove(bool v) { FAllowMove = v; }
    bool AllowRotate() const { return FAllowRotate; }
    void SetAllowRotate(bool v) { FAllowRotate = v; }
    bool AllowSelect() const { return FAllowSelect; }
    void SetAllowSelect(bool value);
    std::uint16_t Anchors() const { return FAnchors; }
    void SetAnchors(std::uint16_t value);
    float AspectRatio() const { return FAspectRatio; }
    void SetAspectRatio(float value);
    bool BuiltIn() const { return FBuiltIn; }
    void SetBuiltIn(bool v) { FBuiltIn = v; }
    TBitmap32* Cache() const { return FCache.get(); }
    double CacheDpm() const { return FCacheDpm; }
    const TdtpMargins& DrawMargins() const { return FDrawMargins; }
    TFloatSizeConstraint& Constraints() { return FConstraints; }
    const TFloatSizeConstraint& Constraints() const { return FConstraints; }
    float DocAngle() const { return FDocAngle; }
    double AngleCos() const { return FAngleCos; }
    double AngleSin() const { return FAngleSin; }
    float DocHeight() const { return FDocHeight; }
    float DocWidth() const { return FDocWidth; }
    float DocLeft() const { return FDocLeft; }
    float DocTop() const { return FDocTop; }
    IdtpShapeDocument* Document() const { return FDocument; }
    float DragAngle() const { return FDragAngle; }
    float DragHeight() const { return FDragHeight; }
    float DragLeft() const { return FDragLeft; }
    float DragTop() const { return FDragTop; }
    float DragWidth() const { return FDragWidth; }
    int DragHandleIndex() const { return FDragHandleIndex; }
    void SetDragHandleIndex(int v) { FDragHandleIndex = v; }
    const plat::RasterMatrix& DragTransform() const { return FDragTransform; }
    void SetDragTransform(const plat::RasterMatrix& m) { FDragTransform = m; }
    bool Flipped() const { return FFlipped; }
    void SetFlipped(bool value);
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool value);
    IdtpHandlePainter* HandlePainter() const { return FHandlePainter.get(); }
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& v) { FHint = v; }
    QString GetHint() const { return FHint.isEmpty() ? GetName() : FHint; }
    std::int16_t InsertCursor() const { return FInsertCursor; }
    void SetInsertCursor(std::int16_t v) { FInsertCursor = v; }
    const plat::RasterMatrix& RenderMapping() const { return FRenderMapping; }
    int MasterAlpha() const { return FMasterAlpha; }
    bool Mirrored() const { return FMirrored; }
    void SetMirrored(bool value);
    bool Modified() const { return FModified; }
    bool ForceTransformedRender() const { return FForceTransformedRender; }
    void SetForceTransformedRender(bool v) { FForceTransformedRender = v; }
    TdtpShape* ParentShape() const { return FParent; }
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool v) { FParentShowHint = v; }
    bool PreserveAspect() const { return FPreserveAspect; }
    void SetPreserveAspect(bool value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool value);
    void ToggleSelected() { SetSelected(!FSelected); }
    std::int32_t ShapeId() const { return FShapeId; }
    void SetShapeId(std::int32_t id) { FShapeId = id; }
    bool GetShowHint() const;
    void SetShowHint(bool value);
    float CurbLeft() const { return FCurbs.Left; }
    float CurbTop() const { return FCurbs.Top; }
    float CurbRight() const { return FCurbs.Right; }
    float CurbBottom() const { return FCurbs.Bottom; }
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    const QString& Name() const { return FName; }

    TNotifyEvent OnChange;
    TNotifyEvent OnEdit;
    TNotifyEvent OnBoundsChange;

    // ---- Children, updates, copies ----
    int GetIndex() const;
    // Number of ancestors.
    int Depth() const;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    void ShowPlaceHolder(bool visible);
    // A new shape of the same class made from this one's XML, image data travelling inside it.
    std::unique_ptr<TdtpShape> Clone();

    // ---- Rendering ----
    void UpdateMargins();
    void InvalidateCache();
    void Invalidate();
    void UpdateShape();
    // Paints the shape into the bitmap; rect is what the whole bitmap shows, in the parent's
    // coordinates, or in the shape's own unrotated coordinates when local.
    static void PaintToBitmap(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect, bool local,
                              const TdtpRenderInfo& info);
    static void PaintDirect(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect,
                            const TdtpRenderInfo& info);
    static void PaintTransformed(TdtpShape& shape, TBitmap32& target, const TFloatRect& rect, bool local,
                                 const TdtpRenderInfo& info);
    // PaintToBitmap in horizontal bands of the bitmap's clip rectangle on the task pool: every shape
    // is prepared first, then the bands are composited in parallel, each drawing every shape in
    // z-order. The pixels equal PaintToBitmap's for any band and thread count. bands 0 picks a
    // count for the threads; threads 0 uses the pool's setting.
    static void PaintToBitmapBanded(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect, bool local,
                                    const TdtpRenderInfo& info, int bands = 0, int threads = 0);
    // The shape alone, for exports and previews; null for an empty size or a negative margin.
    std::unique_ptr<TBitmap32> CreateRenderedBitmap(int width, int height, TDeviceType device, int margin);
    // Resolution the cache was actually made at (below CacheDpm when the pixel cap bit).
    double CacheActualDpm() const { return FCacheActualDpm; }

    // ---- Geometry ----
    void SetDocAngleCentered(float angle);
    void MoveTo(float left, float top) { SetDocBounds(left, top, FDocWidth, FDocHeight); }
    void Resize(float width, float height) { SetDocBounds(FDocLeft, FDocTop, width, height); }
    TFloatRect GetParentBounds(bool withMargins) const;
    double GetBoundsLeft() const { return GetParentBounds(false).Left; }
    double GetBoundsTop() const { return GetParentBounds(false).Top; }
    double GetBoundsRight() const { return GetParentBounds(false).Right; }
    double GetBoundsBottom() const { return GetParentBounds(false).Bottom; }
    void SetBoundsLeft(double x);
    void SetBoundsTop(double y);
    void SetBoundsRight(double x);
    void SetBoundsBottom(double y);
    QPointF ShapeToParent(QPointF point) const;
    QPointF ParentToShape(QPointF point) const;
    QPointF ShapeToDoc(QPointF point) const;
    QPointF DocToShape(QPointF point) const;
    QPointF ShapeToScreen(QPointF point) const;
    QPointF ScreenToShape(QPointF pixel) const;
    QPointF RotateToShapeAxes(QPointF vector) const;
    bool IntersectsDrawRegion(const QRect& rect);
    double GetDrawWidth() const { return double(FDrawMargins.Left) + FDocWidth + FDrawMargins.Right; }

    // One step of a drag: the mouse delta in document millimetres since the drag began, whether Alt
    // was down when it began, and the handle kind. Fills the drag state and returns the outline
    // transform in the shape's own coordinates.
    static plat::RasterMatrix ComputeDragGeometry(TdtpShape& shape, QPointF delta, bool invertSnap, int kind);

protected:
    // Stores an angle brought into 0 <= angle < 360 with its cosine and sine.
    void StoreAngle(double angle);
    // Moves the box without undo record or notice (pages laid out on the document's canvas).
    void StoreDocPosition(float left, float top)
    {
        FDocLeft = left;
        FDocTop = top;
    }
    // Deletes the temporary archive streams the shape uses that no other shape of the document uses.
    void DeleteUnsharedTempStreams(TdtpShape& child);
    // Files the undo record of a child about to leave; false when nothing was recorded.
    bool FileShapeSnapshot(std::uint8_t kind, TdtpShape* child);
    // The document takes commands now: undo is enabled, or an undo is being executed.
    bool RecordsUndo() const;
    // To the undo list, or to the redo list while an undo executes; dropped otherwise.
    void FileUndoCommand(std::unique_ptr<TdtpCommand> command);
    std::vector<std::unique_ptr<TdtpShape>>& ShapeList() { return FShapes; }
    // A point of the shape's own coordinates as a corner of a screen region (held to a range where
    // regions stay cheap).
    QPoint ScreenRegionPoint(QPointF point) const;

private:
    void LoadChildren(TXmlNode node);
    void SetTurnFlag(bool& flag, bool value);
    // The box's corners, extended by the draw margins when asked, clockwise from the top-left.
    std::array<QPointF, 4> BoxCorners(bool withMargins) const;
    void PrepareCache(const TdtpRenderInfo& info, int depth);
    // Where a render of the shape may paint, in the coordinates of PaintToBitmap's rect: the box with
    // its margins, with the children's areas when asked.
    static TFloatRect RenderArea(const TdtpShape& shape, bool local, bool children, int depth);
    static void PaintToBitmapAt(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect, bool local,
                                const TdtpRenderInfo& info, int depth);
    static void PaintDirectAt(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect,
                              const TdtpRenderInfo& info, int depth);
    static void PaintTransformedAt(TdtpShape& shape, TBitmap32& target, const TFloatRect& rect, bool local,
                                   const TdtpRenderInfo& info, int depth);
    // Whether every shape a composite pass paints (caches aside) may be painted off the calling thread.
    static bool TreeCompositesInParallel(const TdtpShape& shape, int depth);
    bool ScreenToCachePixel(QPoint point, QPoint& pixel) const;

    float FLoadedHeight = 0;
    bool FAllowEdit = true;
    bool FAllowDelete = true;
    bool FAllowResize = true;
    bool FAllowMove = true;
    bool FAllowRotate = true;
    bool FAllowSelect = true;
    std::uint16_t FAnchors = kDefaultAnchors;
    float FAspectRatio = 0;
    bool FBuiltIn = false;
    std::unique_ptr<TBitmap32> FCache;
    double FCacheDpm = 0;
    double FCacheActualDpm = 0;
    TdtpMargins FDrawMargins;
    TFloatSizeConstraint FConstraints;
    float FDocAngle = 0;
    double FAngleCos = 1;
    double FAngleSin = 0;
    float FDocHeight = 0;
    IdtpShapeDocument* FDocument = nullptr;
    float FDocWidth = 0;
    float FDragAngle = 0;
    float FDragHeight = 0;
    float FDragLeft = 0;
    float FDragTop = 0;
    float FDragWidth = 0;
    int FDragHandleIndex = -1;
    plat::RasterMatrix FDragTransform;
    bool FFlipped = false;
    bool FGrouped = false;
    std::unique_ptr<IdtpHandlePainter> FHandlePainter;
    QString FHint;
    std::int16_t FInsertCursor = -3;
    plat::RasterMatrix FRenderMapping{0, 0, 0, 0, 0, 0};
    int FMasterAlpha = 255;
    bool FMirrored = false;
    bool FModified = false;
    bool FForceTransformedRender = false;
    bool FPendingChange = false;
    TdtpShape* FParent = nullptr;
    bool FParentShowHint = false;
    bool FPreserveAspect = false;
    bool FSelected = false;
    std::int32_t FShapeId = 0;
    std::vector<std::unique_ptr<TdtpShape>> FShapes;
    bool FShowHint = false;
    TdtpMargins FCurbs;
    std::int32_t FTag = 0;
    int FUpdateCount = 0;
    bool FVisible = true;
    float FDocLeft = 0;
    float FDocTop = 0;
    QString FName;
};

// Shape-level BeginUpdate/EndUpdate for a scope.
// The closing call may raise (a change handler's error); during unwinding from another error it is
// swallowed so that the first error goes on.
class TShapeUpdate {
public:
    explicit TShapeUpdate(TdtpShape& shape);
    ~TShapeUpdate() noexcept(false);
    TShapeUpdate(const TShapeUpdate&) = delete;
    TShapeUpdate& operator=(const TShapeUpdate&) = delete;

private:
    TdtpShape& FShape;
    int FExceptions;
};

// Document BeginUndo/EndUndo for a scope; nothing without a document. Closes like TShapeUpdate.
class TUndoGroup {
public:
    explicit TUndoGroup(IdtpShapeDocument* document);
    ~TUndoGroup() noexcept(false);
    TUndoGroup(const TUndoGroup&) = delete;
    TUndoGroup& operator=(const TUndoGroup&) = delete;

private:
    IdtpShapeDocument* FDocument;
    int FExceptions;
};

int Sign(int value);
int Sign(double value);
