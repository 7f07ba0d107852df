// The device-context state and the drawing primitives the record interpreters share.
#include "engine/metafile/metafile_player.h"

#include "engine/metafile/metafile_record_reader.h"
#include "platform/numtext.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Most saved states, table entries and path elements a metafile gets.
constexpr std::size_t kMaxSavedStates = 1024;
constexpr std::int64_t kMaxPathElements = 4'000'000;
// Destination coordinates beyond this are not drawn: they only cost time.
constexpr double kMaxCoordinate = 1 << 24;
// StrokeDevice limits wider pens to this width instead of dropping them.
constexpr double kMaxPenPixels = 1 << 14;
// Text above this pixel size is left out, not scaled down.
constexpr double kMaxFontPixels = 4096;
// Above this count CombineClip replaces a region by its bounding rectangle.
constexpr int kMaxClipRects = 8192;
// Paths with more elements than this clip by their bounds, see PathRegion.
constexpr int kMaxClipPathElements = 100000;

// The modes run from 1 to 8 without gaps; SetMapMode relies on this for its range check, and the
// enhanced records test for modes from 7 up.
enum : int {
    kMmText = 1,
    kMmLoMetric,
    kMmHiMetric,
    kMmLoEnglish,
    kMmHiEnglish,
    kMmTwips,
    kMmIsotropic,
    kMmAnisotropic
};
enum : int { kR2Black = 1, kR2Nop = 11, kR2White = 16 };
enum : int { kRgnAnd = 1, kRgnOr, kRgnXor, kRgnDiff, kRgnCopy };
// Centre includes the bit of right (6 = 4 + 2) and baseline the bit of bottom (24 = 16 + 8).
// Alignment therefore has to be compared as a whole masked field, not bit by bit.
enum : int { kTaUpdateCp = 1, kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24 };
enum : int { kEtoOpaque = 2, kEtoClipped = 4 };
enum : std::uint32_t {
    kSrcCopy = 0x00CC0020,
    kNotSrcCopy = 0x00330008,
    kPatCopy = 0x00F00021,
    kBlackness = 0x00000042,
    kWhiteness = 0x00FF0062,
};
constexpr int kHalftone = 4;

// Guards painting calls against coordinates that are infinite, not a number or out of range. The
// limit itself is already refused.
bool Sane(const QRectF& r)
{
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
           std::isfinite(r.bottom()) && std::fabs(r.left()) < kMaxCoordinate &&
           std::fabs(r.top()) < kMaxCoordinate && std::fabs(r.right()) < kMaxCoordinate &&
           std::fabs(r.bottom()) < kMaxCoordinate;
}

int Clamped(double v)
{
    // Only NaN differs from itself. It has to be caught here, since clamp would pass it on to the
    // conversion to int, where the result is undefined.
    if (!(v == v))
        return 0;
    // Limits the value while it is still a double, because converting one outside the range of int
    // is undefined too.
    return int(std::clamp<double>(plat::Round(v), -kMaxCoordinate, kMaxCoordinate));
}

// The whole surface, for clip operations that start from "no clip".
const QRegion& Everything()
{
    // Spans -2^24 up to 2^24, the same range that Clamped can return, so regions made by
    // PixelRegion lie within it.
    static const QRegion all(-int(kMaxCoordinate), -int(kMaxCoordinate), 2 * int(kMaxCoordinate),
                             2 * int(kMaxCoordinate));
    return all;
}

// How far a unit length of the logical space reaches in destination pixels.
double LinearScale(const QTransform& t)
{
    // The determinant is the factor by which areas grow, and its root is a mean length factor:
    // scaling by 4 and 9 gives sqrt(36) = 6. Rotation does not affect it.
    const double det = std::fabs(t.m11() * t.m22() - t.m12() * t.m21());
    return std::sqrt(det);
}

Qt::BrushStyle HatchPattern(int hatch)
{
    switch (hatch) {
    case hsVertical:
        return Qt::VerPattern;
    case hsFDiagonal:
        return Qt::FDiagPattern;
    case hsBDiagonal:
        return Qt::BDiagPattern;
    case hsCross:
        return Qt::CrossPattern;
    case hsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::HorPattern;
    }
}

} // namespace

// Takes the painter over until the destructor restores it. The painter's own transform is moved
// into FDest and then reset, so everything after this works in device pixels.
TMetafilePlayer::TMetafilePlayer(QPainter& painter, const TMetafile& metafile, const QRectF& dest)
    : FPainter(painter), FMetafile(metafile)
{
    FPainter.save();
    const QTransform device = FPainter.transform();
    // clipRegion answers in the painter's logical coordinates, so it is mapped to device pixels
    // before the transform is reset.
    if (FPainter.hasClipping())
        FBaseClip = device.map(FPainter.clipRegion());
    FPainter.resetTransform();
    // One pixel larger than the target on each side, so that edges cut off by it fall outside the
    // visible part.
    if (const QPaintDevice* target = FPainter.device())
        FDeviceArea = QRectF(-1, -1, target->width() + 2, target->height() + 2);
    const QRectF& picture = FMetafile.Picture();
    // Each QTransform call is applied before the earlier ones, so these lines read from bottom to
    // top: move the picture's corner to zero, scale, move to dest. With a picture from x = 100,
    // 200 wide, and dest from 10, 400 wide, x = 150 becomes 50 * 2 + 10 = 110.
    QTransform toDest;
    toDest.translate(dest.left(), dest.top());
    toDest.scale(dest.width() / picture.width(), dest.height() / picture.height());
    toDest.translate(-picture.left(), -picture.top());
    FDest = toDest * device;
    // The table keeps this size; StoreObject refuses indexes beyond it.
    FObjects.resize(std::size_t(std::max(FMetafile.ObjectCount(), 0)));
    // Comes last because it applies the clip, which needs FBaseClip.
    ResetState();
}

// Pairs with the save in the constructor, giving the caller back the transform, clip, pen and
// font.
TMetafilePlayer::~TMetafilePlayer()
{
    FPainter.restore();
}

// Resets FState and the painter's clip. The object table, the saved states and a path being
// recorded are left as they are.
void TMetafilePlayer::ResetState()
{
    FState = TGdiState();
    if (FMetafile.Kind() == TMetafileKind::Windows) {
        // The bounding box is the device: the records' window maps onto it.
        const QRectF& box = FMetafile.Picture();
        // Window and viewport are the same box, so PageTransform starts as the identity, and
        // window records then change it from there.
        FState.MapMode = kMmAnisotropic;
        FState.WindowOrg = box.topLeft();
        FState.WindowExt = box.size();
        FState.ViewportOrg = box.topLeft();
        FState.ViewportExt = box.size();
    }
    ApplyClip();
}

// A hook takes the place of the normal playback: it has to call PlayRecord itself for records that
// should still be drawn.
void TMetafilePlayer::Play(const TRecordHook& hook)
{
    for (const TMetafileRecord& record : FMetafile.Records()) {
        if (hook)
            hook(*this, record);
        else
            PlayRecord(record);
    }
}

// The one place where TMetafileBadRecord is caught, so one bad record does not stop the ones after
// it. Other exceptions pass through to the caller.
void TMetafilePlayer::PlayRecord(const TMetafileRecord& record)
{
    try {
        if (FMetafile.Kind() == TMetafileKind::Enhanced)
            PlayEnhanced(record);
        else
            PlayWindows(record);
    } catch (const TMetafileBadRecord&) {
        // Malformed records are skipped.
    }
}

// ---------------------------------------------------------------------------------------------
// Coordinates

QTransform TMetafilePlayer::PageTransform() const
{
    // Maps the window onto the viewport. With a window 1000 wide from x = 100 and a viewport 200
    // wide from 0, sx is 0.2 and the shift is -100 * 0.2 = -20, so x = 100 lands on 0. Text mode
    // ignores the extents and only shifts.
    double sx = 1, sy = 1;
    if (FState.MapMode != kMmText) {
        sx = FState.ViewportExt.width() / FState.WindowExt.width();
        sy = FState.ViewportExt.height() / FState.WindowExt.height();
        if (FState.MapMode == kMmIsotropic) {
            // Isotropic mode uses the smaller scale on both axes so shapes keep their proportions:
            // 0.4 and -0.2 become 0.2 and -0.2. The signs are kept because they carry the axis
            // directions.
            const double s = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
    }
    return QTransform(sx, 0, 0, sy, FState.ViewportOrg.x() - FState.WindowOrg.x() * sx,
                      FState.ViewportOrg.y() - FState.WindowOrg.y() * sy);
}

// The left factor is applied first: logical to page by World, page to reference device, then to
// destination pixels.
QTransform TMetafilePlayer::Full() const
{
    return FState.World * PageTransform() * FDest;
}

void TMetafilePlayer::SetMapMode(int mode)
{
    if (mode < kMmText || mode > kMmAnisotropic)
        return;
    FState.MapMode = mode;
    // Fixed modes: millimetres per logical unit, y upwards.
    double mm = 0;
    switch (mode) {
    case kMmLoMetric:
        mm = 0.1;
        break;
    case kMmHiMetric:
        mm = 0.01;
        break;
    case kMmLoEnglish:
        mm = 0.254;
        break;
    case kMmHiEnglish:
        mm = 0.0254;
        break;
    case kMmTwips:
        mm = 25.4 / 1440;
        break;
    default:
        // Text and the two adjustable modes leave the extents as they are.
        return;
    }
    FState.WindowExt = QSizeF(1, 1);
    // With a window extent of 1, the viewport extent is directly the number of device pixels per
    // logical unit. The minus sign makes y grow upwards.
    FState.ViewportExt = QSizeF(FMetafile.DeviceDpmX() * mm, -FMetafile.DeviceDpmY() * mm);
}

// ---------------------------------------------------------------------------------------------
// Objects and saved states

void TMetafilePlayer::StoreObject(std::int64_t index, TGdiObject object)
{
    // The throw makes PlayRecord skip the creating record. An occupied slot in range is simply
    // overwritten.
    if (index < 0 || index >= std::int64_t(FObjects.size()))
        throw TMetafileBadRecord{};
    FObjects[std::size_t(index)] = std::move(object);
}

// Returns the lowest free index, or -1 when the table is full, which StoreObject refuses.
int TMetafilePlayer::FreeSlot() const
{
    for (std::size_t i = 0; i < FObjects.size(); ++i)
        if (std::holds_alternative<std::monostate>(FObjects[i]))
            return int(i);
    return -1;
}

// Copies the chosen object into FState. Later overwriting or deleting the slot therefore does not
// change what is selected.
void TMetafilePlayer::SelectObject(std::uint32_t index)
{
    // The top bit marks a built-in object, whose number is in the remaining bits and which has no
    // slot in FObjects.
    if (index & 0x80000000u) {
        // Stock objects.
        switch (index & 0x7FFFFFFFu) {
        case 0: // white, light grey, grey, dark grey, black brushes
        case 1:
        case 2:
        case 3:
        case 4: {
            static const int greys[] = {255, 192, 128, 64, 0};
            // The mask drops the top bit: 0x80000002 gives entry 2, grey 128. The case labels keep
            // the result within 0 to 4.
            const int g = greys[index & 7];
            FState.Brush = TGdiBrush{bsSolidBrush, QColor(g, g, g), hsHorizontal, {}};
            break;
        }
        case 5:
            FState.Brush.Style = bsNullBrush;
            break;
        case 6:
            // Width 0 makes StrokeDevice draw a line one pixel wide at any scale.
            FState.Pen = TGdiPen{psSolidPen, 0, Qt::white};
            break;
        case 7:
            FState.Pen = TGdiPen{psSolidPen, 0, Qt::black};
            break;
        case 8:
            FState.Pen.Style = psNullPen;
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            FState.Font = TGdiFont();
            break;
        default:
            break;
        }
        return;
    }
    if (index >= FObjects.size())
        throw TMetafileBadRecord{};
    // An empty slot or a TGdiOther matches none of the tests below, so the selection stays as it
    // was.
    const TGdiObject& object = FObjects[index];
    if (const auto* pen = std::get_if<TGdiPen>(&object))
        FState.Pen = *pen;
    else if (const auto* brush = std::get_if<TGdiBrush>(&object))
        FState.Brush = *brush;
    else if (const auto* font = std::get_if<TGdiFont>(&object))
        FState.Font = *font;
}

// Marks the slot free so that FreeSlot can find it again; indexes outside the table are ignored.
void TMetafilePlayer::DeleteObject(std::uint32_t index)
{
    if (index < FObjects.size())
        FObjects[index] = std::monostate();
}

void TMetafilePlayer::SaveDC()
{
    // At the limit further saves are ignored, so a file cannot make the stack grow without end.
    if (FSaved.size() < kMaxSavedStates)
        FSaved.push_back(FState);
}

void TMetafilePlayer::RestoreDC(int relative)
{
    // Negative: that many states back; positive: the state of that number.
    const std::int64_t count = std::int64_t(FSaved.size());
    // With three saved states, -1 gives index 2, the latest, and 1 gives index 0, the oldest. Zero
    // gives -1 and is refused below.
    const std::int64_t index = relative < 0 ? count + relative : std::int64_t(relative) - 1;
    if (index < 0 || index >= count)
        return;
    FState = FSaved[std::size_t(index)];
    // Drops the restored state as well as the newer ones, so it cannot be restored twice.
    FSaved.resize(std::size_t(index));
    // The clip also lives in the painter, which does not follow FState by itself.
    ApplyClip();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TMetafilePlayer::Draw(const QPainterPath& logical, bool fill, bool stroke)
{
    // Works on a copy because the fill rule is part of the path and the caller's path is const.
    QPainterPath path = logical;
    path.setFillRule(FState.FillRule);
    const QPainterPath device = Full().map(path);
    // Between the begin and the end of a path nothing is painted. Shapes are recorded in device
    // pixels, so transforms changed later do not move what is already recorded.
    if (FInPath) {
        FPathElements += device.elementCount();
        // Thrown before the shape is added: FPath keeps its earlier content, and the record is
        // dropped.
        if (FPathElements > kMaxPathElements)
            throw TMetafileBadRecord{};
        FPath.addPath(device);
        return;
    }
    // The control-point box encloses the curves too, so this covers all the coordinates the
    // painter would get.
    if (!Sane(device.controlPointRect()) || FState.Rop2 == kR2Nop)
        return;
    if (fill)
        FillDevice(device, FState.Brush);
    if (stroke)
        StrokeDevice(device, LinearScale(Full()));
}

namespace {

// Of the mix modes, only constant black and constant white replace the colour; the others paint it
// as it is. Mode 11, which paints nothing, has to be handled by the callers.
QColor RopColor(int rop2, const QColor& color)
{
    if (rop2 == kR2Black)
        return Qt::black;
    if (rop2 == kR2White)
        return Qt::white;
    return color;
}

} // namespace

// Expects a path in device pixels and does not check coordinates or mix mode 11.
void TMetafilePlayer::FillDevice(const QPainterPath& device, const TGdiBrush& brush)
{
    const QColor color = RopColor(FState.Rop2, brush.Color);
    switch (brush.Style) {
    case bsNullBrush:
        return;
    case bsHatchedBrush:
        // The gaps between hatch lines show the background colour in opaque mode alone, so that
        // layer has to go under the hatch.
        if (FState.BkOpaque)
            FPainter.fillPath(device, RopColor(FState.Rop2, FState.BkColor));
        FPainter.fillPath(device, QBrush(color, HatchPattern(brush.Hatch)));
        return;
    case bsPatternBrush:
        if (!brush.Pattern.isNull()) {
            FPainter.fillPath(device, QBrush(brush.Pattern));
            return;
        }
        // A pattern brush without a usable image is painted with its plain colour.
        [[fallthrough]];
    default:
        FPainter.fillPath(device, color);
    }
}

void TMetafilePlayer::StrokeDevice(const QPainterPath& device, double scale)
{
    const TGdiPen& p = FState.Pen;
    if (p.Style == psNullPen)
        return;
    const double width = std::min(p.Width * scale, kMaxPenPixels);
    QPen pen(RopColor(FState.Rop2, p.Color));
    // Width 0 is Qt's one-pixel cosmetic pen. A pen of 0.4 units at scale 3 is 1.2 pixels and
    // becomes such a line; one of 2 units is drawn 6 pixels wide.
    pen.setWidthF(width >= 1.5 ? width : 0);
    pen.setCapStyle(p.Cap);
    pen.setJoinStyle(p.Join);
    switch (p.Style) {
    case psDashPen:
        pen.setStyle(Qt::DashLine);
        break;
    case psDotPen:
        pen.setStyle(Qt::DotLine);
        break;
    case psDashDotPen:
        pen.setStyle(Qt::DashDotLine);
        break;
    case psDashDotDotPen:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    FPainter.strokePath(device, pen);
}

// Draws open lines, either from the first point or from the current point, which then moves to the
// last point.
void TMetafilePlayer::PolyLine(const std::vector<QPointF>& points, bool fromCurrent)
{
    if (points.empty())
        return;
    QPainterPath path;
    std::size_t i = 0;
    if (fromCurrent) {
        path.moveTo(FState.Current);
    } else {
        path.moveTo(points[0]);
        i = 1;
    }
    for (; i < points.size(); ++i)
        path.lineTo(points[i]);
    if (fromCurrent)
        FState.Current = points.back();
    // Appends directly to FPath, because Draw would add the points as a separate figure and a
    // later ClosePath would then close just that piece. When FPath is still empty, Draw is used
    // and supplies the starting point.
    if (FInPath && fromCurrent && FPath.elementCount() > 0) {
        // Continues the figure being recorded.
        const QTransform t = Full();
        for (const QPointF& q : points)
            FPath.lineTo(t.map(q));
        FPathElements += std::int64_t(points.size());
        if (FPathElements > kMaxPathElements)
            throw TMetafileBadRecord{};
        return;
    }
    Draw(path, false, true);
}

void TMetafilePlayer::PolyBezier(const std::vector<QPointF>& points, bool fromCurrent)
{
    QPainterPath path;
    std::size_t i = 0;
    if (fromCurrent) {
        path.moveTo(FState.Current);
    } else {
        if (points.empty())
            return;
        path.moveTo(points[0]);
        i = 1;
    }
    // Each curve takes three points, two controls and an end, so leftover points are ignored.
    // Without the current point, 7 points are a start and two curves.
    for (; i + 3 <= points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (fromCurrent && points.size() >= 3)
        FState.Current = points[points.size() / 3 * 3 - 1];
    Draw(path, false, true);
}

namespace {

// The point lists as figures of one path, closed or open.
QPainterPath Figures(const std::vector<std::vector<QPointF>>& lists, bool closed)
{
    // All figures go into one path so that the fill rule sees them together and an inner polygon
    // can cut a hole. Separate fills would paint over it.
    QPainterPath path;
    for (const auto& list : lists) {
        if (list.empty())
            continue;
        path.moveTo(list[0]);
        for (std::size_t i = 1; i < list.size(); ++i)
            path.lineTo(list[i]);
        if (closed)
            path.closeSubpath();
    }
    return path;
}

} // namespace

void TMetafilePlayer::Polygons(const std::vector<std::vector<QPointF>>& polygons)
{
    Draw(Figures(polygons, true), true, true);
}

void TMetafilePlayer::PolyLines(const std::vector<std::vector<QPointF>>& lines)
{
    Draw(Figures(lines, false), false, true);
}

void TMetafilePlayer::MoveTo(QPointF point)
{
    FState.Current = point;
    // While a path is recorded, a move also starts a new figure, at the place the current
    // transform gives.
    if (FInPath)
        FPath.moveTo(Full().map(point));
}

void TMetafilePlayer::LineTo(QPointF point)
{
    PolyLine({point}, true);
}

// The start and end points need not lie on the ellipse: they only give directions from its centre.
// Boxes without width or height draw nothing.
void TMetafilePlayer::ArcShape(const QRectF& box, QPointF start, QPointF end, int kind)
{
    const QRectF r = box.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QPointF c = r.center();
    const double rx = r.width() / 2, ry = r.height() / 2;
    auto angle = [&](QPointF p) {
        // Dividing by the radii turns the direction into the angle Qt uses on an ellipse, and
        // negating y makes it count anticlockwise. In a box from 0 to 100, the point (50, 0) gives
        // atan2(1, 0), so 90 degrees.
        return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / M_PI;
    };
    const double a0 = angle(start), a1 = angle(end);
    // Adding 720 keeps the argument of fmod positive: from 90 to 0 degrees gives 630, so 270
    // anticlockwise. For clockwise arcs 360 is subtracted below, giving -90, the same end reached
    // the other way round.
    double sweep = std::fmod(a1 - a0 + 720, 360);
    if (sweep <= 1e-9)
        sweep = 360;
    if (FState.ClockwiseArcs)
        sweep -= 360;
    QPainterPath path;
    if (kind == 2) {
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else if (kind == 3) {
        // As the path starts at the current point, arcTo first draws a line to the arc's start.
        // The plain arc and the chord use arcMoveTo to avoid that line.
        path.moveTo(FState.Current);
        path.arcTo(r, a0, sweep);
        FState.Current = path.currentPosition();
    } else {
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == 1)
            path.closeSubpath();
    }
    Draw(path, kind == 1 || kind == 2, true);
}

// Paints the optional background box, then places the text in device pixels around the mapped
// anchor. Only the anchor and the lengths of the axes are taken from the transform; the letters'
// direction comes from the font's escapement.
void TMetafilePlayer::Text(QPointF at, const QString& text, const std::vector<double>& dx, int options,
                           const std::optional<QRectF>& rect)
{
    const QTransform full = Full();
    const bool updateCp = FState.TextAlign & kTaUpdateCp;
    // In update mode the record's own position is ignored and text continues at the current point.
    const QPointF anchor = full.map(updateCp ? FState.Current : at);
    const double sx = std::hypot(full.m11(), full.m12()), sy = std::hypot(full.m21(), full.m22());
    // Done before the tests for text and font, so a record with an empty string can still fill its
    // rectangle.
    if (rect && (options & kEtoOpaque)) {
        const QPainterPath box = [&] {
            QPainterPath p;
            p.addRect(*rect);
            return full.map(p);
        }();
        if (Sane(box.controlPointRect()))
            FPainter.fillPath(box, FState.BkColor);
    }
    // Fonts need the GUI application; without one (command-line tools) text is left out.
    if (text.isEmpty() || !Sane(QRectF(anchor, QSizeF(1, 1))) ||
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const TGdiFont& f = FState.Font;
    const double height = f.Height == 0 ? 16 : std::abs(double(f.Height));
    // A negative height is the letter size itself, a positive one the taller line cell, which is
    // reduced to approximate the letter size. At sy = 0.5, -100 gives 50 pixels and 100 gives 41.
    const double pixels = (f.Height > 0 ? height * 0.82 : height) * sy;
    // Written as a negated range test so that NaN is refused too.
    if (!(pixels >= 1 && pixels <= kMaxFontPixels))
        return;
    QFont font(f.FaceName.isEmpty() ? QStringLiteral("Arial") : f.FaceName);
    font.setPixelSize(std::max(1, plat::RoundInt(pixels)));
    font.setWeight(QFont::Weight(std::clamp(f.Weight == 0 ? 400 : f.Weight, 100, 900)));
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    // Advances are measured one character at a time; kerning would make a string drawn in one
    // piece differ from their sum.
    font.setKerning(false);
    const QFontMetricsF metrics(font);

    // Advances in destination pixels, from the record when it gives them.
    std::vector<double> advance(std::size_t(text.size()));
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Spacing from the record is in logical units and needs scaling, while the font's metrics
        // are already in pixels. A list shorter than the text is filled up from the metrics.
        advance[std::size_t(i)] =
            std::size_t(i) < dx.size() ? dx[std::size_t(i)] * sx : metrics.horizontalAdvance(text.at(i));
        width += advance[std::size_t(i)];
    }
    double x = 0, y = 0;
    const int horz = FState.TextAlign & kTaCenter, vert = FState.TextAlign & kTaBaseline;
    if (horz == kTaCenter)
        x = -width / 2;
    else if (horz == kTaRight)
        x = -width;
    // drawText places the baseline, so top alignment moves it down by the ascent and bottom
    // alignment up by the descent. Baseline alignment leaves y at 0.
    if (vert == 0)
        y = metrics.ascent();
    else if (vert == kTaBottom)
        y = -metrics.descent();

    FPainter.save();
    // The region is in device pixels, so it has to be set while the painter's transform is still
    // the identity, before the text transform below.
    if (rect && (options & kEtoClipped))
        FPainter.setClipRegion(DeviceRegion(*rect), Qt::IntersectClip);
    QTransform t;
    t.translate(anchor.x(), anchor.y());
    // Escapement is in tenths of a degree, anticlockwise, while Qt turns clockwise on screen: 900
    // becomes -90.
    t.rotate(-f.Escapement / 10.0);
    FPainter.setTransform(t);
    if (FState.BkOpaque)
        FPainter.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.height()), FState.BkColor);
    FPainter.setFont(font);
    FPainter.setPen(FState.TextColor);
    if (dx.empty()) {
        FPainter.drawText(QPointF(x, y), text);
    } else {
        // With given spacing each character is drawn on its own at its summed-up position.
        for (qsizetype i = 0; i < text.size(); ++i) {
            FPainter.drawText(QPointF(x, y), QString(text.at(i)));
            x += advance[std::size_t(i)];
        }
    }
    FPainter.restore();
    // The width is in pixels but the current point is logical, hence the division, which needs sx
    // above zero.
    if (updateCp && sx > 0)
        FState.Current.rx() += (horz == kTaRight ? -width : width) / sx;
}

// Draws a part of an image through one transform from source pixels to device pixels. A source
// copy inverted in colour is supported; other operations are drawn as a plain copy.
void TMetafilePlayer::Blit(const QImage& image, const QRectF& src, const QRectF& dest, std::uint32_t rop)
{
    if (image.isNull() || src.width() == 0 || src.height() == 0 || FState.Rop2 == kR2Nop)
        return;
    // Source pixels onto the logical destination, then to the device.
    QTransform t;
    // Read from bottom to top: with a source from x = 5, 10 wide, and a destination from 100, 40
    // wide, x = 7 becomes 2 * 4 + 100 = 108. A negative width on one side mirrors the image.
    t.translate(dest.left(), dest.top());
    t.scale(dest.width() / src.width(), dest.height() / src.height());
    t.translate(-src.left(), -src.top());
    const QTransform full = t * Full();
    // Cutting the source to the image does not change the scale, because the same part is used as
    // source and target and the transform does the rest.
    const QRectF part = src.normalized().intersected(QRectF(image.rect()));
    if (part.isEmpty() || !Sane(full.mapRect(part)))
        return;
    QImage picture = image;
    // Works on the copy: QImage data is shared until changed, so the caller's image keeps its
    // colours.
    if (rop == kNotSrcCopy)
        picture.invertPixels(QImage::InvertRgb);
    FPainter.save();
    FPainter.setTransform(full);
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, FState.StretchMode == kHalftone);
    FPainter.drawImage(part, picture, part);
    FPainter.restore();
}

// Handles raster operations that need no source image. Codes other than the three below paint
// nothing.
void TMetafilePlayer::PatternFill(const QRectF& dest, std::uint32_t rop)
{
    QPainterPath path;
    path.addRect(dest.normalized());
    const QPainterPath device = Full().map(path);
    if (!Sane(device.controlPointRect()))
        return;
    if (rop == kPatCopy)
        FillDevice(device, FState.Brush);
    else if (rop == kBlackness)
        FPainter.fillPath(device, Qt::black);
    else if (rop == kWhiteness)
        FPainter.fillPath(device, Qt::white);
}

void TMetafilePlayer::SetPixel(QPointF at, QColor color)
{
    const QPointF p = Full().map(at);
    // Fills exactly one device pixel whatever the scale; floor picks the one containing the point,
    // so 5.7 goes to pixel 5.
    if (Sane(QRectF(p, QSizeF(1, 1))))
        FPainter.fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), color);
}

// ---------------------------------------------------------------------------------------------
// Clipping

QRegion TMetafilePlayer::DeviceRegion(const QRectF& logical) const
{
    const QPolygonF corners = Full().map(QPolygonF(logical.normalized()));
    const QRectF bounds = corners.boundingRect();
    // A rectangle too large to compute with counts as the whole surface, so intersecting with it
    // leaves the clip as it was.
    if (!Sane(bounds))
        return Everything();
    const QTransform full = Full();
    // Without rotation or shear the result is still a rectangle and can be rounded directly, which
    // avoids the costlier way through a path.
    if (full.m12() == 0 && full.m21() == 0)
        return PixelRegion(bounds);
    QPainterPath path;
    path.addPolygon(corners);
    return PathRegion(path);
}

QRegion TMetafilePlayer::PixelRegion(const QRectF& device)
{
    const QRectF r = device.normalized();
    // QRect's second corner is inclusive, hence the -1: edges 2 and 5 cover pixels 2, 3 and 4, and
    // the next rectangle can start at 5 without overlap. Equal edges give an empty region.
    return QRegion(QRect(QPoint(Clamped(r.left()), Clamped(r.top())),
                         QPoint(Clamped(r.right()) - 1, Clamped(r.bottom()) - 1)));
}

QRegion TMetafilePlayer::PathRegion(const QPainterPath& device) const
{
    const QRectF bounds = device.controlPointRect();
    // Too many elements or unusable coordinates fall back to the bounds within the target, which
    // may let more through than the exact shape.
    if (!Sane(bounds) || device.elementCount() > kMaxClipPathElements)
        return PixelRegion(bounds.intersected(FDeviceArea));
    QPainterPath area;
    area.addRect(FDeviceArea);
    // Cutting the path to the target first keeps the region no larger than what can be seen. A
    // path wholly outside gives an empty region, which clips everything when intersected.
    const QPainterPath visible = bounds.intersects(FDeviceArea) ? device.intersected(area) : QPainterPath();
    return QRegion(visible.toFillPolygon().toPolygon(), device.fillRule());
}

// An absent clip stands for the whole surface. Intersecting then gives the region itself, uniting
// leaves it absent, and the exclusive and subtracting modes start from Everything. An unknown mode
// throws before the clip is changed.
void TMetafilePlayer::CombineClip(const QRegion& region, int mode)
{
    std::optional<QRegion>& clip = FState.Clip;
    switch (mode) {
    case kRgnAnd:
        clip = clip ? clip->intersected(region) : region;
        break;
    case kRgnOr:
        if (clip)
            clip = clip->united(region);
        break;
    case kRgnXor:
        clip = (clip ? *clip : Everything()).xored(region);
        break;
    case kRgnDiff:
        clip = (clip ? *clip : Everything()).subtracted(region);
        break;
    case kRgnCopy:
        clip = region;
        break;
    default:
        throw TMetafileBadRecord{};
    }
    // A region cut into too many pieces is kept as its bounds: later operations stay cheap.
    if (clip && clip->rectCount() > kMaxClipRects)
        clip = QRegion(clip->boundingRect());
    ApplyClip();
}

// Passes FState.Clip on to the painter and has to follow each change of it. It needs the identity
// transform, as the regions are in device pixels. The caller's own clip is always intersected, so
// a metafile cannot draw outside it.
void TMetafilePlayer::ApplyClip()
{
    if (FState.Clip) {
        FPainter.setClipRegion(FBaseClip ? FState.Clip->intersected(*FBaseClip) : *FState.Clip);
    } else if (FBaseClip) {
        FPainter.setClipRegion(*FBaseClip);
    } else {
        FPainter.setClipping(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Paths

void TMetafilePlayer::BeginPath()
{
    // Starting again discards a path that was recorded but not used.
    FInPath = true;
    FPath = QPainterPath();
    FPathElements = 0;
}

void TMetafilePlayer::ClosePath()
{
    if (FInPath)
        FPath.closeSubpath();
}

// Hands over the recorded path in device pixels and leaves the recorder empty, so a path can be
// used once. The fill rule is the one in force now, not the one at recording time.
QPainterPath TMetafilePlayer::TakePath()
{
    FInPath = false;
    QPainterPath path = std::move(FPath);
    path.setFillRule(FState.FillRule);
    FPath = QPainterPath();
    FPathElements = 0;
    return path;
}

void PlayMetafile(QPainter& painter, const TMetafile& metafile, const QRectF& dest)
{
    // The local player restores the painter when it goes out of scope, also when an exception
    // passes through.
    TMetafilePlayer player(painter, metafile, dest);
    player.Play();
}
