/*
 * Turns the tables of menu_tables.h into Qt menus, tool bars and actions, and files them by object
 * name in the control index. BuildMenus takes the tables in a fixed order and hands them to Fill,
 * which walks the entries and calls itself for a sub-menu met for the first time. An entry whose
 * name is already in the index gets the existing object, so the first table to use a name decides
 * its text, kind and shortcut. The enable links come last, because they look up actions from
 * several tables.
 */
#include "app/main/menus/classic_menus.h"

#include "app/main/control_index.h"
#include "app/main/control_table.h"
#include "app/main/menus/menu_tables.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The action of an entry: the one built before under that name, or a new one.
QAction* ActionFor(const TMenuEntry& entry, QMainWindow* window, TControlIndex& index)
{
    // A reused action keeps what its first entry gave it: mnuLock is built from the Edit table
    // with Ctrl+L, so the pop-up's entry without keys yields the same action, shortcut included.
    const QString name = QString::fromLatin1(entry.Name);
    if (index.Contains(name))
        return index.Get<QAction>(name);
    auto* action = new QAction(QString::fromUtf8(entry.Text), window);
    action->setObjectName(name);
    action->setCheckable(entry.Kind == TMenuKind::Toggle);
    if (entry.Keys) {
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.Keys)));
        // Shown in the menus; the window's key handling decides which keys act.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    action->setVisible(!entry.Hidden);
    index.Add(action);
    return action;
}

QMenu* MenuFor(const QString& name, const QString& text, QMainWindow* window, TControlIndex& index,
               bool& made)
{
    // made tells the caller whether the menu is new and still empty; mnuAlign, built under Edit,
    // comes back with made false when the object pop-up asks for it.
    made = false;
    if (index.Contains(name))
        return index.Get<QMenu>(name);
    auto* menu = new QMenu(text, window);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name + QStringLiteral("Item"));
    index.Add(menu);
    made = true;
    return menu;
}

void Fill(QWidget* target, std::span<const TMenuEntry> entries, QMainWindow* window, TControlIndex& index)
{
    // At most one of the casts is non-null, and the branches below go by which one is set; a
    // sub-menu on a tool bar would be built but not shown there.
    auto* menu = qobject_cast<QMenu*>(target);
    auto* bar = qobject_cast<QToolBar*>(target);
    for (const TMenuEntry& entry : entries) {
        switch (entry.Kind) {
        case TMenuKind::Separator:
            if (menu)
                menu->addSeparator();
            else if (bar)
                bar->addSeparator();
            break;
        case TMenuKind::SubMenu: {
            bool made = false;
            QMenu* sub =
                MenuFor(QString::fromLatin1(entry.Name), QString::fromUtf8(entry.Text), window, index, made);
            if (made)
                Fill(sub, entry.Sub, window, index);
            if (menu)
                menu->addMenu(sub);
            break;
        }
        case TMenuKind::Item:
        case TMenuKind::Toggle:
            target->addAction(ActionFor(entry, window, index));
            break;
        }
    }
}

void LinkEnableGroups(TControlIndex& index)
{
    // enabledChanged fires on a real change only, so the two-way links come to rest: disabling
    // mnuCut disables tbtnCut, whose signal sets mnuCut to the state it already has.
    for (std::span<const char* const> group : EnableGroups()) {
        QList<QAction*> actions;
        for (const char* name : group)
            actions << index.Get<QAction>(QString::fromLatin1(name));
        for (QAction* from : actions)
            for (QAction* to : actions)
                if (from != to)
                    QObject::connect(from, &QAction::enabledChanged, to, &QAction::setEnabled);
    }
}

} // namespace

void BuildMenus(QMainWindow* window, TControlIndex& index)
{
    for (const TMenuTable& table : ClassicMenus()) {
        bool made = false;
        QMenu* menu =
            MenuFor(QString::fromLatin1(table.Name), QString::fromUtf8(table.Text), window, index, made);
        // Fill runs here whatever made says, so the table names must differ from each other.
        Fill(menu, table.Entries, window, index);
    }
    bool firstBar = true;
    for (const TMenuTable& table : ClassicToolBars()) {
        auto* bar = new QToolBar(QString::fromUtf8(table.Text), window);
        bar->setObjectName(QString::fromLatin1(table.Name));
        index.Add(bar);
        Fill(bar, table.Entries, window, index);
        // Each bar on a row of its own: side by side the second would show hardly a button.
        if (!firstBar)
            window->addToolBarBreak(Qt::TopToolBarArea);
        firstBar = false;
        window->addToolBar(Qt::TopToolBarArea, bar);
        bar->hide();
    }
    // The bar's zoom box.
    auto* zoom = NewNumberComboBox(window);
    zoom->setObjectName(QStringLiteral("cmbZoom"));
    zoom->setToolTip(QObject::tr("Zoom Percentage"));
    index.Get<QToolBar>(QStringLiteral("FormatText"))->addWidget(zoom);
    index.Add(zoom);
    for (const TMenuTable& table : PopupMenus()) {
        bool made = false;
        QMenu* menu = MenuFor(QString::fromLatin1(table.Name), QString(), window, index, made);
        Fill(menu, table.Entries, window, index);
    }
    for (const TRibbonMenu& ribbon : RibbonMenus()) {
        bool made = false;
        QMenu* menu = MenuFor(QString::fromLatin1(ribbon.Menu.Name), QString::fromUtf8(ribbon.Menu.Text),
                              window, index, made);
        Fill(menu, ribbon.Menu.Entries, window, index);
        // The button must be in the index before BuildMenus is called. setMenu takes no ownership;
        // the window is the menu's parent.
        index.Get<QToolButton>(QString::fromLatin1(ribbon.Button))->setMenu(menu);
    }
    LinkEnableGroups(index);
}
