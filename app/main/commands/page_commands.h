#pragma once
// The pages of the project and their thumbnails: add, insert, rename, delete, switch and reorder
// pages from the menus, the ribbon and the thumbnail list; shapes dropped on a thumbnail go to its page.
#include <QObject>
#include <QPoint>
#include <vector>

class IMainContext;
class QListView;
class QMimeData;
class TDocumentEvents;

namespace cmd {

class TPageCommands : public QObject {
    Q_OBJECT
public:
    TPageCommands(IMainContext& context, TDocumentEvents& events);

    void Bind();

    void AddPageAtEnd(bool showPanels = true);
    void InsertPage();
    void RenamePage();
    // With the guard: never the last page.
    void DeletePages();
    // Without it (the ribbon's Delete).
    void DeleteSelectedPages();
    void PreviousPage();
    void NextPage();
    void CanvasSettings();

    // The thumbnails selected, in list order.
    std::vector<int> SelectedThumbnails() const;
    // The current page's thumbnail alone selected.
    void SelectCurrentThumbnail();
    // A thumbnail of page `source` or the shapes of a canvas drag dropped at point of the list's
    // viewport; ctrl copies. Returns whether anything was dropped.
    bool Drop(const QMimeData& data, QPoint point, bool ctrl);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListView& List() const;
    // The thumbnail under point, else the nearest one; -1 without items.
    int TargetAt(QPoint point) const;
    void PageSelected(int index);
    void Refreshed();
    void ShowConceptPanel();

    IMainContext& FContext;
    TDocumentEvents& FEvents;
};

} // namespace cmd
