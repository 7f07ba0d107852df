/*
 * Downloads categories, single items and thumbnails from the content store into the content folder
 * and shows the outcome in a small window. Each public download takes a TContentOperation, needs
 * registered views and a usable store, then opens its window, connects, fetches and ends with a
 * three-second pause, also after an error. Packages go through FetchAndExtract, single items
 * through FetchToFile. Pump lets events in between the steps, so the window may vanish midway and
 * the views may change while a download is under way.
 */
#include "app/services/content/content_download.h"

#include "app/services/app_state.h"
#include "app/services/content/content_views.h"
#include "app/services/content/frm_s3.h"
#include "app/services/content/frm_s3_item.h"
#include "app/services/content/zip_package.h"
#include "app/services/content_migration.h"
#include "app/services/folders.h"
#include "app/services/form_support.h"
#include "app/services/input_filters.h"
#include "app/services/outside_world.h"
#include "app/services/s3_storage.h"
#include "app/services/small_services.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <cstdio>
#include <memory>

namespace svc {

namespace {

// Returning a reference to the pointer lets getter and setter share one slot. The views are not
// owned: whoever registers them must keep them alive until another pointer, or null, is set.
IContentViews*& RegisteredViews()
{
    static IContentViews* views = nullptr;
    return views;
}

const QString kLoadingText = QStringLiteral("Please wait while we load the latest Frescola content.");
const QString kNotConnected = QStringLiteral("Please connect to the Internet to download files.");
const QString kCannotDownload =
    QStringLiteral("File cannot be downloaded at this time.  Please try again later");

// Handlers run inside this call, so user input may close the window or change the grids before it
// returns; state read earlier has to be checked again.
void Pump()
{
    QCoreApplication::processEvents();
}

// The operation's window for its lifetime; the final pause pumps events, so it is only ever reached
// through a guarded pointer.
template <class TForm> class TOperationWindow {
public:
    explicit TOperationWindow(QWidget* owner) : FForm(new TForm(owner)) {}
    // If the form has already been destroyed, the pointer is null and delete does nothing.
    ~TOperationWindow() { delete FForm.data(); }
    TOperationWindow(const TOperationWindow&) = delete;
    TOperationWindow& operator=(const TOperationWindow&) = delete;
    TForm* operator->() const { return FForm.data(); }
    TForm* Get() const { return FForm.data(); }
    explicit operator bool() const { return !FForm.isNull(); }

private:
    QPointer<TForm> FForm;
};

QString ContentPath(const QString& relative)
{
    return AppState().ContentFolder + relative;
}

QString ThumbnailFolder(TContentKind kind, const QString& category)
{
    return ContentPath("Thumbnails/" + KindName(kind) + '/' + category);
}

QString ItemFolder(TContentKind kind, const QString& category)
{
    return ContentPath(KindName(kind) + '/' + category);
}

// A connected client with its status handler pumping events, or null.
std::shared_ptr<TS3Storage> Connect()
{
    if (!ConnectContentStore())
        return nullptr;
    // The local share keeps this client alive if pumped events connect again and replace the one
    // in AppState.
    std::shared_ptr<TS3Storage> store = AppState().ContentStore;
    // Pumping at each status report lets the window repaint while a transfer is running.
    store->OnStatus = [](HttpClient*, SocketReason, const QString&) { Pump(); };
    return store;
}

bool IsCategoryInGrid(IContentViews& views, TContentKind kind, const QString& category)
{
    // Row 0 is skipped. The size suffix is stripped first, since rows are stored with it and the
    // listing's names have none.
    for (int row = 1; row < views.CategoryRowCount(kind); ++row)
        if (StripSizeSuffix(views.CategoryRowText(kind, row)) == category)
            return true;
    return false;
}

// Adds the category's row: the one blank row of an empty grid is reused.
void AddCategoryRow(IContentViews& views, TContentKind kind, const QString& text)
{
    int row;
    // Two rows with row 1 blank mean an empty grid; appending there would leave the blank above
    // the first category.
    if (views.CategoryRowCount(kind) == 2 && views.CategoryRowText(kind, 1).trimmed().isEmpty())
        row = 1;
    else
        row = views.AppendCategoryRow(kind);
    views.SetCategoryRow(kind, row, text, true);
}

// The new categories of the listing, once each, in listing order; show is told of each candidate key
// and each new category.
QStringList NewCategories(IContentViews& views, TContentKind kind, const TKeyList& keys,
                          const std::function<void(const QString& key, const QString& category)>& show = {})
{
    QStringList found;
    for (const QString& key : keys.Keys) {
        const QString category = CategoryOfKey(key, kind);
        // The prefix loses its last character, so a key lacking just that character matches too;
        // keys with a dollar sign or a dot are not reported.
        if (show && key.startsWith(KindPrefix(kind).chopped(1)) && !key.contains('$') && !key.contains('.'))
            show(key, QString());
        // Categories already found or in the grid are passed over, so running a download again
        // adds none twice.
        if (category.isEmpty() || found.contains(category) || IsCategoryInGrid(views, kind, category))
            continue;
        found << category;
        if (show)
            show(key, category);
    }
    return found;
}

void ShowError(TOperationWindow<TfrmS3Item>& form, QWidget* owner, int width, const QString& text)
{
    if (!form)
        return;
    form->ImgError()->show();
    form->resize(width, form->height());
    form->SetMessage(text);
    CentreWindow(form.Get(), owner);
    Pump();
}

// The object's bytes into a file that must not exist yet; false on any failure (the caller removes
// what was written).
bool FetchToNewFile(TS3Storage& store, const QString& key, const QString& file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    bool ok = false;
    try {
        // An exception counts as failure like a false result, and the explicit flush brings write
        // errors to light before the file closes.
        ok = store.GetObject(kContentBucket, TS3Storage::UrlEncode(key), out) && out.flush();
    } catch (const std::exception&) {
        ok = false;
    }
    // Closing can itself fail, so the error state is read only afterwards.
    out.close();
    return ok && out.error() == QFileDevice::NoError;
}

// The single-download window shown at its width with its first text.
void ShowItemWindow(TOperationWindow<TfrmS3Item>& form, int width, const QString& text)
{
    form->resize(width, form->height());
    form->show();
    form->SetMessage(text);
    form->ImgError()->hide();
    Pump();
}

void FinalPause()
{
    WaitMs(3000);
}

} // namespace

IContentViews* ContentViews()
{
    return RegisteredViews();
}

void SetContentViews(IContentViews* views)
{
    // With null registered, the downloads return before opening a window.
    RegisteredViews() = views;
}

bool FetchToFile(TS3Storage& store, const QString& key, const QString& file)
{
    // rename works only within one file system, so the temporary name is derived from the target's
    // own path.
    const QString temporary = HiddenTemporaryName(file);
    const bool ok = FetchToNewFile(store, key, temporary);
    // rename() replaces the item in one step: it is never seen half-written.
    if (ok && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) == 0)
        return true;
    // Reached when either the fetch or the rename failed; the old item, if any, is still in place.
    QFile::remove(temporary);
    return false;
}

bool FetchAndExtract(TS3Storage& store, const QString& key, const QString& folder,
                     const std::function<void()>& fetched)
{
    const QString package = HiddenTemporaryName(folder + '/' + LastPathPart(key));
    bool ok = FetchToNewFile(store, key, package);
    if (ok) {
        // fetched runs between download and extraction, so a caller can report the step; an
        // exception from it fails the whole operation, as one from the extraction does.
        try {
            if (fetched)
                fetched();
            ExtractZipPackage(package, folder, Pump);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    QFile::remove(package);
    return ok;
}

bool ExplainMissingContentStore()
{
    // A true result means the problem was shown and the caller must stop; an empty text lets the
    // download go on.
    const QString problem = ContentStoreProblem();
    if (problem.isEmpty())
        return false;
    ShowInformation(problem);
    return true;
}

void DownloadTemplateCategories()
{
    // Declared first and so released last: the operation stays taken through the pause and until
    // the window and cursor are gone.
    const TContentOperation operation;
    IContentViews* views = ContentViews();
    // The tests run in this order, so the message about the store appears only when a download
    // could otherwise start.
    if (!operation.Acquired() || !views || ExplainMissingContentStore())
        return;
    const TContentKind kind = TContentKind::Templates;
    const TWaitCursor cursor;
    TOperationWindow<TfrmS3> form(views->Owner());
    auto say = [&](const QString& text) {
        // The form is tested at each message, since the Pump after the previous one may have
        // closed it.
        if (form)
            form->lblMessage()->setText(text);
        Pump();
    };
    auto fail = [&](const QString& text) {
        if (form)
            form->ImgError()->show();
        say(text);
    };
    try {
        form->show();
        say(QStringLiteral("Connecting to S3 service..."));
        form->ImgError()->hide();
        const std::shared_ptr<TS3Storage> store = Connect();
        if (!store) {
            fail(QStringLiteral("Cannot connect to S3 Service..."));
        } else {
            say(QStringLiteral("Connected to S3 service...."));
            say(QStringLiteral("Listing Templates..."));
            TKeyList keys;
            if (!ListStoreKeys(*store, KindPrefix(kind), keys)) {
                fail(QStringLiteral("Error in Listing Templates..."));
            } else {
                // The callback gets an empty category for a key merely examined and a name for a
                // new one, which picks the message.
                const QStringList added =
                    NewCategories(*views, kind, keys, [&](const QString&, const QString& category) {
                        say(category.isEmpty() ? QStringLiteral("Verifing Templates folder...")
                                               : "Adding Templates..." + category);
                    });
                for (const QString& category : added) {
                    // The row shows the size of the category's content package, although only its
                    // thumbnails are fetched here.
                    AddCategoryRow(*views, kind,
                                   category + SizeCaption(keys, CategoryPackageKey(kind, category)));
                    const QString folder = ThumbnailFolder(kind, category);
                    ForceFolders(folder);
                    const QString key = KindPrefix(kind) + category + "/Thumbnails.zip";
                    say("Downloading " + key);
                    // A failed package is reported and the loop goes on, so one bad category does
                    // not hold up the rest.
                    if (FetchAndExtract(*store, key, folder, [&] {
                            say("Downloaded " + key);
                            say("Extracting " + key);
                        })) {
                        say("Extracted " + key);
                    } else {
                        fail("Failed in Downloading " + key);
                    }
                }
                if (!added.isEmpty()) {
                    views->SelectCategoryRow(kind, 1);
                    views->ReloadThumbnails(kind);
                }
            }
        }
    } catch (const std::exception&) {
        // Whatever failed, the pause, the window and the cursor are seen to below.
    }
    FinalPause();
}

void DownloadNewCategories(TContentKind kind)
{
    const TContentOperation operation;
    IContentViews* views = ContentViews();
    if (!operation.Acquired() || !views || ExplainMissingContentStore())
        return;
    const TWaitCursor cursor;
    views->ShowToolBarPage(kind == TContentKind::Templates ? 0 : 1);
    TOperationWindow<TfrmS3Item> form(views->Owner());
    try {
        ShowItemWindow(form, 775, kLoadingText);
        const std::shared_ptr<TS3Storage> store = Connect();
        TKeyList keys;
        if (!store) {
            ShowError(form, views->Owner(), 600, kNotConnected);
        } else if (!ListStoreKeys(*store, KindPrefix(kind), keys)) {
            ShowError(form, views->Owner(), 750, kCannotDownload);
        } else {
            for (const QString& category : NewCategories(*views, kind, keys)) {
                AddCategoryRow(*views, kind,
                               category + SizeCaption(keys, CategoryPackageKey(kind, category)));
                const QString folder = ThumbnailFolder(kind, category);
                ForceFolders(folder);
                // The loop pumps events, so the window may be gone by now while the downloads
                // still continue.
                if (form)
                    form->SetMessage("Please wait while we download all the content in " + category);
                Pump();
                if (!FetchAndExtract(*store, KindPrefix(kind) + category + "/Thumbnails.zip", folder))
                    ShowError(form, views->Owner(), 750, kCannotDownload);
            }
            // Old suffixes are stripped before the new size is appended; otherwise captions would
            // grow with each run.
            for (int row = 1; row < views->CategoryRowCount(kind); ++row) {
                const QString category = StripSizeSuffix(views->CategoryRowText(kind, row));
                // Only the rows added by a download carry the new-category picture.
                views->SetCategoryRow(
                    kind, row, category + SizeCaption(keys, CategoryPackageKey(kind, category)), false);
            }
            if (kind == TContentKind::Templates) {
                views->SortCategories(TContentKind::Templates);
                views->SelectCategoryRow(TContentKind::Templates, 1);
                views->ReloadThumbnails(TContentKind::Templates);
            }
            views->SortCategories(TContentKind::Objects);
            views->SelectCategoryRow(TContentKind::Objects, 1);
            views->ReloadThumbnails(TContentKind::Objects);
        }
    } catch (const std::exception&) {
        // The pause, the window and the cursor are seen to below.
    }
    FinalPause();
}

void DownloadCategory(TContentKind kind)
{
    const TContentOperation operation;
    IContentViews* views = ContentViews();
    if (!operation.Acquired() || !views || ExplainMissingContentStore())
        return;
    const TWaitCursor cursor;
    // The cell text can carry the size, which must not become part of folders and keys.
    const QString category = StripSizeSuffix(views->CurrentCategoryCell(kind).trimmed());
    TOperationWindow<TfrmS3Item> form(views->Owner());
    try {
        ShowItemWindow(form, 775, kLoadingText);
        // The name becomes a path and a key, so a rejected one never leads to a connection; it
        // ends in the same message as a failed connection.
        const std::shared_ptr<TS3Storage> store = IsValidCategoryName(category) ? Connect() : nullptr;
        if (!store) {
            ShowError(form, views->Owner(), 600, kNotConnected);
        } else {
            form->SetMessage("Please wait while we download all the content in " + category);
            Pump();
            // Thumbnails and items come as two packages for two folders. They are fetched
            // independently: if the first fails, the second is still tried and the view is
            // reloaded.
            const QString items = ItemFolder(kind, category);
            const QString thumbnails = ThumbnailFolder(kind, category);
            ForceFolders(items);
            ForceFolders(thumbnails);
            if (!FetchAndExtract(*store, KindPrefix(kind) + category + "/Thumbnails.zip", thumbnails))
                ShowError(form, views->Owner(), 750, kCannotDownload);
            if (!FetchAndExtract(*store, CategoryPackageKey(kind, category), items))
                ShowError(form, views->Owner(), 750, kCannotDownload);
            views->ShowToolBarPage(kind == TContentKind::Templates ? 0 : 1);
            views->ReloadThumbnails(kind);
        }
    } catch (const std::exception&) {
        // The pause, the window and the cursor are seen to below.
    }
    FinalPause();
}

namespace {

// One item into its category folder; the item's name and category come from the caller's views.
void DownloadOneItem(TContentKind kind, const QString& caption, const QString& category, bool fromStartPage)
{
    IContentViews* views = ContentViews();
    const TWaitCursor cursor;
    TOperationWindow<TfrmS3Item> form(views->Owner());
    try {
        ShowItemWindow(form, 440, QStringLiteral("Please wait...File downloading."));
        const QString name = caption + (kind == TContentKind::Templates ? ".jqz" : ".png");
        // The caption and the category both enter the local path, so both have to pass before a
        // connection is made.
        const bool validNames = IsValidCategoryName(category) && IsValidFileName(name);
        const std::shared_ptr<TS3Storage> store = validNames ? Connect() : nullptr;
        // The main window's library keeps the window where it is.
        auto error = [&](int width, const QString& text) {
            if (fromStartPage)
                ShowError(form, views->Owner(), width, text);
            else if (form) {
                form->ImgError()->show();
                form->SetMessage(text);
                Pump();
            }
        };
        if (!store) {
            error(600, kNotConnected);
        } else {
            const QString folder = ItemFolder(kind, category);
            ForceFolders(folder);
            // The store keeps single items one level deeper than the disk: template Menu in
            // category Cafe has a key ending in Cafe/, the kind name and Individual/Menu.jqz, but
            // is saved as Menu.jqz in the category folder.
            const QString key = KindPrefix(kind) + category + '/' + KindName(kind) + "Individual/" + name;
            if (FetchToFile(*store, key, folder + '/' + name)) {
                if (fromStartPage) {
                    // The text 0 marks a file present on disk, 1 one that is missing; the file is
                    // looked up again instead of relying on the fetch.
                    views->SetSelectedItemSubItem(kind, QFileInfo::exists(folder + '/' + name) ? "0" : "1");
                    views->RepaintItemLists();
                }
            } else {
                error(750, kCannotDownload);
            }
        }
    } catch (const std::exception&) {
        // The pause, the window and the cursor are seen to below.
    }
    FinalPause();
}

} // namespace

void DownloadItem(TContentKind kind)
{
    const TContentOperation operation;
    IContentViews* views = ContentViews();
    if (!operation.Acquired() || !views || ExplainMissingContentStore())
        return;
    DownloadOneItem(kind, views->SelectedItemCaption(kind),
                    StripSizeSuffix(views->CurrentCategoryCell(kind).trimmed()), true);
}

void DownloadObjectImage()
{
    const TContentOperation operation;
    IContentViews* views = ContentViews();
    if (!operation.Acquired() || !views || ExplainMissingContentStore())
        return;
    // The main window's category is just trimmed, and false leaves out the sub-item update and the
    // resizing on errors.
    DownloadOneItem(TContentKind::Objects, views->MainSelectedObjectCaption(),
                    views->MainObjectCategory().trimmed(), false);
}

} // namespace svc
