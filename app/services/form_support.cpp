/*
 * Provides the common look of the forms, places their windows, runs dialogs and loads pictures.
 * CentreWindow collects the frame size, the area to centre on and the usable screen, and leaves
 * the arithmetic to PlaceFrame, which touches no window. ReadFormPicture checks file size and
 * pixel count before it decodes, and answers failures with a null pixmap.
 */
#include "app/services/form_support.h"

#include "app/services/outside_world.h"
#include "platform/exception.h"
#include "platform/limits.h"
#include "platform/regular_file.h"

#include <QBuffer>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QWidget>
#include <QtDebug>
#include <algorithm>

namespace svc {

namespace {
// Far more than any splash or header picture needs; a larger file is not read at all.
constexpr std::int64_t kMaxPictureFileBytes = 32 * 1024 * 1024;
} // namespace

QFont FormFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QColor BrandColor()
{
    return QColor(0x1F, 0x6F, 0xD1);
}

void CentreWindow(QWidget* window, const QWidget* owner)
{
    // The owner may be a child widget, so its top-level window is used; that window's screen takes
    // precedence over the new window's own.
    const QWidget* top = owner ? owner->window() : nullptr;
    const QScreen* screen = top && top->screen() ? top->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect area = top ? top->frameGeometry() : available;
    if (area.isEmpty())
        return;
    QSize frame = window->frameGeometry().size();
    // Equal frame and geometry mean that no decoration is known yet. An owner of 800 x 600 inside
    // a frame of 810 x 640 adds 10 x 40.
    if (top && window->frameGeometry() == window->geometry() &&
        !window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // No frame yet: the window manager will give it one like its owner's.
        const QRect outer = top->frameGeometry(), inner = top->geometry();
        frame += QSize(outer.width() - inner.width(), outer.height() - inner.height());
    }
    window->move(PlaceFrame(frame, area, available.isEmpty() ? area : available).topLeft());
}

QRect PlaceFrame(QSize frameSize, const QRect& area, const QRect& available)
{
    QRect placed(QPoint(), frameSize);
    placed.moveCenter(area.center());
    // QRect's right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a frame 400
    // wide may start at 1520 at most. One 2000 wide gives -80, and the outer max brings it back to
    // 0, so the left edge wins.
    placed.moveLeft(
        std::max(available.left(), std::min(placed.left(), available.right() + 1 - placed.width())));
    placed.moveTop(
        std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - placed.height())));
    return placed;
}

int ExecModal(QDialog& dialog)
{
    // Set before exec(), which would make a dialog without a modality block the whole application.
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

QPixmap ReadFormPicture(const QString& path, QSize size)
{
    // A missing file is the one failure that returns without a log line.
    if (!QFileInfo::exists(path))
        return {};
    try {
        QByteArray data = plat::ReadRegularFile(path, kMaxPictureFileBytes);
        // The buffer reads from data without copying it, so data must outlive the reader.
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size is asked for before any pixels are decoded, so an oversized picture is refused
        // before memory is taken for it. A format that cannot tell its size is refused as well.
        const QSize full = reader.size();
        if (!full.isValid() || !plat::PixelCountAllowed(full.width(), full.height())) {
            qWarning("%s: not a picture of a usable size", qUtf8Printable(path));
            return {};
        }
        // Decoding straight to the shown size keeps a large photo from being held at full size.
        if (size.isValid() && !size.isEmpty())
            reader.setScaledSize(size);
        const QImage image = reader.read();
        if (image.isNull()) {
            qWarning("%s: %s", qUtf8Printable(path), qUtf8Printable(reader.errorString()));
            return {};
        }
        return QPixmap::fromImage(image);
    } catch (const Exception& e) {
        qWarning("%s", qUtf8Printable(e.Message()));
        return {};
    }
}

} // namespace svc
