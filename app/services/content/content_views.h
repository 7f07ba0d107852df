#pragma once
// What the content downloads show their results in: the start page's category grids and item lists
// and the main window's object library. The start page and main window implement it (tests use a
// double); the downloads reach it through the registered instance.
#include "app/services/content/content_listing.h"

#include <QString>

class QWidget;

namespace svc {

class IContentViews {
public:
    virtual ~IContentViews() = default;

    // The window the download windows are centred on.
    virtual QWidget* Owner() = 0;

    // The kind's category grid: row 0 is its heading, categories follow.
    virtual int CategoryRowCount(TContentKind kind) = 0;
    virtual QString CategoryRowText(TContentKind kind, int row) = 0;
    // Sets a row's text; withImage puts the grid's image 2 before it, top aligned, otherwise the row keeps
    // the picture it has.
    virtual void SetCategoryRow(TContentKind kind, int row, const QString& text, bool withImage) = 0;
    // Appends an empty row and returns its index.
    virtual int AppendCategoryRow(TContentKind kind) = 0;
    virtual QString CurrentCategoryCell(TContentKind kind) = 0;
    virtual void SortCategories(TContentKind kind) = 0;
    virtual void SelectCategoryRow(TContentKind kind, int row) = 0;
    virtual void ReloadThumbnails(TContentKind kind) = 0;
    // The tool bar pager's page: 0 templates, 1 objects.
    virtual void ShowToolBarPage(int page) = 0;

    // The item selected in the kind's list view.
    virtual QString SelectedItemCaption(TContentKind kind) = 0;
    virtual void SetSelectedItemSubItem(TContentKind kind, const QString& value) = 0;
    virtual void RepaintItemLists() = 0;

    // The main window's object library: its current category cell and selected object.
    virtual QString MainObjectCategory() = 0;
    virtual QString MainSelectedObjectCaption() = 0;
};

IContentViews* ContentViews();
// Registers the views; null unregisters them.
void SetContentViews(IContentViews* views);

} // namespace svc
