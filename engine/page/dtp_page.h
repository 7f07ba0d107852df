#pragma once
// One canvas of a document: a shape whose box is the sheet and whose children are the shapes on it.
// It adds a page colour, a background picture (stretched or tiled), margins, a helper grid, a
// thumbnail and lazy loading. A page follows the document's default page settings (IsDefaultPage)
// or carries its own; it paints itself as the bottom layer of every render, prints itself in bands
// and draws itself for thumbnails.
#include "engine/shape/dtp_shape.h"

#include <QRect>
#include <memory>

class IdtpPageDocument;
class TdtpBitmapResource;
struct TdtpDocumentSettings;
class QPainter;
struct TPagePrintJob;

struct TPaperSizeInfoRec {
    const char* Name;
    float Width;
    float Height;
};

// A3, A4, A5, Letter, Tabloid, Legal, Executive, Custom.
constexpr int kPaperSizeCount = 8;
extern const TPaperSizeInfoRec PaperSizes[kPaperSizeCount];

class TdtpPage : public TdtpShape {
public:
    // Bands of a print are at most this many pixels.
    static constexpr std::int64_t kMaxBandPixels = 1920000;
    // Thumbnails are rendered at most this many times their own scale before the reduction.
    static constexpr double kThumbnailOversampling = 4;

    TdtpPage();
    ~TdtpPage() override;

    static QString StaticClassName() { return QStringLiteral("TdtpPage"); }
    QString ClassName() const override { return StaticClassName(); }

    // ---- Shape overrides ----
    void CollectArchiveNames(QStringList& names) override;
    QPointF SnapPoint(QPointF point) override;
    QString GetName() const override;
    void Paint(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void PrepareRender(const TdtpRenderInfo& info) override;
    bool CompositesInParallel() const override;
    void PaintForeground(TBitmap32& bitmap) override;
    void SetDocument(IdtpShapeDocument* document) override;
    void SetModified(bool value) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;
    void SetDocBoundsAngle(float left, float top, float width, float height, float angle) override;

    // ---- Page operations ----
    // Places the page on the document's virtual canvas: no undo, no notice.
    virtual void SetOrigin(float left, float top);
    virtual void EnsureLoaded();
    // Prints the page centred into rect of the canvas (device pixels) at dpm dots per millimetre (0:
    // as large as fits), in bands, turned by quarter turns counter-clockwise and mirrored.
    virtual void PrintTo(QPainter& canvas, const QRect& rect, double dpm, int quarterTurns, bool mirrorHorz,
                         bool mirrorVert);
    // PrintTo at 150 dpi.
    virtual void PaintTo(QPainter& canvas, const QRect& rect, int quarterTurns, bool mirrorHorz,
                         bool mirrorVert);
    virtual void ThumbnailChanged();

    // Draws the page (as printed) into rect: fitted and centred, or 1:1 at rect's top-left.
    void DrawToCanvas(QPainter& canvas, const QRect& rect, double dpm, bool fit);

    int GetPageIndex() const;
    // The content is in memory (false while the page waits for lazy loading).
    bool IsLoaded() const { return FLoaded; }
    void SetLoaded(bool value) { FLoaded = value; }

    // Effective values: the document's defaults while IsDefaultPage, else the page's own.
    TColor PageColor();
    TColor GridColor();
    float GridSize();
    float MarginLeft();
    float MarginTop();
    float MarginRight();
    float MarginBottom();
    bool BackgroundTiled();
    // Setters act when the value differs from the effective one: the page leaves default mode first.
    void SetPageColor(TColor value);
    void SetGridColor(TColor value);
    void SetGridSize(float value);
    void SetBackgroundTiled(bool value);
    void SetMargins(float left, float top, float right, float bottom);

    // The page's own background picture (used while the page does not follow the defaults).
    TdtpBitmapResource& Background() { return *FBackground; }
    // A picture (the page's own or the defaults') covers the page's colour.
    bool HasBackgroundPicture() const;

    bool IsDefaultPage()
    {
        EnsureLoaded();
        return FIsDefaultPage;
    }
    void SetIsDefaultPage(bool value);

    float PageWidth() const { return DocWidth(); }
    float PageHeight() const { return DocHeight(); }
    void SetPageWidth(float value) { SetDocWidth(value); }
    void SetPageHeight(float value) { SetDocHeight(value); }

    // The thumbnail, rebuilt when out of date; null without document.
    const TBitmap32* GetThumbnail();
    // A copy becomes the thumbnail (null removes it); it is up to date afterwards.
    void SetThumbnail(const TBitmap32* bitmap);
    bool ThumbnailDirty() const { return FThumbnailDirty; }
    void InvalidateThumbnail() { FThumbnailDirty = true; }
    // The thumbnail as it is, without rebuilding.
    const TBitmap32* StoredThumbnail() const { return FThumbnail.get(); }

    // Index of the first paper whose size equals (width, height) in either orientation, compared as
    // single-precision values; 7 (Custom) when none does.
    static int FindPaperSize(float width, float height);

private:
    IdtpPageDocument* PageDocument() const;
    // The document whose defaults this page takes, or null.
    IdtpPageDocument* DefaultsSource();
    // The document's default while the page follows the defaults, else the page's own value.
    template <class T> T Effective(T TdtpDocumentSettings::*setting, T own);
    TdtpBitmapResource* EffectiveBackground();
    void LeaveDefaults();
    void PaintBackgroundPicture(TBitmap32& bitmap, const QRect& page, const TdtpRenderInfo& info);
    void PaintHelpers(TBitmap32& bitmap, const QRect& page);
    // The page's rectangle in pixels under the current render mapping.
    QRect MappedPageRect() const;
    void PrintBands(QPainter& canvas, const QRect& source, const QRect& dest, double low, double done,
                    const TPagePrintJob& job);
    void DrawBand(QPainter& canvas, const QRect& source, const QRect& dest, const TPagePrintJob& job);
    void RenderForCanvas(QPainter& canvas, const QRect& rect, double dpm, bool fit, double bitmapDpm);

    std::unique_ptr<TdtpBitmapResource> FBackground;
    bool FBackgroundTiled = false;
    TColor FGridColor = 0xFFFFC0;
    float FGridSize = 5;
    bool FLoaded = true;
    float FMarginBottom = 10;
    float FMarginLeft = 10;
    float FMarginTop = 10;
    float FMarginRight = 10;
    TColor FPageColor = 0xFFFFFF;
    bool FThumbnailDirty = false;
    std::unique_ptr<TBitmap32> FThumbnail;
    bool FIsDefaultPage = true;
    // The page's rectangle in pixels of the last Paint (for the foreground hook).
    QRect FPaintedRect;
    // Whether the last prepared render had a background picture to paint.
    bool FBackgroundShown = false;
};
