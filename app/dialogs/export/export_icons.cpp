/*
 * Draws the export wizard's small pictures with QPainter. ExportIcon() splits on the image value:
 * values from eiWeb upward go to DrawGroup(), the lower ones to DrawSheet() with a band colour
 * from FormatColor(). ExportTitlePicture() paints its larger picture on its own. Both hand a
 * painting lambda to dlg::PaintedPicture() and keep nothing between calls.
 */
#include "app/dialogs/export/export_icons.h"

#include "app/dialogs/dialog_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSide = 16;

// A sheet with a folded corner and a coloured band: the file formats.
void DrawSheet(QPainter& p, const QColor& band)
{
    // With a pen one unit wide, the half coordinates put the outline on whole pixels: the left
    // edge at 2.5 covers 2 to 3.
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(110, 118, 130), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    // The band runs from x = 3 to 13, just between the outlines at 2.5 and 13.5, so it does not
    // paint over them.
    p.fillRect(QRectF(3, 8, 10, 6), band);
}

QColor FormatColor(TExportImage image)
{
    switch (image) {
    case eiBmp:
        return QColor(0x2E, 0x7D, 0x32);
    case eiJpeg:
        return QColor(0xEF, 0x6C, 0x00);
    case eiGif:
        return QColor(0x8E, 0x24, 0xAA);
    case eiPng:
        return QColor(0x1E, 0x88, 0xE5);
    case eiTif:
        return QColor(0x00, 0x89, 0x7B);
    case eiPdf:
        return QColor(0xD3, 0x2F, 0x2F);
    case eiEmf:
        return QColor(0x6D, 0x4C, 0x41);
    case eiWmf:
        return QColor(0x54, 0x6E, 0x7A);
    default:
        // A sheet value without a case of its own gets this colour, so a new format still has a
        // band.
        return QColor(0xF9, 0xA8, 0x25);
    }
}

void DrawGroup(QPainter& p, TExportImage image)
{
    p.setPen(QPen(QColor(40, 80, 150), 1.2));
    switch (image) {
    case eiWeb: // a globe
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        break;
    case eiPrint: // a printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(120, 150, 200));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    default: // a page of text
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 0.5, 11, 15));
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    }
}

} // namespace

QIcon ExportIcon(TExportImage image)
{
    return QIcon(dlg::PaintedPicture(kSide, kSide, [image](QPainter& p) {
        // The test relies on the order of TExportImage: a format placed at or after eiWeb would be
        // drawn as a group.
        if (image >= eiWeb)
            DrawGroup(p, image);
        else
            DrawSheet(p, FormatColor(image));
    }));
}

QPixmap ExportTitlePicture(int side)
{
    return dlg::PaintedPicture(side, 48, [](QPainter& p) {
        // A picture leaving its frame.
        p.setPen(QPen(QColor(110, 118, 130), 1.5));
        p.setBrush(QColor(235, 242, 252));
        p.drawRoundedRect(QRectF(3, 9, 30, 30), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1E, 0x88, 0xE5));
        p.drawEllipse(QRectF(9, 15, 10, 10));
        p.setBrush(QColor(0xEF, 0x6C, 0x00));
        p.drawPolygon(QPolygonF({QPointF(8, 35), QPointF(18, 24), QPointF(28, 35)}));
        p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The shaft starts at x = 26, inside the frame that ends at 33, and runs out to the arrow
        // head at 43.
        p.drawLine(QPointF(26, 24), QPointF(42, 24));
        p.drawPolyline(QPolygonF({QPointF(36, 17), QPointF(43, 24), QPointF(36, 31)}));
    });
}
