// Enhanced-metafile records.
#include "engine/metafile/metafile_dib.h"
#include "engine/metafile/metafile_player.h"
#include "engine/metafile/metafile_record_reader.h"
#include "platform/text.h"

#include <QPainter>

namespace {

// Record numbers that PlayEnhanced compares with record.Type. Numbers 85 to 91 are the 16-bit
// point forms of 2 to 8, which is why each pair shares a case below.
enum : std::uint32_t {
    EmrPolyBezier = 2,
    EmrPolygon = 3,
    EmrPolyline = 4,
    EmrPolyBezierTo = 5,
    EmrPolylineTo = 6,
    EmrPolyPolyline = 7,
    EmrPolyPolygon = 8,
    EmrSetWindowExtEx = 9,
    EmrSetWindowOrgEx = 10,
    EmrSetViewportExtEx = 11,
    EmrSetViewportOrgEx = 12,
    EmrSetPixelV = 15,
    EmrSetMapMode = 17,
    EmrSetBkMode = 18,
    EmrSetPolyFillMode = 19,
    EmrSetRop2 = 20,
    EmrSetStretchBltMode = 21,
    EmrSetTextAlign = 22,
    EmrSetTextColor = 24,
    EmrSetBkColor = 25,
    EmrOffsetClipRgn = 26,
    EmrMoveToEx = 27,
    EmrExcludeClipRect = 29,
    EmrIntersectClipRect = 30,
    EmrScaleViewportExtEx = 31,
    EmrScaleWindowExtEx = 32,
    EmrSaveDC = 33,
    EmrRestoreDC = 34,
    EmrSetWorldTransform = 35,
    EmrModifyWorldTransform = 36,
    EmrSelectObject = 37,
    EmrCreatePen = 38,
    EmrCreateBrushIndirect = 39,
    EmrDeleteObject = 40,
    EmrAngleArc = 41,
    EmrEllipse = 42,
    EmrRectangle = 43,
    EmrRoundRect = 44,
    EmrArc = 45,
    EmrChord = 46,
    EmrPie = 47,
    EmrCreatePalette = 49,
    EmrLineTo = 54,
    EmrArcTo = 55,
    EmrSetArcDirection = 57,
    EmrBeginPath = 59,
    EmrEndPath = 60,
    EmrCloseFigure = 61,
    EmrFillPath = 62,
    EmrStrokeAndFillPath = 63,
    EmrStrokePath = 64,
    EmrSelectClipPath = 67,
    EmrAbortPath = 68,
    EmrFillRgn = 71,
    EmrPaintRgn = 74,
    EmrExtSelectClipRgn = 75,
    EmrBitBlt = 76,
    EmrStretchBlt = 77,
    EmrSetDIBitsToDevice = 80,
    EmrStretchDIBits = 81,
    EmrExtCreateFontIndirectW = 82,
    EmrExtTextOutA = 83,
    EmrExtTextOutW = 84,
    EmrPolyBezier16 = 85,
    EmrPolygon16 = 86,
    EmrPolyline16 = 87,
    EmrPolyBezierTo16 = 88,
    EmrPolylineTo16 = 89,
    EmrPolyPolyline16 = 90,
    EmrPolyPolygon16 = 91,
    EmrCreateMonoBrush = 93,
    EmrCreateDibPatternBrushPt = 94,
    EmrExtCreatePen = 95,
    EmrAlphaBlend = 114,
};

// Offsets are in bytes from the start of the record, and the first 8 bytes hold its type and size.
// Offsets stored inside a record count from the same place, so they go to the reader unchanged.
constexpr std::int64_t kHeader = 8;
constexpr std::int64_t kBounds = 16;
// Regions of more rectangles cost quadratic time to build.
constexpr std::int64_t kMaxRegionRects = 4096;

// Red is in the lowest byte, the reverse of Qt's packed order: 0x0000FF is pure red. The top byte
// is ignored.
QColor ColorRef(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// Keeps the corners as stored, so width or height can be negative; code that needs a proper box
// has to normalise it.
QRectF RectAt(const TMetafileRecordReader& r, std::int64_t at)
{
    const double left = r.I32(at), top = r.I32(at + 4), right = r.I32(at + 8), bottom = r.I32(at + 12);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF PointAt(const TMetafileRecordReader& r, std::int64_t at)
{
    return QPointF(r.I32(at), r.I32(at + 4));
}

// The record's six floats are in the order QTransform takes them: the 2x2 matrix row by row, then
// the translation.
QTransform XformAt(const TMetafileRecordReader& r, std::int64_t at)
{
    return QTransform(r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16),
                      r.F32(at + 20));
}

// The points of a record with bounds, a count and the points (16- or 32-bit).
std::vector<QPointF> PolyPoints(const TMetafileRecordReader& r, bool small)
{
    // The unsigned count is widened to 64 bits, so a huge value stays positive and the offset
    // arithmetic does not wrap.
    const std::int64_t count = r.U32(kHeader + kBounds);
    const std::int64_t at = kHeader + kBounds + 4;
    return small ? r.Points16(at, count) : r.Points32(at, count);
}

// Polygon lists: bounds, the number of polygons, the total of points, the counts, then the points.
std::vector<std::vector<QPointF>> PolyPolyPoints(const TMetafileRecordReader& r, bool small)
{
    const std::int64_t polys = r.U32(kHeader + kBounds), total = r.U32(kHeader + kBounds + 4);
    const std::int64_t countsAt = kHeader + kBounds + 8;
    // The count table is checked against the record before polys sizes the reserve and the loop.
    r.Need(countsAt, polys * 4);
    const std::int64_t pointsAt = countsAt + polys * 4;
    const std::vector<QPointF> points = small ? r.Points16(pointsAt, total) : r.Points32(pointsAt, total);
    std::vector<std::vector<QPointF>> result;
    result.reserve(std::size_t(polys));
    std::int64_t used = 0;
    for (std::int64_t i = 0; i < polys; ++i) {
        const std::int64_t n = r.U32(countsAt + 4 * i);
        // Compares with what is left of the total: with total 10 and 7 points used, a polygon of 4
        // is refused because 4 > 3. This keeps the iterators below inside points.
        if (n > total - used)
            throw TMetafileBadRecord{};
        result.emplace_back(points.begin() + used, points.begin() + used + n);
        used += n;
    }
    return result;
}

// A bitmap the record carries as offset and size of its info header and of its bits.
QImage RecordDib(const TMetafileRecordReader& r, std::int64_t offsetsAt, std::uint32_t usage)
{
    // Four 32-bit fields in a row: header offset, header size, bits offset, bits size. A header
    // size of zero means the record has no bitmap and gives a null image.
    const std::int64_t bmiAt = r.U32(offsetsAt), bmiSize = r.U32(offsetsAt + 4);
    const std::int64_t bitsAt = r.U32(offsetsAt + 8), bitsSize = r.U32(offsetsAt + 12);
    if (bmiSize == 0)
        return {};
    return DecodeMetafileDib(r.Bytes(bmiAt, bmiSize), r.Bytes(bitsAt, bitsSize), usage == 1);
}

// Splits the packed style word: the low four bits are the dash style, the next groups are cap and
// join. For example 0x2201 is dash style 1 with a flat cap and a miter join. Cap and join are read
// for geometric pens alone; other pens keep the defaults of TGdiPen.
TGdiPen PenOfStyle(std::uint32_t style, double width, QColor color, bool geometric)
{
    TGdiPen pen;
    pen.Style = int(style & 0x0F);
    // Styles numbered above the null pen have no counterpart in StrokeDevice and are drawn solid.
    if (pen.Style > psNullPen)
        pen.Style = psSolidPen;
    pen.Width = width;
    pen.Color = color;
    if (geometric) {
        const std::uint32_t cap = style & 0x0F00, join = style & 0xF000;
        pen.Cap = cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap;
        pen.Join = join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin;
    }
    return pen;
}

// Rectangles of region data (RGNDATA) in reference-device pixels.
std::vector<QRectF> RegionRects(const TMetafileRecordReader& r, std::int64_t at, std::int64_t size)
{
    r.Need(at, size);
    if (size < 32)
        return {};
    const std::int64_t count = r.U32(at + 8);
    // The region data begins with the size of its own header, and the rectangles follow that
    // header.
    const std::int64_t rectsAt = at + r.U32(at);
    // Each rectangle takes 16 bytes: 64 bytes of data with a 32-byte header have room for (64 -
    // 32) / 16 = 2. The check comes before the reserve, so a false count cannot ask for a huge
    // allocation.
    if (count > (size - (rectsAt - at)) / 16 || count > kMaxRegionRects)
        throw TMetafileBadRecord{};
    std::vector<QRectF> rects;
    rects.reserve(std::size_t(count));
    for (std::int64_t i = 0; i < count; ++i)
        rects.push_back(RectAt(r, rectsAt + 16 * i));
    return rects;
}

} // namespace

// Translates one enhanced record into changes of FState or calls to the shared drawing primitives.
// A TMetafileBadRecord thrown anywhere below ends up in PlayRecord, which drops the rest of the
// record; state changed before the throw stays changed. Reading the parameters before touching
// state therefore matters when a case is added.
void TMetafilePlayer::PlayEnhanced(const TMetafileRecord& record)
{
    const TMetafileRecordReader r(record);
    const std::int64_t p = kHeader; // first parameter
    switch (record.Type) {
    case EmrPolyBezier:
    case EmrPolyBezier16:
        PolyBezier(PolyPoints(r, record.Type == EmrPolyBezier16), false);
        break;
    case EmrPolyBezierTo:
    case EmrPolyBezierTo16:
        PolyBezier(PolyPoints(r, record.Type == EmrPolyBezierTo16), true);
        break;
    case EmrPolygon:
    case EmrPolygon16:
        // A single polygon is passed as a list of one, so it shares closing and filling with the
        // polygon lists.
        Polygons({PolyPoints(r, record.Type == EmrPolygon16)});
        break;
    case EmrPolyline:
    case EmrPolyline16:
        PolyLine(PolyPoints(r, record.Type == EmrPolyline16), false);
        break;
    case EmrPolylineTo:
    case EmrPolylineTo16:
        PolyLine(PolyPoints(r, record.Type == EmrPolylineTo16), true);
        break;
    case EmrPolyPolyline:
    case EmrPolyPolyline16:
        PolyLines(PolyPolyPoints(r, record.Type == EmrPolyPolyline16));
        break;
    case EmrPolyPolygon:
    case EmrPolyPolygon16:
        Polygons(PolyPolyPoints(r, record.Type == EmrPolyPolygon16));
        break;

    case EmrSetWindowExtEx:
    case EmrSetViewportExtEx: {
        const QSizeF ext(r.I32(p), r.I32(p + 4));
        // PageTransform divides by the window extent, so a zero must not get into the state. Below
        // mode 7 the extents belong to the mapping mode, and records may not change them.
        if (ext.width() == 0 || ext.height() == 0 || FState.MapMode < 7)
            break;
        (record.Type == EmrSetWindowExtEx ? FState.WindowExt : FState.ViewportExt) = ext;
        break;
    }
    case EmrSetWindowOrgEx:
        FState.WindowOrg = PointAt(r, p);
        break;
    case EmrSetViewportOrgEx:
        FState.ViewportOrg = PointAt(r, p);
        break;
    case EmrScaleViewportExtEx:
    case EmrScaleWindowExtEx: {
        const double xn = r.I32(p), xd = r.I32(p + 4), yn = r.I32(p + 8), yd = r.I32(p + 12);
        // A zero divisor cannot be used, and a zero multiplier would leave a zero extent for
        // PageTransform to divide by.
        if (xn == 0 || xd == 0 || yn == 0 || yd == 0 || FState.MapMode < 7)
            break;
        QSizeF& ext = record.Type == EmrScaleWindowExtEx ? FState.WindowExt : FState.ViewportExt;
        // Multiplies before dividing: a width of 100 scaled by 3 / 2 becomes 150.
        ext = QSizeF(ext.width() * xn / xd, ext.height() * yn / yd);
        break;
    }
    case EmrSetMapMode:
        SetMapMode(r.I32(p));
        break;
    case EmrSetWorldTransform:
        FState.World = XformAt(r, p);
        break;
    case EmrModifyWorldTransform: {
        const QTransform x = XformAt(r, p);
        // In a Qt product the left factor is applied first. Mode 2 therefore puts the new
        // transform before the current one and mode 3 puts it after; swapping the operands would
        // change the result as soon as a shift meets a scale or rotation.
        switch (r.U32(p + 24)) {
        case 1:
            FState.World = QTransform();
            break;
        case 2:
            FState.World = x * FState.World;
            break;
        case 3:
            FState.World = FState.World * x;
            break;
        case 4:
            FState.World = x;
            break;
        default:
            break;
        }
        break;
    }

    case EmrSetBkMode:
        FState.BkOpaque = r.U32(p) == 2;
        break;
    case EmrSetPolyFillMode:
        FState.FillRule = r.U32(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case EmrSetRop2:
        FState.Rop2 = int(r.U32(p));
        break;
    case EmrSetStretchBltMode:
        FState.StretchMode = int(r.U32(p));
        break;
    case EmrSetTextAlign:
        FState.TextAlign = int(r.U32(p));
        break;
    case EmrSetTextColor:
        FState.TextColor = ColorRef(r.U32(p));
        break;
    case EmrSetBkColor:
        FState.BkColor = ColorRef(r.U32(p));
        break;
    case EmrSetArcDirection:
        FState.ClockwiseArcs = r.U32(p) == 2;
        break;

    case EmrSaveDC:
        SaveDC();
        break;
    case EmrRestoreDC:
        RestoreDC(r.I32(p));
        break;

    case EmrSelectObject:
        SelectObject(r.U32(p));
        break;
    case EmrDeleteObject:
        DeleteObject(r.U32(p));
        break;
    case EmrCreatePen:
        // The width is stored as a point; its y part at p + 12 is skipped, so the colour is at p +
        // 16.
        StoreObject(r.U32(p), PenOfStyle(r.U32(p + 4), r.I32(p + 8), ColorRef(r.U32(p + 16)), false));
        break;
    case EmrExtCreatePen: {
        const std::uint32_t style = r.U32(p + 20);
        // Bit 0x10000 of the style marks a geometric pen.
        TGdiPen pen = PenOfStyle(style, r.U32(p + 24), ColorRef(r.U32(p + 32)), (style & 0x10000) != 0);
        // A pen whose brush is the null brush draws nothing, whatever its dash style says.
        if (r.U32(p + 28) == bsNullBrush)
            pen.Style = psNullPen;
        StoreObject(r.U32(p), pen);
        break;
    }
    case EmrCreateBrushIndirect: {
        TGdiBrush brush;
        brush.Style = int(r.U32(p + 4));
        brush.Color = ColorRef(r.U32(p + 8));
        brush.Hatch = int(r.U32(p + 12));
        // Styles that FillDevice has no use for in this record, which carries no bitmap, become a
        // solid fill in the record's colour.
        if (brush.Style != bsSolidBrush && brush.Style != bsNullBrush && brush.Style != bsHatchedBrush)
            brush.Style = bsSolidBrush;
        StoreObject(r.U32(p), brush);
        break;
    }
    case EmrCreateMonoBrush:
    case EmrCreateDibPatternBrushPt: {
        TGdiBrush brush;
        brush.Style = bsPatternBrush;
        // The text colour of this moment is stored as a fallback: FillDevice uses it when the
        // bitmap could not be decoded and Pattern is null.
        brush.Color = FState.TextColor;
        brush.Pattern = RecordDib(r, p + 8, r.U32(p + 4));
        StoreObject(r.U32(p), brush);
        break;
    }
    case EmrExtCreateFontIndirectW: {
        TGdiFont font;
        // The font description follows the object index. The fields at f + 4 and f + 12 are not
        // read.
        const std::int64_t f = p + 4;
        font.Height = r.I32(f);
        font.Escapement = r.I32(f + 8);
        font.Weight = r.I32(f + 16);
        font.Italic = r.U8(f + 20) != 0;
        font.Underline = r.U8(f + 21) != 0;
        font.StrikeOut = r.U8(f + 22) != 0;
        QString name;
        // The face name has 32 UTF-16 units and ends at the first zero, or after all 32 if there
        // is none.
        for (int i = 0; i < 32; ++i) {
            const std::uint16_t c = r.U16(f + 28 + 2 * i);
            if (c == 0)
                break;
            name.append(QChar(c));
        }
        font.FaceName = name;
        StoreObject(r.U32(p), font);
        break;
    }
    case EmrCreatePalette:
        // Palettes are not used for drawing, but the slot has to count as taken. Selecting it
        // later matches none of the kinds SelectObject handles and so changes nothing.
        StoreObject(r.U32(p), TGdiOther());
        break;

    case EmrMoveToEx:
        MoveTo(PointAt(r, p));
        break;
    case EmrLineTo:
        LineTo(PointAt(r, p));
        break;
    case EmrSetPixelV:
        SetPixel(PointAt(r, p), ColorRef(r.U32(p + 8)));
        break;
    case EmrRectangle:
    case EmrEllipse:
    case EmrRoundRect: {
        // Records may give the corners in either order, and the path functions below need a
        // positive width and height.
        const QRectF box = RectAt(r, p).normalized();
        QPainterPath path;
        if (record.Type == EmrRectangle)
            path.addRect(box);
        else if (record.Type == EmrEllipse)
            path.addEllipse(box);
        else
            path.addRoundedRect(box, std::abs(r.I32(p + 16)) / 2.0, std::abs(r.I32(p + 20)) / 2.0);
        Draw(path, true, true);
        break;
    }
    case EmrArc:
    case EmrChord:
    case EmrPie:
    case EmrArcTo: {
        // These numbers are what ArcShape expects: 0 open arc, 1 closed by a chord, 2 closed
        // through the centre, 3 joined to the current point.
        const int kind = record.Type == EmrArc     ? 0
                         : record.Type == EmrChord ? 1
                         : record.Type == EmrPie   ? 2
                                                   : 3;
        ArcShape(RectAt(r, p), PointAt(r, p + 16), PointAt(r, p + 24), kind);
        break;
    }
    case EmrAngleArc: {
        const QPointF c = PointAt(r, p);
        const double radius = r.U32(p + 8), start = r.F32(p + 12), sweep = r.F32(p + 16);
        const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        QPainterPath path;
        // Starting at the current point makes arcTo add the connecting line to the start of the
        // arc. The end of the arc then becomes the new current point.
        path.moveTo(FState.Current);
        path.arcTo(box, start, sweep);
        FState.Current = path.currentPosition();
        Draw(path, false, true);
        break;
    }

    case EmrBeginPath:
        BeginPath();
        break;
    case EmrEndPath:
        EndPath();
        break;
    case EmrCloseFigure:
        ClosePath();
        break;
    case EmrAbortPath:
        // Taking the path and dropping the result clears it and ends recording.
        TakePath();
        break;
    case EmrFillPath:
    case EmrStrokeAndFillPath:
    case EmrStrokePath: {
        // The recorded path is already in device pixels, so it goes straight to FillDevice and
        // StrokeDevice; Draw would map it a second time.
        const QPainterPath path = TakePath();
        // Draw normally tests for mix mode 11, which paints nothing. This case bypasses Draw and
        // has to test it itself.
        if (FState.Rop2 == 11 || path.isEmpty())
            break;
        // The fill comes first so that the outline stays visible on top of it.
        if (record.Type != EmrStrokePath)
            FillDevice(path, FState.Brush);
        if (record.Type != EmrFillPath)
            StrokeDevice(path, std::sqrt(std::fabs(Full().determinant())));
        break;
    }
    case EmrSelectClipPath: {
        const QPainterPath path = TakePath();
        CombineClip(PathRegion(path), int(r.U32(p)));
        break;
    }

    case EmrIntersectClipRect:
        CombineClip(DeviceRegion(RectAt(r, p)), 1);
        break;
    case EmrExcludeClipRect:
        CombineClip(DeviceRegion(RectAt(r, p)), 4);
        break;
    case EmrOffsetClipRgn:
        if (FState.Clip) {
            // An offset is a direction, not a place: subtracting the mapped origin removes the
            // translation of Full and leaves scale and rotation.
            const QPointF o = Full().map(PointAt(r, p)) - Full().map(QPointF(0, 0));
            // Rounds the shift the way clip edges are rounded, by taking the corner of a one-pixel
            // region: an x shift of 2.6 moves the clip by 3.
            const QRect shift = PixelRegion(QRectF(o, QSizeF(1, 1))).boundingRect();
            FState.Clip->translate(shift.left(), shift.top());
            ApplyClip();
        }
        break;
    case EmrExtSelectClipRgn: {
        const std::int64_t size = r.U32(p);
        const int mode = int(r.U32(p + 4));
        // Without region data, mode 5 (copy) removes the metafile's clip, and other modes do
        // nothing.
        if (size == 0) {
            if (mode == 5) {
                FState.Clip.reset();
                ApplyClip();
            }
            break;
        }
        QRegion region;
        // Region rectangles are already in reference-device pixels, so FDest alone maps them;
        // world and page transforms must not be applied.
        for (const QRectF& rect : RegionRects(r, p + 8, size))
            region += PixelRegion(FDest.mapRect(rect));
        CombineClip(region, mode);
        break;
    }
    case EmrFillRgn:
    case EmrPaintRgn: {
        const std::int64_t size = r.U32(p + kBounds);
        const bool fillRgn = record.Type == EmrFillRgn;
        TGdiBrush brush = FState.Brush;
        if (fillRgn) {
            const std::uint32_t index = r.U32(p + kBounds + 4);
            // The variant has to be tested before std::get, which would otherwise throw an
            // exception that PlayRecord does not catch.
            if (index >= FObjects.size() || !std::holds_alternative<TGdiBrush>(FObjects[index]))
                throw TMetafileBadRecord{};
            brush = std::get<TGdiBrush>(FObjects[index]);
        }
        QPainterPath path;
        // The fill record has a brush index before its region data, so the data starts 4 bytes
        // later than in the paint record.
        for (const QRectF& rect : RegionRects(r, p + kBounds + (fillRgn ? 8 : 4), size))
            path.addRect(FDest.mapRect(rect));
        FillDevice(path, brush);
        break;
    }

    case EmrBitBlt:
    case EmrStretchBlt:
    case EmrAlphaBlend: {
        const QRectF dest(r.I32(p + 16), r.I32(p + 20), r.I32(p + 24), r.I32(p + 28));
        // An alpha-blend record has blend settings at this offset instead of a raster operation,
        // so it is drawn as a plain source copy.
        const std::uint32_t rop = record.Type == EmrAlphaBlend ? 0x00CC0020u : r.U32(p + 32);
        // p + 80 is the size field of the bitmap header; zero means the operation uses the brush
        // or a constant colour alone.
        if (r.U32(p + 80) == 0) { // no source bitmap
            PatternFill(dest, rop);
            break;
        }
        const QImage image = RecordDib(r, p + 76, r.U32(p + 72));
        const QPointF at(r.I32(p + 36), r.I32(p + 40));
        // A plain BitBlt does not stretch, so the source is as large as the destination. The other
        // two records store a source size of their own.
        const QSizeF size = record.Type == EmrBitBlt ? dest.size() : QSizeF(r.I32(p + 92), r.I32(p + 96));
        Blit(image, QRectF(at, size), dest, rop);
        break;
    }
    case EmrStretchDIBits: {
        const QRectF dest(r.I32(p + 16), r.I32(p + 20), r.I32(p + 64), r.I32(p + 68));
        const QRectF src(r.I32(p + 24), r.I32(p + 28), r.I32(p + 32), r.I32(p + 36));
        const QImage image = RecordDib(r, p + 40, r.U32(p + 56));
        // Source rows count from the bottom of the bitmap.
        const QRectF flipped(src.left(), image.height() - src.top() - src.height(), src.width(),
                             src.height());
        Blit(image, flipped, dest, r.U32(p + 60));
        break;
    }
    case EmrSetDIBitsToDevice: {
        const QImage image = RecordDib(r, p + 40, r.U32(p + 56));
        // There is no scaling here: one size serves both source and destination, and the source y
        // is turned over as for EmrStretchDIBits.
        const QSizeF size(r.I32(p + 32), r.I32(p + 36));
        const QPointF src(r.I32(p + 24), image.height() - r.I32(p + 28) - size.height());
        Blit(image, QRectF(src, size), QRectF(PointAt(r, p + 16), size), 0x00CC0020u);
        break;
    }

    case EmrExtTextOutA:
    case EmrExtTextOutW: {
        const std::int64_t t = p + kBounds + 12; // EMRTEXT after bounds, graphics mode and scales
        const QPointF at = PointAt(r, t);
        const std::int64_t chars = r.U32(t + 8);
        const std::int64_t textAt = r.U32(t + 12);
        const int options = int(r.U32(t + 16));
        const QRectF rect = RectAt(r, t + 20);
        const std::int64_t dxAt = r.U32(t + 36);
        const bool wide = record.Type == EmrExtTextOutW;
        QString text;
        if (wide) {
            // Fetching the bytes before the resize means the text is sized after the record has
            // been asked for that many characters.
            const auto bytes = r.Bytes(textAt, chars * 2);
            text.resize(qsizetype(chars));
            for (std::int64_t i = 0; i < chars; ++i)
                text[qsizetype(i)] =
                    QChar(std::uint16_t(bytes[std::size_t(2 * i)] | bytes[std::size_t(2 * i + 1)] << 8));
        } else {
            const auto bytes = r.Bytes(textAt, chars);
            text = plat::FromWindows1252(
                QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(chars)));
        }
        std::vector<double> dx;
        // A zero offset means the record has no spacing table; dx stays empty and Text uses the
        // font's own advances.
        if (dxAt != 0 && chars > 0) {
            r.Need(dxAt, chars * 4);
            dx.resize(std::size_t(chars));
            for (std::int64_t i = 0; i < chars; ++i)
                dx[std::size_t(i)] = r.I32(dxAt + 4 * i);
        }
        // The rectangle has a meaning only with the opaque (2) or clipped (4) option, so otherwise
        // none is passed on.
        Text(at, text, dx, options, (options & 6) ? std::optional<QRectF>(rect) : std::nullopt);
        break;
    }
    default:
        // Header, end of file, comments (EMF+ among them), palettes and colour management change
        // nothing here.
        break;
    }
}
