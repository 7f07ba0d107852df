#pragma once
// Shared by the metafile fuzz targets: read the bytes, then play them small, plainly and with an
// override brush and pen, into a clipped painter. Errors are fine; crashes, leaks, hangs and huge
// allocations are not.
#include "engine/metafile/metafile.h"
#include "engine/metafile/metafile_player.h"
#include "fuzz_support.h"
#include "platform/exception.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstdlib>

inline void FuzzMetafileBytes(const QByteArray& bytes)
{
    // Text needs the GUI application (fonts) on the offscreen platform.
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "metafile_fuzz";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
        return true;
    }();
    (void)started;
    try {
        const TMetafile metafile(bytes);
        FuzzCheck(metafile.Width() >= 1 && metafile.Height() >= 1 && metafile.Width() <= kMaxMetafileSide &&
                  metafile.Height() <= kMaxMetafileSide);
        QImage image(48, 40, QImage::Format_ARGB32);
        image.fill(0);
        QPainter painter(&image);
        painter.setClipRect(2, 2, 40, 30);
        PlayMetafile(painter, metafile, QRectF(0, 0, 48, 40));
        TMetafilePlayer player(painter, metafile, QRectF(-10, 5, 70, 20));
        TGdiBrush brush;
        brush.Style = bsHatchedBrush;
        TGdiPen pen;
        pen.Width = 2;
        player.Play([&](TMetafilePlayer& p, const TMetafileRecord& record) {
            const TGdiState kept = p.State();
            p.State().Brush = brush;
            p.State().Pen = pen;
            p.PlayRecord(record);
            p.State().Brush = kept.Brush;
            p.State().Pen = kept.Pen;
        });
    } catch (const Exception&) {
    }
}
