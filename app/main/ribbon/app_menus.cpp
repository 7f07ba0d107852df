/*
 * Builds the application menu, the Help and View menus and the quick-access buttons of the ribbon.
 * TAppMenu's constructor turns the static item table into a left column of buttons and gives each
 * item that has choices a pane in the stacked widget at the right. A click on such an item only
 * switches the pane; a click on another command, a choice or a recent project hides the menu and
 * then sends its index by signal. Pane 0 holds the recent projects, and each Popup returns to it.
 * BuildAppMenus must run before AddViewMenuCommands, which finds the View menu through the control
 * index.
 */
#include "app/main/ribbon/app_menus.h"

#include "app/main/control_index.h"
#include "app/main/ribbon/ribbon.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>

namespace {

// Both texts are read as UTF-8. Leading spaces in a note are drawn as they stand, and each line
// break in it starts a new line on the button.
struct TSubItem {
    const char* Title;
    const char* Note;
};

// An item without Subs sends its own click. PaneCaption is read only for an item with Subs, so it
// may be null for the others.
struct TAppItem {
    const char* Caption;
    bool SeparatorAfter;
    const char* PaneCaption;
    std::span<const TSubItem> Subs;
};

const TSubItem kOpen[] = {
    {"Open with...", "   Browse your computer to find and open your saved project\n   files and templates"},
    {"Open Template...", "   Start a new design from a template of the\n   library or one you saved"},
};
const TSubItem kExport[] = {
    {"  For Print Use...",
     "   Select an image format and adjust its\n   quality to get the best print results. "},
    {"  For Online Use...", "   Export a small picture for web pages,\n   mails and online profiles."},
    {"  Export a Greyscale Logo ", "   Export the logo in shades of grey\n   for one-colour printing."},
};
const TSubItem kPrint[] = {
    {"  Print...", "   Choose a printer, the number of copies\n   and the canvases to print."},
    {"  PDF...", "   Save the canvas as a PDF on your desktop\n   and open it."},
    {"  Document...", "   Place the canvas in a new word-processor\n   document."},
};
const TSubItem kSend[] = {
    {"  Mail", "   Send the canvas as a picture attached\n   to a new mail."},
    {"  Document", "   Place the canvas in a new word-processor\n   document."},
};

// The position in this table is the number used by the signals, the object names and the lookups,
// so a new item belongs at the end, and kItemCount and kItemOrder must grow with it.
const TAppItem kItems[TAppMenu::kItemCount] = {
    {"&New", false, nullptr, {}},
    {"&Open", false, "Open", kOpen},
    {"&Save", false, nullptr, {}},
    {"Save &As", false, nullptr, {}},
    {"&Revert", true, nullptr, {}},
    {"Import Image...", false, nullptr, {}},
    {"Export...", false, "Export the logo for use in print or online project", kExport},
    {"Print...", false, "Preview and print your logo or graphic", kPrint},
    {"Send", false, "Send a copy of your logo or graphic to others", kSend},
    {"Close", false, nullptr, {}},
    {"Save As &Template", false, nullptr, {}},
};
// The order in which the items stand: Save As Template below Save As.
constexpr int kItemOrder[TAppMenu::kItemCount] = {0, 1, 2, 3, 10, 4, 5, 6, 7, 8, 9};

constexpr int kMaxRecent = 10;

QLabel* PaneCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #15428b; border-bottom: 1px solid #9ebbdd;"
                                        " padding: 4px;"));
    return label;
}

// A choice of a pane: its title in bold and its note lines below, left aligned (a tool button
// centres every line of a text of several lines).
class TPaneButton : public QToolButton {
public:
    explicit TPaneButton(QWidget* parent, bool boldTitle = true) : QToolButton(parent), FBoldTitle(boldTitle)
    {
    }

    // The first line is measured in the weight it is drawn in, the others in the plain font. With
    // a font height of 16, a title and two note lines need 3 * 16 + 2 * 5 = 58 pixels.
    QSize sizeHint() const override
    {
        const QStringList lines = text().split('\n');
        QFont bold = font();
        bold.setBold(FBoldTitle);
        int width = QFontMetrics(bold).horizontalAdvance(lines.value(0));
        for (const QString& line : lines.mid(1))
            width = std::max(width, fontMetrics().horizontalAdvance(line));
        return {width + 2 * kPadding, int(lines.size()) * fontMetrics().height() + 2 * kPadding};
    }

protected:
    // Paints the whole button without calling the base class, so an icon set on it would not show.
    // The padding and line height must stay the same as in sizeHint, or the last line is cut off.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (underMouse() || isDown()) {
            painter.setPen(QColor(0xc2, 0x9b, 0x2a));
            painter.setBrush(isDown() ? QColor(0xff, 0xd6, 0x6b) : QColor(0xff, 0xe8, 0xa6));
            // Half a pixel is taken off each side so that the outline, one pixel wide, stays
            // inside the widget.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
        const QStringList lines = text().split('\n');
        const int lineHeight = fontMetrics().height();
        QRect line(kPadding, kPadding, width() - 2 * kPadding, lineHeight);
        for (int i = 0; i < lines.size(); ++i) {
            QFont face = font();
            face.setBold(i == 0 && FBoldTitle);
            painter.setFont(face);
            // With FBoldTitle off, as in the menu's left column, the first line looks like any
            // other.
            painter.setPen(i == 0 && FBoldTitle ? QColor(0x15, 0x42, 0x8b)
                                                : palette().color(QPalette::WindowText));
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
            line.translate(0, lineHeight);
        }
    }

private:
    static constexpr int kPadding = 5;
    bool FBoldTitle;
};

QToolButton* PaneButton(const QString& title, const QString& note, QWidget* parent)
{
    auto* button = new TPaneButton(parent);
    // Without this test an empty note would still add a blank second line and its height.
    button->setText(note.isEmpty() ? title : title + '\n' + note);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // The button is repainted as the mouse enters and leaves, which keeps the highlight of
    // paintEvent in step with it.
    button->setAttribute(Qt::WA_Hover);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return button;
}

} // namespace

// As a popup window the frame closes when the user clicks outside it; the parent still owns it.
TAppMenu::TAppMenu(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("AdvPreviewMainMenu"));
    setFrameShape(QFrame::Box);
    // The class selector keeps this background and border off the child widgets.
    setStyleSheet(QStringLiteral("TAppMenu { background: #f3f7fc; border: 1px solid #7f9db9; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    FPanes = new QStackedWidget(this);
    FPanes->setMinimumWidth(320);

    // Pane 0: the recent projects.
    auto* recent = new QWidget(FPanes);
    FRecentLayout = new QVBoxLayout(recent);
    FRecentLayout->setContentsMargins(2, 0, 2, 0);
    FRecentLayout->setSpacing(5);
    FRecentLayout->addWidget(PaneCaption(QStringLiteral("   Recent Projects"), recent));
    // The stretch holds the entries at the top; SetRecentProjects inserts them before it.
    FRecentLayout->addStretch(1);
    // This has to be the first pane added, since Popup, ShowPane and SetRecentProjects all count
    // on it having index 0.
    FPanes->addWidget(recent);

    // Sized beforehand because kItemOrder fills place 10 before place 4.
    FItems.resize(kItemCount);
    for (const int i : kItemOrder) {
        const TAppItem& spec = kItems[i];
        auto* item = new TPaneButton(this, false);
        item->setObjectName(QStringLiteral("AdvPreviewMainMenuItem%1").arg(i));
        // TPaneButton draws its text without mnemonic handling, so an ampersand would be visible:
        // "&Open" has to become "Open".
        item->setText(QString::fromUtf8(spec.Caption).remove('&'));
        item->setToolButtonStyle(Qt::ToolButtonTextOnly);
        item->setAutoRaise(true);
        item->setAttribute(Qt::WA_Hover);
        item->setMinimumWidth(150);
        left->addWidget(item);
        FItems[i] = item;
        if (spec.SeparatorAfter) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            left->addWidget(line);
        }
        if (!spec.Subs.empty()) {
            auto* pane = new QWidget(FPanes);
            auto* layout = new QVBoxLayout(pane);
            layout->setContentsMargins(2, 0, 2, 0);
            layout->addWidget(PaneCaption(QString::fromUtf8(spec.PaneCaption), pane));
            for (int k = 0; k < int(spec.Subs.size()); ++k) {
                QToolButton* sub = PaneButton(QString::fromUtf8(spec.Subs[k].Title),
                                              QString::fromUtf8(spec.Subs[k].Note), pane);
                sub->setObjectName(QStringLiteral("AdvPreviewMainMenuItem%1Sub%2").arg(i).arg(k));
                layout->addWidget(sub);
                FSubItems[i] << sub;
                connect(sub, &QToolButton::clicked, this, [this, i, k] {
                    // Hidden before the signal, so the popup is out of the way of whatever the
                    // receiver opens.
                    hide();
                    emit SubItemClicked(i, k);
                });
            }
            layout->addStretch(1);
            // Panes are numbered in the order they are added, not by item: Open gets 1, Export 2,
            // Print 3 and Send 4.
            FPaneOfItem[i] = FPanes->addWidget(pane);
        }
        connect(item, &QToolButton::clicked, this, [this, i] {
            // The map is read at the time of the click. For an item with a pane the menu stays
            // open and no ItemClicked is sent.
            if (FPaneOfItem.contains(i)) {
                ShowPane(i);
                return;
            }
            hide();
            emit ItemClicked(i);
        });
    }
    left->addStretch(1);
    columns->addLayout(left);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    columns->addWidget(divider);
    columns->addWidget(FPanes, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    FPreferences = new QToolButton(this);
    FPreferences->setObjectName(QStringLiteral("AdvPreviewMainMenuPreferences"));
    FPreferences->setText(tr("Preferences"));
    FExit = new QToolButton(this);
    FExit->setObjectName(QStringLiteral("AdvPreviewMainMenuExit"));
    FExit->setText(tr("Exit"));
    bottom->addWidget(FPreferences);
    bottom->addWidget(FExit);
    outer->addLayout(bottom);
    // These two buttons only close the menu here and send none of its signals; PreferencesButton()
    // and ExitButton() hand them out for further connections.
    connect(FPreferences, &QToolButton::clicked, this, &QWidget::hide);
    connect(FExit, &QToolButton::clicked, this, &QWidget::hide);
}

// Returns null for an item without choices or a choice out of range, since both value() calls fall
// back to an empty value.
QToolButton* TAppMenu::SubItem(int item, int sub) const
{
    return FSubItems.value(item).value(sub);
}

void TAppMenu::ShowPane(int item)
{
    // An item without a pane falls back to index 0, the recent projects.
    FPanes->setCurrentIndex(FPaneOfItem.value(item, 0));
}

void TAppMenu::SetRecentProjects(const QStringList& paths)
{
    // An empty list changes nothing: the entries already shown stay.
    if (paths.isEmpty())
        return;
    // Deleting a button also takes it out of the layout, so the places after the caption are free
    // again before new entries go in.
    qDeleteAll(FRecent);
    FRecent.clear();
    QWidget* pane = FPanes->widget(0);
    // Of twelve paths only the first ten get an entry.
    const int count = std::min(kMaxRecent, int(paths.size()));
    for (int i = 0; i < count; ++i) {
        QToolButton* entry = PaneButton(QString::number(i + 1), QFileInfo(paths[i]).fileName(), pane);
        entry->setObjectName(QStringLiteral("AdvPreviewMainMenuRecent%1").arg(i));
        entry->setToolTip(paths[i]);
        // Place 0 is the caption. With three paths the entries take places 1 to 3 and the stretch
        // moves to place 4.
        FRecentLayout->insertWidget(1 + i, entry);
        FRecent << entry;
        // The signal carries the zero-based place in the given paths, so the entry titled 1 sends
        // 0, and the receiver needs the same list to find the project.
        connect(entry, &QToolButton::clicked, this, [this, i] {
            hide();
            emit RecentClicked(i);
        });
    }
}

void TAppMenu::Popup(const QPoint& at)
{
    FPanes->setCurrentIndex(0);
    // The size is worked out anew at each opening, because the recent entries may have changed
    // since the last one.
    adjustSize();
    move(at);
    show();
}

// Every object made here has its name before it is added to the index, which AddViewMenuCommands
// later searches by name.
void BuildAppMenus(TRibbon& ribbon, TControlIndex& index)
{
    auto* appMenu = new TAppMenu(&ribbon);
    index.Add(appMenu);
    QToolButton* main = ribbon.MainMenuButton();
    // Popup moves a top-level window and so needs screen coordinates; the point is the button's
    // lower left corner.
    QObject::connect(main, &QToolButton::clicked, appMenu,
                     [appMenu, main] { appMenu->Popup(main->mapToGlobal(QPoint(0, main->height()))); });

    auto* help = new QMenu(&ribbon);
    help->setObjectName(QStringLiteral("AdvPreviewHelpMenu"));
    index.Add(help);
    // The actions are named by their place, from 0 for the first to 8 for the last, so an entry
    // put in the middle renames all those after it.
    const char* const helpItems[] = {"Help Topics ",
                                     "Online Tutorials",
                                     "Corvane Website",
                                     "Logo Design Website",
                                     "Check for Product Update       ",
                                     "Tips",
                                     "Trademark Logo",
                                     "Migrate Previous Content...",
                                     "About Frescola"};
    int k = 0;
    for (const char* text : helpItems) {
        QAction* action = help->addAction(QString::fromUtf8(text));
        action->setObjectName(QStringLiteral("AdvPreviewHelpMenuItem%1").arg(k++));
        index.Add(action);
    }
    ribbon.HelpMenuButton()->setMenu(help);

    auto* view = new QMenu(&ribbon);
    view->setObjectName(QStringLiteral("AdvPreviewViewMenu"));
    index.Add(view);
    // The doubled ampersand shows as a single one; a lone one would be taken as a shortcut mark.
    const char* const viewItems[] = {"Object",    "Taglines", "Concept && Info",
                                     "Alignment", "Layers",   "Advanced Tools"};
    // The counter stands at 9 after the Help entries and must start again for the names of this
    // menu.
    k = 0;
    for (const char* text : viewItems) {
        QAction* action = view->addAction(QString::fromUtf8(text));
        action->setObjectName(QStringLiteral("AdvPreviewViewMenuItem%1").arg(k++));
        index.Add(action);
    }
    ribbon.ViewMenuButton()->setMenu(view);

    const std::pair<const char*, const char*> quick[] = {
        {"AdvShapeButton4", "Save Logo"},
        {"AdvShapeButton5", "Print Logo"},
        {"AdvShapeButton6", "Export Logo for Easy Use"},
        {"AdvShapeButton7", "Fit Page Width"},
    };
    // Matched with the buttons above by place, so both arrays must have the same length and order.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogContentsView,
                                            QStyle::SP_DialogOpenButton, QStyle::SP_TitleBarMaxButton};
    k = 0;
    for (const auto& [name, hint] : quick) {
        auto* button = new QToolButton(&ribbon);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromLatin1(hint));
        button->setIcon(ribbon.style()->standardIcon(icons[k++]));
        button->setAutoRaise(true);
        button->setFixedSize(22, 22);
        ribbon.QuickAccess()->addWidget(button);
        index.Add(button);
    }
}

// The lookups are used at once without a test, so the View menu and the three named commands must
// already be in the index. A second call would add a second separator.
void AddViewMenuCommands(TControlIndex& index)
{
    auto* view = index.Get<QMenu>(QStringLiteral("AdvPreviewViewMenu"));
    view->addSeparator();
    // The menu shows the same action object, not a copy, so its text, enabled state and check mark
    // stay in step wherever else it appears.
    view->addAction(index.Get<QAction>(QStringLiteral("mnuRuler")));
    view->addMenu(index.Get<QMenu>(QStringLiteral("mnuToolbars")));
    view->addAction(index.Get<QAction>(QStringLiteral("mnuHistogram")));
}
