/*
 * Builds the dialogs' pixmaps: FormPicture prefers a replacement file and otherwise loads a
 * resource, registering it first, while PaintedPicture runs a drawing callback on a scaled
 * painter.
 */
#include "app/dialogs/dialog_pictures.h"

#include "app/services/app_state.h"
#include "app/services/form_support.h"

#include <QPainter>

// Resources of a static library are registered by hand, once, outside any namespace.
static void RegisterDialogResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(dialogs);
        return true;
    }();
    (void)registered;
}

namespace dlg {

QPixmap FormPicture(const QString& builtIn, const QString& programFile, QSize size)
{
    const QString folder = svc::AppState().ProgramFolder;
    if (!folder.isEmpty()) {
        const QPixmap replaced = svc::ReadFormPicture(folder + programFile, size);
        if (!replaced.isNull())
            return replaced;
    }
    RegisterDialogResources();
    const QPixmap picture(QStringLiteral(":/pictures/") + builtIn);
    // An invalid size asks for the picture at its natural size; a null picture is returned as it
    // is.
    if (picture.isNull() || !size.isValid() || picture.size() == size)
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap PaintedPicture(int side, double designSide, const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // With side 48 and designSide 24 the scale is 2, so the callback's point (12, 12) lands on
    // pixel (24, 24).
    painter.scale(side / designSide, side / designSide);
    paint(painter);
    return pixmap;
}

} // namespace dlg
