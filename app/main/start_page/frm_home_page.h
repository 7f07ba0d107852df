#pragma once
// The start page every run begins with: a blank canvas, a project from disk or from the recent list,
// a template or an object of the content library, or content to download. Each choice closes the
// page and continues in the main window through the host's calls.
#include "app/services/content/content_views.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class IMainContext;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;
class QTabWidget;

// What the start page calls in the main window.
struct THomePageHost {
    // Asked before the design is replaced; false stops the choice (Cancel, or a save that did not
    // happen).
    std::function<bool()> SaveChanges;
    std::function<void()> ResetDocument;
    std::function<void(const QString& fileName, bool asTemplate)> OpenProject;
    // The template of a thumbnail (entry, a file name of the category's template folder).
    std::function<void(const QString& categoryFolder, const QString& entry)> LoadTemplate;
    std::function<void()> LoadObjectCategories;
    std::function<void()> InitialiseAlignment;
    std::function<void()> ShowMainWindow;
    // The whole page in view, both zoom commands usable and the zoom boxes showing the zoom.
    std::function<void()> ZoomToPage;
    // The main window's object library, for the downloads it starts.
    svc::IContentViews* MainLibrary = nullptr;
};

class TfrmHomePage : public QDialog, public svc::IContentViews {
    Q_OBJECT
public:
    TfrmHomePage(IMainContext& context, THomePageHost host, QWidget* parent = nullptr);
    ~TfrmHomePage() override;

    // The choices, as their controls run them.
    void OpenProjectFile();
    void OpenRecentProject(int row);
    void BlankCanvas();
    void OpenTemplate();
    void InsertObject();
    void CancelPage();
    void ShowTemplatesView();
    void ShowObjectsView();
    void ShowMyProjects();
    void ShowResources();

    void LoadTemplateCategories();
    void LoadObjectCategories();
    void LoadTemplateThumbnails();
    void LoadObjectThumbnails();
    void LoadRecentProjects();

    const QStringList& RecentFiles() const { return FRecentFiles; }
    const QStringList& TemplateFiles() const { return FTemplateFiles; }
    const QStringList& ObjectFiles() const { return FObjectFiles; }

    // When a recent project was last changed, in the system's short date and time format: the file's
    // own time; a file that is gone shows the date its entry keeps.
    static QString LastModifiedText(const QString& path, const QString& storedDate);
    // The rich text of a recent project's cell.
    static QString RecentProjectHtml(const QString& fileName, const QString& lastModified);

    // ---- svc::IContentViews ----
    QWidget* Owner() override;
    int CategoryRowCount(svc::TContentKind kind) override;
    QString CategoryRowText(svc::TContentKind kind, int row) override;
    void SetCategoryRow(svc::TContentKind kind, int row, const QString& text, bool withImage) override;
    int AppendCategoryRow(svc::TContentKind kind) override;
    QString CurrentCategoryCell(svc::TContentKind kind) override;
    void SortCategories(svc::TContentKind kind) override;
    void SelectCategoryRow(svc::TContentKind kind, int row) override;
    void ReloadThumbnails(svc::TContentKind kind) override;
    void ShowToolBarPage(int page) override;
    QString SelectedItemCaption(svc::TContentKind kind) override;
    void SetSelectedItemSubItem(svc::TContentKind kind, const QString& value) override;
    void RepaintItemLists() override;
    QString MainObjectCategory() override;
    QString MainSelectedObjectCaption() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPage();
    void FirstActivation();
    void SetView(int bigButton, const QString& description);
    // The tool bar pager's page alone.
    void SetPagerPage(int page);
    QTableWidget* Grid(svc::TContentKind kind) const;
    QListWidget* ItemList(svc::TContentKind kind) const;
    // The current category of a grid: trimmed and without its size caption.
    QString Category(svc::TContentKind kind) const;
    // Closes the page and makes the main window's document a blank canvas (the host's reset with
    // the start page's defaults).
    void ResetToBlankCanvas();
    // The question, the blank canvas, the page closed and the window shown; false when the
    // question stopped it.
    bool StartBlankCanvas();

    IMainContext& FContext;
    THomePageHost FHost;
    svc::IContentViews* FPreviousViews;
    QStringList FRecentFiles;
    QStringList FTemplateFiles;
    QStringList FObjectFiles;
    bool FFirstActivation = false;
};
