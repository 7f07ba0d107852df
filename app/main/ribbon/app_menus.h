#pragma once
// The menus of the ribbon's round buttons and its quick-access buttons: the application menu (its
// commands at the left, a pane at the right with the recent projects or the chosen command's
// choices, Preferences and Exit at the bottom), the Help menu and the View menu.
#include <QFrame>
#include <QHash>
#include <QStringList>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TControlIndex;
class TRibbon;

class TAppMenu : public QFrame {
    Q_OBJECT
public:
    explicit TAppMenu(QWidget* parent = nullptr);

    static constexpr int kItemCount = 11;
    // The command at an index (0 New .. 9 Close, 10 Save As Template, shown below Save As) and the
    // choices of Open, Export, Print and Send.
    QToolButton* Item(int index) const { return FItems.value(index); }
    QToolButton* SubItem(int item, int sub) const;
    QToolButton* ExitButton() const { return FExit; }
    QToolButton* PreferencesButton() const { return FPreferences; }

    // The recent pane: entry i titled i + 1 with the file name of the path (at most ten).
    void SetRecentProjects(const QStringList& paths);
    int RecentCount() const { return FRecent.size(); }
    QToolButton* RecentItem(int index) const { return FRecent.value(index); }

    void Popup(const QPoint& at);

signals:
    void ItemClicked(int item);
    void SubItemClicked(int item, int sub);
    void RecentClicked(int index);

private:
    void ShowPane(int item);

    QList<QToolButton*> FItems;
    QHash<int, QList<QToolButton*>> FSubItems;
    QHash<int, int> FPaneOfItem;
    QList<QToolButton*> FRecent;
    QStackedWidget* FPanes;
    QVBoxLayout* FRecentLayout;
    QToolButton* FExit;
    QToolButton* FPreferences;
};

// Builds the three menus and the quick-access buttons, attaching them to the ribbon.
void BuildAppMenus(TRibbon& ribbon, TControlIndex& index);
// Puts the view commands that no visible bar carries (Rulers, the two tool bars, Histogram) into the
// View menu; their actions come with the classic menus, so this runs after those are built.
void AddViewMenuCommands(TControlIndex& index);
