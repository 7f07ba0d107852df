#include "app/dialogs/export/pdf_output.h"

#include "platform/bitmap32.h"
#include "platform/exception.h"
#include "platform/save_file.h"

#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// Fine enough that the picture's size is exact to a hundredth of a millimetre.
constexpr int kWriterDpi = 1200;

// The PDF writer's output into the platform's stream. Write failures must not unwind through the
// writer's own code: they are kept and reported once it is done.
class TStreamDevice : public QIODevice {
public:
    explicit TStreamDevice(plat::Stream& stream) : FStream(stream) { open(QIODevice::WriteOnly); }
    const QString& Error() const { return FError; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (!FError.isEmpty())
            return -1;
        try {
            FStream.Write(data, length);
            return length;
        } catch (const std::exception& e) {
            FError = QString::fromUtf8(e.what());
            return -1;
        }
    }

private:
    plat::Stream& FStream;
    QString FError;
};

bool AllOpaque(const TBitmap32& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

} // namespace

void SavePDF(const QString& fileName, const TBitmap32& bitmap, const QSizeF& pictureInches)
{
    if (bitmap.Empty())
        throw Exception(QStringLiteral("Input bitmap not assigned"));
    if (!(pictureInches.width() > 0 && pictureInches.height() > 0) || !std::isfinite(pictureInches.width()) ||
        !std::isfinite(pictureInches.height()))
        throw Exception(QStringLiteral("The picture has no size on the page"));
    // An opaque picture goes without a soft mask.
    const QImage image =
        AllOpaque(bitmap) ? bitmap.OpaqueImage(bitmap.BoundsRect()) : bitmap.ConstImageView();
    plat::SaveFileAtomically(fileName, [&](plat::Stream& stream) {
        TStreamDevice device(stream);
        {
            QPdfWriter writer(&device);
            writer.setResolution(kWriterDpi);
            // Page sizes are whole points: a picture smaller than one keeps a page of one.
            const QSizeF page(std::max(pictureInches.width(), 1.0 / 72),
                              std::max(pictureInches.height(), 1.0 / 72));
            if (!writer.setPageLayout(
                    QPageLayout(QPageSize(page, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF(), QPageLayout::Inch)))
                throw Exception(QStringLiteral("The PDF page cannot take the picture's size"));
            QPainter painter;
            if (!painter.begin(&writer))
                throw Exception(QStringLiteral("Cannot start the PDF document"));
            // Never JPEG: the picture's pixels as they are.
            painter.setRenderHint(QPainter::LosslessImageRendering);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            const QRectF target(0, 0, pictureInches.width() * kWriterDpi,
                                pictureInches.height() * kWriterDpi);
            painter.drawImage(target, image);
            if (!painter.end())
                throw Exception(QStringLiteral("Cannot finish the PDF document"));
        }
        if (!device.Error().isEmpty())
            throw Exception(device.Error());
        if (stream.Size() == 0)
            throw Exception(QStringLiteral("The PDF document is empty"));
    });
}
