#pragma once
// The Objects dock's library: the categories of the content folder's object thumbnails, the
// thumbnails of the chosen category, and inserting an object (downloading it first when only its
// thumbnail is on disk) or putting its picture into the selected pictures. It is also what the
// content downloads show their results in while no start page is open.
#include "app/services/content/content_views.h"

#include <QObject>
#include <QStringList>

class IMainContext;
class QListWidget;
class QTableWidget;

class TObjectLibrary : public QObject, public svc::IContentViews {
    Q_OBJECT
public:
    explicit TObjectLibrary(IMainContext& context);
    ~TObjectLibrary() override;

    // The categories into the grid and the Objects menu, then the thumbnails of the current one.
    void LoadObjectCategories();
    // The thumbnails of the grid's current category; returns their sorted file names.
    QStringList LoadObjectThumbnails();
    // The clicked item as a new shape to place.
    void InsertClickedObject();
    // The selected item's picture into every selected picture shape.
    void InsertSelectedObject();

    // The extension of the library's pictures ("png" unless the content says otherwise).
    QString ObjectImageExt = QStringLiteral("png");

    const QStringList& ObjectCategoryList() const { return FCategories; }
    const QStringList& ObjectFileNames() const { return FFileNames; }
    // The grid's current category, trimmed.
    QString CurrentCategory() const;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* Grid() const;
    QListWidget* List() const;

    IMainContext& FContext;
    QStringList FCategories;
    QStringList FFileNames;
};
