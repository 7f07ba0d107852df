#pragma once
// Plays a metafile (metafile.h) onto a QPainter, mapping its picture onto a destination rectangle:
// our own interpreter of the drawing records, with the device-context state they work on (objects,
// map modes, window and viewport, world transform, saved states, clipping, paths).
//
// Records that are malformed (short, with counts beyond their size, with object indexes outside the
// table) are skipped; playing never reads outside the metafile's bytes.
#include "engine/metafile/metafile.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QPainter;

// Pen styles and brush styles as the records give them.
enum : int {
    psSolidPen = 0,
    psDashPen = 1,
    psDotPen = 2,
    psDashDotPen = 3,
    psDashDotDotPen = 4,
    psNullPen = 5
};
enum : int { bsSolidBrush = 0, bsNullBrush = 1, bsHatchedBrush = 2, bsPatternBrush = 3 };
// Hatch styles: horizontal, vertical, forward diagonal, backward diagonal, cross, diagonal cross.
enum : int {
    hsHorizontal = 0,
    hsVertical = 1,
    hsFDiagonal = 2,
    hsBDiagonal = 3,
    hsCross = 4,
    hsDiagCross = 5
};

struct TGdiPen {
    int Style = psSolidPen;
    // Logical units; 0 draws one device pixel wide.
    double Width = 0;
    QColor Color = Qt::black;
    // Caps and joins of geometric pens: flat/square/round and miter/bevel/round.
    Qt::PenCapStyle Cap = Qt::RoundCap;
    Qt::PenJoinStyle Join = Qt::RoundJoin;
};

struct TGdiBrush {
    int Style = bsSolidBrush;
    QColor Color = Qt::white;
    int Hatch = hsHorizontal;
    // The pattern of a pattern brush.
    QImage Pattern;
};

struct TGdiFont {
    // Logical units: negative gives the em height, positive the cell height.
    int Height = 0;
    int Escapement = 0; // tenths of a degree, counter-clockwise
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QString FaceName;
};

// A table entry that holds a palette, a region or anything else without drawing state.
struct TGdiOther {};
using TGdiObject = std::variant<std::monostate, TGdiPen, TGdiBrush, TGdiFont, TGdiOther>;

// The device context's state that SaveDC keeps.
struct TGdiState {
    TGdiPen Pen;
    TGdiBrush Brush;
    TGdiFont Font;
    QColor TextColor = Qt::black;
    QColor BkColor = Qt::white;
    bool BkOpaque = true;
    Qt::FillRule FillRule = Qt::OddEvenFill;
    int Rop2 = 13; // copy pen
    int TextAlign = 0;
    int StretchMode = 1;
    bool ClockwiseArcs = false;
    int MapMode = 1;
    QPointF WindowOrg, ViewportOrg;
    QSizeF WindowExt{1, 1}, ViewportExt{1, 1};
    QTransform World;
    QPointF Current; // logical
    // Destination pixels; none while nothing clips.
    std::optional<QRegion> Clip;
};

class TMetafilePlayer {
public:
    using TRecordHook = std::function<void(TMetafilePlayer& player, const TMetafileRecord& record)>;

    // Plays onto painter (whose transform is kept as it is); the metafile's picture is mapped onto dest.
    TMetafilePlayer(QPainter& painter, const TMetafile& metafile, const QRectF& dest);
    ~TMetafilePlayer();
    TMetafilePlayer(const TMetafilePlayer&) = delete;
    TMetafilePlayer& operator=(const TMetafilePlayer&) = delete;

    // Every record in order, each through hook when one is given (the hook calls PlayRecord), else
    // through PlayRecord itself.
    void Play(const TRecordHook& hook = {});
    // One record; a malformed one does nothing.
    void PlayRecord(const TMetafileRecord& record);

    // The selected drawing objects; a hook may replace them around PlayRecord.
    TGdiState& State() { return FState; }

private:
    void PlayEnhanced(const TMetafileRecord& record);
    void PlayWindows(const TMetafileRecord& record);
    void ResetState();

    // Coordinates
    QTransform PageTransform() const;
    QTransform Full() const;
    void SetMapMode(int mode);
    void AdjustIsotropic();

    // Objects
    void StoreObject(std::int64_t index, TGdiObject object);
    int FreeSlot() const;
    void SelectObject(std::uint32_t index);
    void DeleteObject(std::uint32_t index);
    void SaveDC();
    void RestoreDC(int relative);

    // Drawing, in logical coordinates; paths go into the open path while one is being recorded.
    void Draw(const QPainterPath& path, bool fill, bool stroke);
    void FillDevice(const QPainterPath& devicePath, const TGdiBrush& brush);
    void StrokeDevice(const QPainterPath& devicePath, double scale);
    void PolyBezier(const std::vector<QPointF>& points, bool fromCurrent);
    void PolyLine(const std::vector<QPointF>& points, bool fromCurrent);
    void Polygons(const std::vector<std::vector<QPointF>>& polygons);
    void PolyLines(const std::vector<std::vector<QPointF>>& lines);
    void MoveTo(QPointF point);
    void LineTo(QPointF point);
    void ArcShape(const QRectF& box, QPointF start, QPointF end, int kind);
    void Text(QPointF at, const QString& text, const std::vector<double>& dx, int options,
              const std::optional<QRectF>& rect);
    void Blit(const QImage& image, const QRectF& src, const QRectF& dest, std::uint32_t rop);
    void PatternFill(const QRectF& dest, std::uint32_t rop);
    void SetPixel(QPointF at, QColor color);

    // Clipping
    QRegion DeviceRegion(const QRectF& logical) const;
    // Regions of destination-pixel geometry; whatever lies beyond any bitmap is cut off.
    static QRegion PixelRegion(const QRectF& device);
    // Cut to the painter's device first: a polygon's region costs time with its height.
    QRegion PathRegion(const QPainterPath& device) const;
    void CombineClip(const QRegion& region, int mode);
    void ApplyClip();

    // Paths
    void BeginPath();
    void EndPath() { FInPath = false; }
    void ClosePath();
    QPainterPath TakePath();

    QPainter& FPainter;
    const TMetafile& FMetafile;
    // Reference-device pixels (or placeable bounding-box units) to destination pixels.
    QTransform FDest;
    // What the painter clipped to when playing began.
    std::optional<QRegion> FBaseClip;
    // The painter's device with a pixel around it, in destination pixels.
    QRectF FDeviceArea;
    TGdiState FState;
    std::vector<TGdiState> FSaved;
    std::vector<TGdiObject> FObjects;
    bool FInPath = false;
    QPainterPath FPath; // destination pixels
    std::int64_t FPathElements = 0;
};

// The metafile drawn onto dest.
void PlayMetafile(QPainter& painter, const TMetafile& metafile, const QRectF& dest);
