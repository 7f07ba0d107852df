/*
 * Builds lists of library thumbnails and decides whether missing content may be downloaded.
 * LoadCategoryThumbnails turns a kind and category into two parallel folders, one of thumbnails
 * and one of content, lists the first and tests the second for each caption. LoadThumbnailItems
 * draws the items and stores the outcome through SetItemSubItem. FetchWhenMissing is the separate
 * download path: it asks ReadyToDownload before it calls the given function.
 */
#include "app/main/commands/library_thumbnails.h"

#include "app/services/app_state.h"
#include "app/services/content/content_download.h"
#include "app/services/folders.h"
#include "app/services/outside_world.h"
#include "app/services/small_services.h"
#include "engine/resource/dtp_resource.h"
#include "platform/bitmap32.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>

namespace {

// Qt leaves roles from UserRole upwards to the application, so the value does not disturb the
// item's text, icon or colour.
constexpr int kSubItemRole = Qt::UserRole + 1;

// The thumbnail on its white square; blank white when the file gives no picture.
QPixmap ThumbnailPicture(const QString& path, TThumbnailStyle style)
{
    const QSize square = style == TThumbnailStyle::Object ? QSize(32, 32) : QSize(80, 80);
    QImage canvas(square, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; the fill also supplies the blank result when loading
    // fails or yields no bitmap.
    canvas.fill(Qt::white);
    try {
        TdtpBitmapResource resource;
        resource.LoadFromFile(path);
        // Taken before the bitmap is fetched and held until the drawing is done, since the picture
        // is drawn from a view of that bitmap.
        TResourceAccess access(resource);
        if (TBitmap32* bitmap = resource.Bitmap()) {
            const QImage picture = bitmap->ConstImageView();
            QPainter painter(&canvas);
            if (style == TThumbnailStyle::Object)
                painter.drawImage(QPoint(0, 0), picture);
            else
                painter.drawImage(QRect(0, 0, 80, 60), picture);
        }
    } catch (const std::exception&) {
        // An unreadable thumbnail stays blank, so that later items keep their files.
    }
    return QPixmap::fromImage(canvas);
}

} // namespace

QString ThumbnailCaption(const QString& fileName)
{
    QString caption = fileName;
    // The test is case-sensitive: "tb_Eagle.png" keeps its prefix and becomes "tb_Eagle".
    if (caption.startsWith(QLatin1String("TB_")))
        caption.remove(0, 3);
    // Fits extensions of three letters only: "a.jpeg" would become "a.". A name of four characters
    // or fewer ends up empty.
    caption.chop(4);
    return caption;
}

QString ItemSubItem(const QListWidgetItem& item)
{
    return item.data(kSubItemRole).toString();
}

// Change the value through this function so that the colour follows: setting "0" on an item marked
// "1" turns its caption black again.
void SetItemSubItem(QListWidgetItem& item, const QString& value)
{
    item.setData(kSubItemRole, value);
    item.setForeground(value == QLatin1String("1") ? Qt::red : Qt::black);
}

void LoadThumbnailItems(QListWidget& list, TThumbnailStyle style, const QString& folder,
                        const QStringList& files, const std::function<bool(const QString&)>& present,
                        QProgressBar* bar)
{
    // Deletes the items of the previous load, so pointers to them must not be used afterwards.
    list.clear();
    list.setIconSize(style == TThumbnailStyle::Object ? QSize(32, 32) : QSize(80, 80));
    if (bar) {
        bar->setRange(0, 100);
        bar->show();
    }
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
        // Shows the share done before this item: four files give 0, 25, 50 and 75. With no files
        // the loop does not run, so there is no division by zero.
        if (bar)
            bar->setValue(int(std::nearbyint(100.0 * i / count)));
        const QString caption = ThumbnailCaption(files[i]);
        auto* item = new QListWidgetItem(QIcon(ThumbnailPicture(folder + '/' + files[i], style)), caption);
        SetItemSubItem(*item, present(caption) ? QStringLiteral("0") : QStringLiteral("1"));
        // The list takes ownership of the item. Its own sorting must stay off, or item i would no
        // longer match files[i].
        list.addItem(item);
    }
    if (bar)
        bar->hide();
}

QStringList LibraryCategories(const QString& folder)
{
    QStringList names;
    svc::ListSubFolders(folder, names);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList LibraryThumbnailFiles(const QString& folder, const QString& extension, bool withPrefix)
{
    QStringList names;
    const QDir dir(folder);
    // The name filter ignores case, so "A.PNG" matches too, and hidden files are included. The
    // order is left open here because the names are sorted below; a folder that does not exist
    // gives an empty list.
    for (const QFileInfo& entry :
         dir.entryInfoList({QStringLiteral("*.") + extension}, QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (entry.fileName().startsWith(QLatin1String("TB_")) == withPrefix)
            names << entry.fileName();
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList LoadCategoryThumbnails(QListWidget& list, svc::TContentKind kind, const QString& category,
                                   QProgressBar* bar)
{
    const bool templates = kind == svc::TContentKind::Templates;
    const QString kindName = svc::KindName(kind);
    // ContentFolder is joined without a separator, so it must already end with one.
    const QString folder = svc::AppState().ContentFolder + "Thumbnails/" + kindName + '/' + category;
    // An empty category would otherwise list files lying directly in the kind's folder. The empty
    // list is still passed on below, which clears the items of the previous category.
    const QStringList files =
        category.isEmpty() ? QStringList()
                           : LibraryThumbnailFiles(
                                 folder, templates ? kTemplateThumbnailExt : kObjectThumbnailExt, !templates);
    const QString content = svc::AppState().ContentFolder + kindName + '/' + category + '/';
    // The object thumbnail "TB_Eagle.png" in category "Birds" has the caption "Eagle", so the file
    // tested is "Birds/Eagle.png" below the kind's content folder; a template is tested with
    // ".jqz" instead.
    const QString extension = templates ? QStringLiteral(".jqz") : QStringLiteral(".png");
    LoadThumbnailItems(
        list, templates ? TThumbnailStyle::Template : TThumbnailStyle::Object, folder, files,
        [&](const QString& caption) { return QFileInfo::exists(content + caption + extension); }, bar);
    return files;
}

void ShowOfflineMessage()
{
    svc::ShowInformation(
        QStringLiteral(
            "We have detected that you are not connected to the Internet.  To download the content of "
            "Templates and objects, please connect to the internet & try again.") +
        QStringLiteral("\n\r") +
        QStringLiteral(
            "You may use Frescola drawing tools to design your Graphic Design, but the experience is "
            "greatly enhanced by using the downloaded templates and objects."));
}

bool ReadyToDownload()
{
    // A missing store is said first: going online would not help.
    if (svc::ExplainMissingContentStore())
        return false;
    if (svc::IsOnline())
        return true;
    ShowOfflineMessage();
    return false;
}

void FetchWhenMissing(const QString& file, const std::function<void()>& download)
{
    // The file is tested first, so a user who already has it sees no message, even when offline.
    if (!QFileInfo::exists(file) && ReadyToDownload())
        download();
}
