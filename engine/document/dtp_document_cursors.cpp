/*
 * Draws the editor's own mouse cursors in code and maps cursor ids to them or to Qt's standard
 * shapes. The constructor runs once through a table of ids and names, builds a path for each name,
 * strokes it into a small transparent image and keeps the finished cursor. Later lookups search
 * these first and then fall back to the system shapes. Since the cursors are made from pixmaps,
 * the table has to be created after the QGuiApplication.
 */
#include "engine/document/dtp_document_cursors.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace {

// Width and height of the cursor image in pixels; the paths below use coordinates within 0 to 32.
constexpr int kSize = 32;

// Draws black strokes with a white rim so the cursor shows on any background.
void Stroke(QPainter& p, const QPainterPath& path)
{
    p.setBrush(Qt::NoBrush);
    // The wide white pen goes first and the thin black one over it, which leaves about one pixel
    // of white on either side. In reverse order the white would cover the black.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
}

QPainterPath Cross()
{
    // Coordinates ending in .5 are pixel centres, so a line one pixel wide fills one row or
    // column. The arms meet at 7.5, inside pixel 7, the hot spot used for the crosses.
    QPainterPath path;
    path.moveTo(0.5, 7.5);
    path.lineTo(14.5, 7.5);
    path.moveTo(7.5, 0.5);
    path.lineTo(7.5, 14.5);
    return path;
}

// A small sign at the lower right of the cross telling what will be inserted.
QPainterPath CrossSign(const QString& name)
{
    QPainterPath path;
    // Spans 15.5 to 27.5 across and 15.5 to 25.5 down, clear of the cross, which ends at 14.5. A
    // name without a branch below returns an empty path, so "CRDTPCROSS" shows the bare cross.
    const QRectF box(15.5, 15.5, 12, 10);
    if (name == QLatin1String("CRDTPCROSSLINE")) {
        path.moveTo(box.bottomLeft());
        path.lineTo(box.topRight());
    } else if (name == QLatin1String("CRDTPCROSSARROW")) {
        path.moveTo(box.bottomLeft());
        path.lineTo(box.topRight());
        path.moveTo(box.right() - 5, box.top());
        path.lineTo(box.topRight());
        path.lineTo(box.right(), box.top() + 5);
    } else if (name == QLatin1String("CRDTPCROSSRECTANGLE")) {
        path.addRect(box);
    } else if (name == QLatin1String("CRDTPCROSSELLIPSE")) {
        path.addEllipse(box);
    } else if (name == QLatin1String("CRDTPCROSSTEXT")) {
        path.moveTo(box.left() + 1, box.top());
        path.lineTo(box.right() - 1, box.top());
        path.moveTo(box.center().x(), box.top());
        path.lineTo(box.center().x(), box.bottom());
    } else if (name == QLatin1String("CRDTPCROSSIMAGE")) {
        path.addRect(box);
        path.moveTo(box.left(), box.bottom());
        path.lineTo(box.left() + 4, box.top() + 4);
        path.lineTo(box.left() + 7, box.bottom() - 3);
        path.lineTo(box.left() + 9, box.bottom() - 5);
        path.lineTo(box.right(), box.bottom());
    }
    return path;
}

QPainterPath Rotation()
{
    // A three-quarter circle with an arrow head.
    QPainterPath path;
    const QRectF circle(6.5, 6.5, 18, 18);
    path.arcMoveTo(circle, 90);
    // Qt counts angles anticlockwise from three o'clock. Starting at the top and sweeping 270
    // degrees, the arc ends at the right, at (24.5, 15.5), where the arrow head is attached.
    path.arcTo(circle, 90, 270);
    const QPointF end = path.currentPosition();
    path.moveTo(end + QPointF(-4, -4));
    path.lineTo(end);
    path.lineTo(end + QPointF(-4, 4));
    return path;
}

QPainterPath SizeCopy()
{
    // The four-way move arrows with a plus sign.
    QPainterPath path;
    path.moveTo(1.5, 11.5);
    path.lineTo(21.5, 11.5);
    path.moveTo(11.5, 1.5);
    path.lineTo(11.5, 21.5);
    const std::array<QPointF, 4> tips = {QPointF(1.5, 11.5), QPointF(21.5, 11.5), QPointF(11.5, 1.5),
                                         QPointF(11.5, 21.5)};
    for (std::size_t i = 0; i < tips.size(); ++i) {
        // The first two tips lie on the horizontal arm, the others on the vertical one. "back"
        // points from the tip towards the centre: for the left tip it is (3, 0), so the head runs
        // from (4.5, 14.5) over (1.5, 11.5) to (4.5, 8.5).
        const QPointF back = i < 2 ? QPointF(i == 0 ? 3 : -3, 0) : QPointF(0, i == 2 ? 3 : -3);
        const QPointF side = i < 2 ? QPointF(0, 3) : QPointF(3, 0);
        path.moveTo(tips[i] + back + side);
        path.lineTo(tips[i]);
        path.lineTo(tips[i] + back - side);
    }
    path.moveTo(21.5, 26.5);
    path.lineTo(29.5, 26.5);
    path.moveTo(25.5, 22.5);
    path.lineTo(25.5, 30.5);
    return path;
}

QCursor MakeCursor(const QPainterPath& path, int hotX, int hotY)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted to a pixmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        Stroke(p, path);
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

struct TOwnCursor {
    int Id;
    const char* Name;
};
// The array size is written out, so a new row also needs a higher count.
constexpr std::array<TOwnCursor, 9> kOwnCursors = {{
    {crRotation, "ROTATION"},
    {crSizeCopy, "SIZECOPY"},
    {crDtpCross, "CRDTPCROSS"},
    {crDtpCrossLine, "CRDTPCROSSLINE"},
    {crDtpCrossArrow, "CRDTPCROSSARROW"},
    {crDtpCrossRectangle, "CRDTPCROSSRECTANGLE"},
    {crDtpCrossEllipse, "CRDTPCROSSELLIPSE"},
    {crDtpCrossText, "CRDTPCROSSTEXT"},
    {crDtpCrossImage, "CRDTPCROSSIMAGE"},
}};

} // namespace

QCursor TdtpCursorTable::LoadCursorResource(const QString& name)
{
    if (name == QLatin1String("ROTATION"))
        return MakeCursor(Rotation(), 15, 15);
    if (name == QLatin1String("SIZECOPY"))
        return MakeCursor(SizeCopy(), 11, 11);
    // Tests only the beginning of the name, so the plain cross and its variants share this branch
    // and the same hot spot.
    if (name.startsWith(QLatin1String("CRDTPCROSS"))) {
        QPainterPath path = Cross();
        path.addPath(CrossSign(name));
        return MakeCursor(path, 7, 7);
    }
    return QCursor(Qt::ArrowCursor);
}

TdtpCursorTable::TdtpCursorTable()
{
    for (const TOwnCursor& own : kOwnCursors)
        FOwn.emplace(own.Id, LoadCursorResource(QString::fromLatin1(own.Name)));
}

QCursor TdtpCursorTable::Cursor(int id) const
{
    // Own cursors take precedence over the standard shapes; an id known to neither ends as the
    // arrow.
    if (const auto it = FOwn.find(id); it != FOwn.end())
        return it->second;
    switch (id) {
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case crHourGlass:
        return QCursor(Qt::WaitCursor);
    case crAppStart:
        return QCursor(Qt::BusyCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}
