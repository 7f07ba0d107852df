#include "app/services/projects.h"

#include "app/services/app_state.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "app/services/registry_values.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/raster/dtp_image_filer.h"
#include "platform/numtext.h"
#include "platform/registry_store.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <algorithm>

namespace svc {

namespace {

QString RecentKey()
{
    return ProductKeyPath() + "\\Recent Files";
}

// The entry count as stored: junk counts 0, and the list never holds more than its maximum.
int StoredCount(plat::RegistryStore& reg)
{
    bool ok = false;
    const int n = reg.ReadString("mrucount").trimmed().toInt(&ok);
    return ok ? std::clamp(n, 0, kMaxRecentFiles) : 0;
}

// Entry j takes entry j - 1's texts for j from top down to 2: each keeps its own name and date,
// copied as stored (a date is never read back, so a changed date format cannot break the move).
void ShiftEntries(plat::RegistryStore& reg, int top)
{
    for (int j = top - 1; j >= 1; --j)
        for (const QString& prefix : {QString(), QStringLiteral("C"), QStringLiteral("D")})
            reg.WriteString(prefix + QString::number(j + 1), reg.ReadString(prefix + QString::number(j)));
}

void WriteFirstEntry(plat::RegistryStore& reg, const QString& fileName)
{
    const TItemObject& info = AppState().ProjectInfo;
    reg.WriteString("1", fileName);
    reg.WriteString("C1", info.CompanyName);
    reg.WriteString("D1", QLocale::system().toString(info.LastSaveDate.date(), QLocale::ShortFormat));
}

void SaveThumbnail(TdtpDocument& document, const QString& fileName, int width, int height)
{
    if (!document.GetCurrentPage())
        return;
    TdtpPage* page = document.GetPages(AppState().ThumbnailPageIndex);
    if (!page)
        return;
    TBitmap32 bitmap(width, height);
    bitmap.Clear(0xFFFFFFFFu);
    {
        QImage view = bitmap.ImageView();
        QPainter canvas(&view);
        page->DrawToCanvas(canvas, QRect(0, 0, width, height), 5.905512, true);
        // The frame as a rectangle outline whose right and bottom edges lie outside it.
        const double scale = std::min(height / double(page->DocHeight()), width / double(page->DocWidth()));
        const int w = plat::RoundInt(page->DocWidth() * scale), h = plat::RoundInt(page->DocHeight() * scale);
        if (w > 0 && h > 0) {
            canvas.setRenderHint(QPainter::Antialiasing, false);
            canvas.setPen(QPen(Qt::black, 0));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(QRect((width - w) / 2, (height - h) / 2, w - 1, h - 1));
        }
    }
    // A preview has no transparent parts.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, bitmap.Pixel(x, y) | 0xFF000000u);
    TdtpImageFiler filer;
    filer.SetFileName(fileName);
    filer.SaveBitmap(&bitmap);
}

} // namespace

void SaveProject(TdtpDocument& document, const QString& fileName)
{
    const TWaitCursor cursor;
    document.SaveToFile(fileName);
    AppState().CurrentFileName = fileName;
    AddRecentFile(fileName);
    const QFileInfo info(fileName);
    SaveProjectThumbnail(document, info.path() + '/' + info.completeBaseName() + ".png");
    if (IMainWindow* main = frmMain())
        main->LoadRecentMenu();
}

void SaveProjectThumbnail(TdtpDocument& document, const QString& fileName)
{
    SaveThumbnail(document, fileName, 80, 60);
}

void SaveTemplateThumbnail(TdtpDocument& document, const QString& fileName)
{
    SaveThumbnail(document, fileName, 400, 300);
}

void AddRecentFile(const QString& fileName)
{
    plat::RegistryStore reg = ProductRegistry();
    if (!reg.OpenKey(RecentKey(), true))
        return;
    const int n = StoredCount(reg);
    const QString wanted = fileName.trimmed().toUpper();
    int found = 0;
    for (int k = n; k >= 1 && !found; --k)
        if (reg.ReadString(QString::number(k)).trimmed().toUpper() == wanted)
            found = k;
    if (found) {
        ShiftEntries(reg, found);
    } else if (n >= kMaxRecentFiles) {
        ShiftEntries(reg, kMaxRecentFiles);
        reg.WriteString("mrucount", QString::number(kMaxRecentFiles));
    } else {
        ShiftEntries(reg, n + 1);
        reg.WriteString("mrucount", QString::number(n + 1));
    }
    WriteFirstEntry(reg, fileName);
}

QStringList RecentFiles()
{
    plat::RegistryStore reg = ProductRegistry();
    QStringList files;
    if (!reg.OpenKey(RecentKey(), true))
        return files;
    if (reg.ReadString("mrucount").isEmpty())
        reg.WriteString("mrucount", "0");
    const int n = StoredCount(reg);
    for (int k = 1; k <= n; ++k)
        files << reg.ReadString(QString::number(k));
    return files;
}

void LoadRecentMenu(QMenu& menu)
{
    const QStringList files = RecentFiles();
    menu.clear();
    for (int k = 1; k <= std::min<int>(int(files.size()), kRecentMenuItems); ++k) {
        const QString& path = files[k - 1];
        if (path.isEmpty())
            continue;
        // "&" is a mnemonic in captions.
        QAction* action = menu.addAction(QString::number(k) + '.' + QString(path).replace('&', "&&"));
        action->setObjectName("_menu" + QString::number(k));
        action->setData(path);
    }
}

void btnClearMyProjectListClick()
{
    if (MessageBox(TMsgKind::Warning, QStringLiteral("Do you want to clear MyProject List"),
                   TMsgButtons::YesNo) != mrYes)
        return;
    plat::RegistryStore reg = ProductRegistry();
    if (reg.OpenKey(ProductKeyPath(), true))
        reg.DeleteKey("Recent Files");
    if (IMainWindow* main = frmMain())
        main->ClearRecentProjects();
}

int ConfirmSaveChanges(TdtpDocument& /*document*/)
{
    const QString name = QFileInfo(AppState().CurrentFileName).fileName();
    const QString text =
        name.isEmpty()
            ? QStringLiteral("The current Graphic Design has been changed. Do you wish to save changes?")
            : QStringLiteral("The Graphic Design %1 has been changed. Do you wish to save changes?")
                  .arg(name);
    return MessageBox(TMsgKind::Confirmation, text, TMsgButtons::YesNoCancel);
}

int ConfirmSaveBeforeLoad()
{
    return MessageBox(TMsgKind::Confirmation,
                      "Do you want to save your current Graphic Design before loading the new " +
                          AppState().TemplateWord + "?",
                      TMsgButtons::YesNoCancel);
}

int ConfirmRevert()
{
    return MessageBox(
        TMsgKind::Confirmation,
        QStringLiteral("Are you sure you want to perform a Revert function.  Reverting will set your "
                       "canvas to the last saved version.  This step is not undoable"),
        TMsgButtons::YesNo);
}

void ClearProjectState()
{
    TAppState& s = AppState();
    s.ProjectFileTitle.clear();
    s.ThumbnailPageIndex = 0;
    s.NewProjectFolder.clear();
    if (IMainWindow* main = frmMain())
        main->ClearShapeNameCounters();
}

} // namespace svc
