// Windows-metafile records: 16-bit coordinates, parameters mostly in reverse order.
#include "engine/metafile/metafile_dib.h"
#include "engine/metafile/metafile_player.h"
#include "engine/metafile/metafile_record_reader.h"
#include "platform/text.h"

namespace {

enum : std::uint32_t {
    MetaSaveDC = 0x001E,
    MetaCreatePalette = 0x00F7,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetRop2 = 0x0104,
    MetaSetPolyFillMode = 0x0106,
    MetaSetStretchBltMode = 0x0107,
    MetaRestoreDC = 0x0127,
    MetaSelectObject = 0x012D,
    MetaSetTextAlign = 0x012E,
    MetaDibCreatePatternBrush = 0x0142,
    MetaDeleteObject = 0x01F0,
    MetaCreatePatternBrush = 0x01F9,
    MetaSetBkColor = 0x0201,
    MetaSetTextColor = 0x0209,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaSetViewportOrg = 0x020D,
    MetaSetViewportExt = 0x020E,
    MetaOffsetWindowOrg = 0x020F,
    MetaOffsetViewportOrg = 0x0211,
    MetaLineTo = 0x0213,
    MetaMoveTo = 0x0214,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
    MetaScaleWindowExt = 0x0410,
    MetaScaleViewportExt = 0x0412,
    MetaExcludeClipRect = 0x0415,
    MetaIntersectClipRect = 0x0416,
    MetaEllipse = 0x0418,
    MetaRectangle = 0x041B,
    MetaSetPixel = 0x041F,
    MetaTextOut = 0x0521,
    MetaPolyPolygon = 0x0538,
    MetaRoundRect = 0x061C,
    MetaPatBlt = 0x061D,
    MetaCreateRegion = 0x06FF,
    MetaArc = 0x0817,
    MetaPie = 0x081A,
    MetaChord = 0x0830,
    MetaDibBitBlt = 0x0940,
    MetaExtTextOut = 0x0A32,
    MetaDibStretchBlt = 0x0B41,
    MetaSetDibToDev = 0x0D33,
    MetaStretchDib = 0x0F43,
};

// Byte offset of the first parameter: the record's bytes begin with its 32-bit size and 16-bit
// type.
constexpr std::int64_t kParams = 6;

// Red sits in the low byte and the top byte is ignored: 0x000080FF gives red 255, green 128, blue
// 0.
QColor ColorRef(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// A point stored as y, then x.
QPointF PointYX(const TMetafileRecordReader& r, std::int64_t at)
{
    return QPointF(r.I16(at + 2), r.I16(at));
}

// A rectangle stored as bottom, right, top, left.
QRectF RectBRTL(const TMetafileRecordReader& r, std::int64_t at)
{
    // Corners are kept as stored, so width or height is negative when they come swapped; callers
    // that need a proper box normalize it.
    return QRectF(QPointF(r.I16(at + 6), r.I16(at + 4)), QPointF(r.I16(at + 2), r.I16(at)));
}

// count is in bytes, which is also the number of characters, as Windows-1252 uses one byte for
// each. The spacing array of MetaExtTextOut relies on that.
QString AnsiText(const TMetafileRecordReader& r, std::int64_t at, std::int64_t count)
{
    const auto bytes = r.Bytes(at, count);
    return plat::FromWindows1252(
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(count)));
}

} // namespace

// Decodes one record by its type and passes the fields to the shared state, object and drawing
// methods. Each case finishes its reads before it changes state or draws, so a record that throws
// partway leaves the device context as it was; keep that order when adding cases. Types without a
// case do nothing.
void TMetafilePlayer::PlayWindows(const TMetafileRecord& record)
{
    const TMetafileRecordReader r(record);
    const std::int64_t p = kParams;
    switch (record.Type) {
    case MetaSetBkColor:
        FState.BkColor = ColorRef(r.U32(p));
        break;
    case MetaSetBkMode:
        FState.BkOpaque = r.U16(p) == 2;
        break;
    case MetaSetMapMode:
        SetMapMode(r.U16(p));
        break;
    case MetaSetRop2:
        FState.Rop2 = r.U16(p);
        break;
    case MetaSetPolyFillMode:
        FState.FillRule = r.U16(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case MetaSetStretchBltMode:
        FState.StretchMode = r.U16(p);
        break;
    case MetaSetTextColor:
        FState.TextColor = ColorRef(r.U32(p));
        break;
    case MetaSetTextAlign:
        FState.TextAlign = r.U16(p);
        break;

    case MetaSetWindowOrg:
        FState.WindowOrg = PointYX(r, p);
        break;
    case MetaSetViewportOrg:
        FState.ViewportOrg = PointYX(r, p);
        break;
    case MetaOffsetWindowOrg:
        FState.WindowOrg += PointYX(r, p);
        break;
    case MetaOffsetViewportOrg:
        FState.ViewportOrg += PointYX(r, p);
        break;
    case MetaSetWindowExt:
    case MetaSetViewportExt: {
        const QPointF e = PointYX(r, p);
        // Extents count only in the two scalable map modes, 7 and 8; the fixed modes ignore them.
        // A zero extent is refused because the page mapping scales by the ratio of the extents.
        if (e.x() == 0 || e.y() == 0 || FState.MapMode < 7)
            break;
        (record.Type == MetaSetWindowExt ? FState.WindowExt : FState.ViewportExt) = QSizeF(e.x(), e.y());
        break;
    }
    case MetaScaleWindowExt:
    case MetaScaleViewportExt: {
        // Parameters run backwards: y divisor, y multiplier, x divisor, x multiplier. They are
        // held as doubles so that the scaling below keeps fractions: a width of 5 with xn 3 and xd
        // 2 becomes 7.5.
        const double yd = r.I16(p), yn = r.I16(p + 2), xd = r.I16(p + 4), xn = r.I16(p + 6);
        if (xn == 0 || xd == 0 || yn == 0 || yd == 0 || FState.MapMode < 7)
            break;
        QSizeF& ext = record.Type == MetaScaleWindowExt ? FState.WindowExt : FState.ViewportExt;
        ext = QSizeF(ext.width() * xn / xd, ext.height() * yn / yd);
        break;
    }

    case MetaSaveDC:
        SaveDC();
        break;
    case MetaRestoreDC:
        // Read as signed, since a negative number counts back from the latest save: -1 is the most
        // recent one.
        RestoreDC(r.I16(p));
        break;

    case MetaSelectObject:
        SelectObject(r.U16(p));
        break;
    case MetaDeleteObject:
        DeleteObject(r.U16(p));
        break;
    case MetaCreatePenIndirect: {
        TGdiPen pen;
        // Only the low four bits select the dash style; the higher bits are dropped. Values above
        // psNullPen, such as 6, fall back to solid.
        pen.Style = r.U16(p) & 0x0F;
        if (pen.Style > psNullPen)
            pen.Style = psSolidPen;
        // The width is stored as a point, of which only x is used; its y fills the two bytes
        // before the color at p + 6.
        pen.Width = r.I16(p + 2);
        pen.Color = ColorRef(r.U32(p + 6));
        // Create records carry no index of their own. The object goes into a free slot, and later
        // select and delete records refer to it by that slot's number, so the choice of slot must
        // match the one the metafile's writer counted on.
        StoreObject(FreeSlot(), pen);
        break;
    }
    case MetaCreateBrushIndirect: {
        TGdiBrush brush;
        brush.Style = r.U16(p);
        brush.Color = ColorRef(r.U32(p + 2));
        brush.Hatch = r.U16(p + 6);
        if (brush.Style != bsSolidBrush && brush.Style != bsNullBrush && brush.Style != bsHatchedBrush)
            brush.Style = bsSolidBrush;
        StoreObject(FreeSlot(), brush);
        break;
    }
    case MetaDibCreatePatternBrush: {
        TGdiBrush brush;
        brush.Style = bsPatternBrush;
        // The text color is copied at creation, so later changes to it don't reach this brush.
        brush.Color = FState.TextColor;
        // The bitmap takes up the rest of the record. If the record ends before it, the count is
        // negative and Bytes throws.
        brush.Pattern = DecodePackedMetafileDib(r.Bytes(p + 4, r.Size() - p - 4), r.U16(p + 2) == 1);
        StoreObject(FreeSlot(), brush);
        break;
    }
    case MetaCreateFontIndirect: {
        TGdiFont font;
        font.Height = r.I16(p);
        font.Escapement = r.I16(p + 4);
        font.Weight = r.I16(p + 8);
        font.Italic = r.U8(p + 10) != 0;
        font.Underline = r.U8(p + 11) != 0;
        font.StrikeOut = r.U8(p + 12) != 0;
        QByteArray name;
        // The face name ends at a zero byte, after 32 bytes or at the record's end, whichever
        // comes first, so a record cut short after a brief name still gives a font.
        for (std::int64_t i = p + 18; i < r.Size() && i < p + 18 + 32 && r.U8(i) != 0; ++i)
            name.append(char(r.U8(i)));
        font.FaceName = plat::FromWindows1252(name);
        StoreObject(FreeSlot(), font);
        break;
    }
    // These have no drawing state here, yet they must occupy a slot: without the placeholder,
    // objects created later would land on lower numbers and the wrong ones would be selected.
    case MetaCreatePalette:
    case MetaCreatePatternBrush:
    case MetaCreateRegion:
        StoreObject(FreeSlot(), TGdiOther());
        break;

    case MetaMoveTo:
        MoveTo(PointYX(r, p));
        break;
    case MetaLineTo:
        LineTo(PointYX(r, p));
        break;
    case MetaSetPixel:
        SetPixel(PointYX(r, p + 4), ColorRef(r.U32(p)));
        break;
    case MetaPolygon:
    case MetaPolyline: {
        // A negative count fails the check in Points16, which skips the record; zero gives an
        // empty list.
        const auto points = r.Points16(p + 2, r.I16(p) < 0 ? -1 : r.I16(p));
        if (record.Type == MetaPolygon)
            Polygons({points});
        else
            PolyLine(points, false);
        break;
    }
    case MetaPolyPolygon: {
        const std::int64_t polys = r.U16(p);
        // All the point counts come first, then the points of every polygon back to back. With two
        // polygons of 3 and 4 points, the counts fill p + 2 to p + 5, the first polygon starts at
        // p + 6 and the second at p + 6 + 4 * 3 = p + 18.
        std::int64_t at = p + 2 + 2 * polys;
        r.Need(p + 2, 2 * polys);
        std::vector<std::vector<QPointF>> polygons;
        for (std::int64_t i = 0; i < polys; ++i) {
            const std::int64_t n = r.U16(p + 2 + 2 * i);
            polygons.push_back(r.Points16(at, n));
            at += 4 * n;
        }
        Polygons(polygons);
        break;
    }
    case MetaRectangle:
    case MetaEllipse: {
        QPainterPath path;
        if (record.Type == MetaRectangle)
            path.addRect(RectBRTL(r, p).normalized());
        else
            path.addEllipse(RectBRTL(r, p).normalized());
        Draw(path, true, true);
        break;
    }
    case MetaRoundRect: {
        QPainterPath path;
        // The record holds the full height, then width, of the corner ellipse, while Qt takes
        // radii, hence the halving: a width of 5 gives a radius of 2.5. Negative sizes count by
        // their magnitude.
        path.addRoundedRect(RectBRTL(r, p + 4).normalized(), std::abs(r.I16(p + 2)) / 2.0,
                            std::abs(r.I16(p)) / 2.0);
        Draw(path, true, true);
        break;
    }
    case MetaArc:
    case MetaPie:
    case MetaChord:
        // Stored in reverse: the end point, the start point, then the box. The last argument picks
        // the shape: 0 for an open arc, 1 for a chord, 2 for a pie.
        ArcShape(RectBRTL(r, p + 8), PointYX(r, p + 4), PointYX(r, p),
                 record.Type == MetaArc     ? 0
                 : record.Type == MetaChord ? 1
                                            : 2);
        break;

    case MetaExcludeClipRect:
        // Mode 4 takes the rectangle out of the clip; mode 1, used below, keeps only the overlap.
        CombineClip(DeviceRegion(RectBRTL(r, p)), 4);
        break;
    case MetaIntersectClipRect:
        CombineClip(DeviceRegion(RectBRTL(r, p)), 1);
        break;

    case MetaPatBlt: {
        const QPointF size = PointYX(r, p + 4);
        PatternFill(QRectF(PointYX(r, p + 8), QSizeF(size.x(), size.y())), r.U32(p));
        break;
    }
    case MetaDibBitBlt:
    case MetaDibStretchBlt: {
        const bool stretch = record.Type == MetaDibStretchBlt;
        // The type's high byte is the number of parameter words in the form without a bitmap, and
        // the header adds 3 words. MetaDibBitBlt gives 2 * (9 + 3) = 24 bytes, MetaDibStretchBlt 2
        // * (11 + 3) = 28. Only this exact size marks that form.
        const std::int64_t plain = 2 * ((record.Type >> 8) + 3);
        const std::uint32_t rop = r.U32(p);
        if (r.Size() == plain) { // no bitmap: a reserved word, then the same fields
            // Skips the raster operation, the reserved word and the source fields, which a pattern
            // fill doesn't use: 8 bytes of them when stretching (size and origin), otherwise 4
            // (origin).
            const std::int64_t d = p + 4 + 2 + (stretch ? 8 : 4);
            const QPointF size = PointYX(r, d);
            PatternFill(QRectF(PointYX(r, d + 4), QSizeF(size.x(), size.y())), rop);
            break;
        }
        std::int64_t at = p + 4;
        QSizeF srcSize;
        if (stretch) {
            const QPointF s = PointYX(r, at);
            srcSize = QSizeF(s.x(), s.y());
            at += 4;
        }
        const QPointF src = PointYX(r, at);
        const QPointF size = PointYX(r, at + 4);
        const QPointF dest = PointYX(r, at + 8);
        // Without stretching, the record has a single size, which serves for both source and
        // destination.
        if (!stretch)
            srcSize = QSizeF(size.x(), size.y());
        const QImage image = DecodePackedMetafileDib(r.Bytes(at + 12, r.Size() - at - 12), false);
        // The source origin counts up from the bitmap's bottom row, while image rows count down
        // from the top. For an image 100 high, y 10 and height 30 give a top of 100 - 10 - 30 =
        // 60.
        const QRectF source(src.x(), image.height() - src.y() - srcSize.height(), srcSize.width(),
                            srcSize.height());
        Blit(image, source, QRectF(dest, QSizeF(size.x(), size.y())), rop);
        break;
    }
    case MetaStretchDib: {
        const QPointF srcSize = PointYX(r, p + 6), src = PointYX(r, p + 10);
        const QPointF destSize = PointYX(r, p + 14), dest = PointYX(r, p + 18);
        const QImage image = DecodePackedMetafileDib(r.Bytes(p + 22, r.Size() - p - 22), r.U16(p + 4) == 1);
        const QRectF source(src.x(), image.height() - src.y() - srcSize.y(), srcSize.x(), srcSize.y());
        Blit(image, source, QRectF(dest, QSizeF(destSize.x(), destSize.y())), r.U32(p));
        break;
    }
    case MetaSetDibToDev: {
        const QPointF src = PointYX(r, p + 6), size = PointYX(r, p + 10), dest = PointYX(r, p + 14);
        const QImage image = DecodePackedMetafileDib(r.Bytes(p + 18, r.Size() - p - 18), r.U16(p) == 1);
        const QRectF source(src.x(), image.height() - src.y() - size.y(), size.x(), size.y());
        // This record has no raster operation of its own, so a plain source copy is passed; one
        // size serves both rectangles, as nothing is stretched.
        Blit(image, source, QRectF(dest, QSizeF(size.x(), size.y())), 0x00CC0020u);
        break;
    }

    case MetaTextOut: {
        const std::int64_t count = std::max<std::int64_t>(r.I16(p), 0);
        const QString text = AnsiText(r, p + 2, count);
        // The text is padded to a whole number of 16-bit words, and the position follows the
        // padding: 5 characters take (5 + 1) / 2 * 2 = 6 bytes, which puts the point at p + 8.
        Text(PointYX(r, p + 2 + (count + 1) / 2 * 2), text, {}, 0, std::nullopt);
        break;
    }
    case MetaExtTextOut: {
        const QPointF at = PointYX(r, p);
        const std::int64_t count = std::max<std::int64_t>(r.I16(p + 4), 0);
        const int options = r.U16(p + 6);
        std::int64_t textAt = p + 8;
        std::optional<QRectF> rect;
        // The rectangle is present only when one of these two option bits is set; otherwise the
        // text starts right at p + 8. Unlike other rectangles here it is stored as left, top,
        // right, bottom, so RectBRTL would misread it.
        if (options & 6) {
            rect = QRectF(QPointF(r.I16(textAt), r.I16(textAt + 2)),
                          QPointF(r.I16(textAt + 4), r.I16(textAt + 6)));
            textAt += 8;
        }
        const QString text = AnsiText(r, textAt, count);
        const std::int64_t dxAt = textAt + (count + 1) / 2 * 2;
        std::vector<double> dx;
        // The spacing array is optional. If the record ends before a full entry for each
        // character, dx stays empty and the text is still drawn, where an unchecked read would
        // throw and lose the whole record.
        if (count > 0 && dxAt + 2 * count <= r.Size()) {
            dx.resize(std::size_t(count));
            for (std::int64_t i = 0; i < count; ++i)
                dx[std::size_t(i)] = r.I16(dxAt + 2 * i);
        }
        Text(at, text, dx, options, rect);
        break;
    }
    default:
        break;
    }
}
