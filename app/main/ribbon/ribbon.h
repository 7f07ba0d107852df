#pragma once
// The ribbon: a row of page tabs with the round Main menu, Help and View buttons and the
// quick-access buttons at its left; under it the active page, a row of captioned tool-bar groups.
// Its change signal is the page change of the window's tool-bar pager.
#include "app/main/control_table.h"

#include <QFrame>
#include <QWidget>
#include <span>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TControlIndex;

// One captioned group of tool controls; an option button at the caption's right when it has one.
class TRibbonToolBar : public QFrame {
    Q_OBJECT
public:
    TRibbonToolBar(const QString& name, const QString& caption, bool optionButton, QWidget* parent);

    QString Caption() const;
    QWidget* Body() const { return FBody; }
    // Null when the group has none.
    QToolButton* OptionButton() const { return FOption; }

signals:
    void OptionClicked();

private:
    QWidget* FBody;
    QLabel* FCaption;
    QToolButton* FOption = nullptr;
};

// A tool bar of a page: its name, caption, option button, fixed width (0: its own), whether it is
// hidden at start, and its controls.
struct TRibbonBarSpec {
    const char* Name;
    const char* Caption;
    bool OptionButton;
    int Width;
    bool Hidden;
    std::span<const TControlSpec> Controls;
};

class TRibbon : public QWidget {
    Q_OBJECT
public:
    explicit TRibbon(QWidget* parent = nullptr);

    // Appends a page with its tool bars, registering every named control.
    QWidget* AddPage(const QString& name, const QString& caption, std::span<const TRibbonBarSpec> bars,
                     TControlIndex& index);
    int PageCount() const;
    int ActivePage() const;
    // Shows a page; the change signal fires when the page changes.
    void SetActivePage(int index);
    QWidget* Page(int index) const;
    QTabBar* Tabs() const { return FTabs; }

    // The round menu buttons and the quick-access strip, left of the tabs.
    QToolButton* MainMenuButton() const { return FMainButton; }
    QToolButton* HelpMenuButton() const { return FHelpButton; }
    QToolButton* ViewMenuButton() const { return FViewButton; }
    QHBoxLayout* QuickAccess() const { return FQuick; }

    static constexpr int kHome = 0;
    static constexpr int kInsert = 1;
    static constexpr int kColor = 2;
    static constexpr int kEffects = 3;
    static constexpr int kCanvas = 4;

signals:
    void Changed(int index);

private:
    QTabBar* FTabs;
    QStackedWidget* FPages;
    QToolButton* FMainButton;
    QToolButton* FHelpButton;
    QToolButton* FViewButton;
    QHBoxLayout* FQuick;
};
