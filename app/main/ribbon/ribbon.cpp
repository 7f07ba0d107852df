/*
 * Builds the ribbon widget from tables of bar descriptions and keeps its tabs and its stacked
 * pages in step. AddPage creates one page and one tab for each call, so the same index names both,
 * and pages must be added in the order of the index constants. A tab change, by click or through
 * SetActivePage, first switches the stack and then emits Changed. The menus and the quick-access
 * buttons are left to the owner, which reaches their places through the accessors.
 */
#include "app/main/ribbon/ribbon.h"

#include "app/main/control_index.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Height of a whole bar with its caption strip, so that the bars of a page line up whatever they
// contain.
constexpr int kBodyHeight = 92;

// Set once on the ribbon and inherited by its children. The names after # must match the object
// names given in the code below. The corner radius of 13 is half the 26-pixel button size, which
// makes the menu buttons round.
const char* const kRibbonStyle = R"(
TRibbon { background: #dfe9f5; }
QTabBar::tab { padding: 4px 14px; margin-right: 1px; border: 1px solid transparent; color: #15428b; }
QTabBar::tab:selected { background: #f3f7fc; border: 1px solid #9ebbdd; border-bottom-color: #f3f7fc;
                        border-top-left-radius: 3px; border-top-right-radius: 3px; }
QStackedWidget#RibbonPages { background: #f3f7fc; border: 1px solid #9ebbdd; }
TRibbonToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fafcfe, stop:1 #e4edf8);
                 border: 1px solid #b7cde8; border-radius: 3px; }
QLabel#RibbonCaption { color: #3e6aaa; background: #d3e1f1; }
QToolButton#RoundMenu { border: 1px solid #7f9db9; border-radius: 13px; background: qradialgradient(
    cx:0.5, cy:0.3, radius:0.8, fx:0.5, fy:0.3, stop:0 #ffffff, stop:1 #9dbbe0); color: #15428b;
    font-weight: bold; min-width: 26px; max-width: 26px; min-height: 26px; max-height: 26px; }
QToolButton#RoundMenu::menu-indicator { image: none; width: 0px; }
)";

QToolButton* RoundButton(const QString& name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("RoundMenu"));
    // The object name is shared by the three buttons so that one style rule fits them; the name
    // that tells them apart is kept in this property, and a search by object name will not find
    // it.
    button->setProperty("menuName", name);
    button->setText(text);
    button->setToolTip(hint);
    // The menu opens on the press itself, without a click signal; the menu has to be set by the
    // owner.
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

} // namespace

TRibbonToolBar::TRibbonToolBar(const QString& name, const QString& caption, bool optionButton,
                               QWidget* parent)
    : QFrame(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    FBody = new QWidget(this);
    FBody->setObjectName(name + QStringLiteral("Body"));
    // The stretch gives the body the height that the caption strip leaves.
    layout->addWidget(FBody, 1);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(0, 0, 0, 0);
    foot->setSpacing(0);
    FCaption = new QLabel(caption, this);
    FCaption->setObjectName(QStringLiteral("RibbonCaption"));
    FCaption->setAlignment(Qt::AlignCenter);
    foot->addWidget(FCaption, 1);
    if (optionButton) {
        FOption = new QToolButton(this);
        FOption->setObjectName(name + QStringLiteral("Option"));
        FOption->setText(QStringLiteral("\u2198"));
        FOption->setAutoRaise(true);
        FOption->setFixedSize(16, 16);
        FOption->setToolTip(tr("Options"));
        connect(FOption, &QToolButton::clicked, this, &TRibbonToolBar::OptionClicked);
        foot->addWidget(FOption);
    }
    layout->addLayout(foot);
    setFixedHeight(kBodyHeight);
}

QString TRibbonToolBar::Caption() const
{
    return FCaption->text();
}

TRibbon::TRibbon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdvToolBarPager"));
    // A plain QWidget subclass does not paint its style-sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kRibbonStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    FMainButton =
        RoundButton(QStringLiteral("AdvPreviewMainMenu"), QStringLiteral("F"), tr("Main menu"), this);
    FHelpButton =
        RoundButton(QStringLiteral("AdvPreviewHelpMenu"), QStringLiteral("?"), tr("Find Help"), this);
    FViewButton = RoundButton(QStringLiteral("AdvPreviewViewMenu"), QStringLiteral("V"), tr("View"), this);
    top->addWidget(FMainButton);
    top->addWidget(FHelpButton);
    top->addWidget(FViewButton);
    FQuick = new QHBoxLayout;
    FQuick->setSpacing(1);
    top->addSpacing(6);
    top->addLayout(FQuick);
    top->addSpacing(10);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("RibbonTabs"));
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    top->addWidget(FTabs, 0, Qt::AlignBottom);
    top->addStretch(1);
    layout->addLayout(top);

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("RibbonPages"));
    layout->addWidget(FPages);
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        // The tab bar reports -1 when it has no current tab, and there is no page to show then.
        if (index < 0)
            return;
        // The stack switches before the signal, so a receiver of Changed already finds the new
        // page current.
        FPages->setCurrentIndex(index);
        emit Changed(index);
    });
}

QWidget* TRibbon::AddPage(const QString& name, const QString& caption, std::span<const TRibbonBarSpec> bars,
                          TControlIndex& index)
{
    auto* page = new QWidget(FPages);
    page->setObjectName(name);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    for (const TRibbonBarSpec& spec : bars) {
        auto* bar = new TRibbonToolBar(QString::fromLatin1(spec.Name), QString::fromUtf8(spec.Caption),
                                       spec.OptionButton, page);
        index.Add(bar);
        QGridLayout* grid = BuildControls(bar->Body(), spec.Controls, index);
        grid->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (spec.Width > 0)
            bar->setFixedWidth(spec.Width);
        // An explicit hide lasts when the page itself is shown later, so the bar stays away until
        // someone shows it.
        if (spec.Hidden)
            bar->hide();
        row->addWidget(bar);
    }
    row->addStretch(1);
    // The stack makes its first page current by itself, which matches the first tab added below.
    FPages->addWidget(page);
    // The tab last: adding the first tab switches to it.
    const QSignalBlocker block(FTabs);
    // With the signals blocked, the first tab becomes current without a Changed signal, so
    // building the ribbon does not look like a page change.
    FTabs->addTab(caption);
    return page;
}

int TRibbon::PageCount() const
{
    return FTabs->count();
}

int TRibbon::ActivePage() const
{
    return FTabs->currentIndex();
}

// An index outside the tabs is ignored, and choosing the page that is already active emits
// nothing.
void TRibbon::SetActivePage(int index)
{
    if (index >= 0 && index < FTabs->count())
        FTabs->setCurrentIndex(index);
}

QWidget* TRibbon::Page(int index) const
{
    return FPages->widget(index);
}
