// Every control a user can reach on the ribbon, in the dock panels and in the pop-up menus runs
// something: it is bound to its command, or it is one of the few that have no action.
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/app_menus.h"
#include "app/main/ribbon/ribbon.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/rotation_dial.h"
#include "app/widgets/track_bar.h"
#include "app/widgets/value_box.h"
#include "tests/app/main/support/main_test_support.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStringListModel>
#include <QTableWidget>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

namespace {

using maintest::MainWindowTest;

// The number of connections of a signal: QObject keeps the count to itself.
struct TPeek : QObject {
    // The protected QObject::receivers() may be named only through a derived class, and the member
    // pointer taken here has QObject's own type. It can therefore be called on an object that is
    // not a TPeek, and TPeek itself need not be instantiated.
    static int Receivers(const QObject* object, const char* signal)
    {
        // SIGNAL() puts one code character before the signature. It is skipped for the lookup in
        // the meta object, which wants the bare normalized form: "cellClicked(int, int)" becomes
        // "cellClicked(int,int)".
        const QByteArray normalized = QMetaObject::normalizedSignature(signal + 1);
        // A signal the object's class does not have counts as zero. That lets UserSignals() name
        // signals that only some subclasses declare.
        if (object->metaObject()->indexOfSignal(normalized.constData()) < 0)
            return 0;
        // receivers() expects the code character again, so it is put back in front of the
        // normalized text.
        return (object->*(&TPeek::receivers))(QByteArray(signal, 1).append(normalized).constData());
    }
};

// The signals through which a control reports what the user did, by class.
QList<const char*> UserSignals(const QObject* object)
{
    // The tests below are independent ifs, not a chain, so an object that matches several classes
    // collects the signals of each of them. An object that matches none gets an empty list and
    // counts no connections.
    QList<const char*> names;
    if (qobject_cast<const QAction*>(object))
        names << SIGNAL(triggered(bool)) << SIGNAL(toggled(bool));
    if (qobject_cast<const QAbstractButton*>(object))
        names << SIGNAL(clicked(bool)) << SIGNAL(toggled(bool)) << SIGNAL(pressed()) << SIGNAL(released());
    if (qobject_cast<const TColorPickerButton*>(object))
        names << SIGNAL(OnChange());
    // currentFontChanged exists only in QFontComboBox; for a plain combo box Receivers() finds no
    // such signal and adds nothing.
    if (qobject_cast<const QComboBox*>(object))
        names << SIGNAL(activated(int)) << SIGNAL(textActivated(QString)) << SIGNAL(currentIndexChanged(int))
              << SIGNAL(currentTextChanged(QString)) << SIGNAL(editTextChanged(QString))
              << SIGNAL(currentFontChanged(QFont));
    if (qobject_cast<const QSpinBox*>(object))
        names << SIGNAL(valueChanged(int)) << SIGNAL(textChanged(QString)) << SIGNAL(editingFinished());
    if (qobject_cast<const QLineEdit*>(object))
        names << SIGNAL(textEdited(QString)) << SIGNAL(textChanged(QString)) << SIGNAL(returnPressed())
              << SIGNAL(editingFinished()) << SIGNAL(Commit());
    if (qobject_cast<const QAbstractSlider*>(object))
        names << SIGNAL(valueChanged(int)) << SIGNAL(sliderMoved(int)) << SIGNAL(sliderReleased())
              << SIGNAL(Change());
    // One list serves views, list widgets and table widgets. A QListView has only the four signals
    // with a model index, while the item, row and cell signals count only where the widget class
    // declares them.
    if (qobject_cast<const QAbstractItemView*>(object))
        names << SIGNAL(clicked(QModelIndex)) << SIGNAL(pressed(QModelIndex))
              << SIGNAL(doubleClicked(QModelIndex)) << SIGNAL(activated(QModelIndex))
              << SIGNAL(itemClicked(QListWidgetItem*)) << SIGNAL(itemDoubleClicked(QListWidgetItem*))
              << SIGNAL(itemActivated(QListWidgetItem*)) << SIGNAL(currentRowChanged(int))
              << SIGNAL(itemSelectionChanged()) << SIGNAL(itemChanged(QListWidgetItem*))
              << SIGNAL(cellClicked(int, int)) << SIGNAL(cellDoubleClicked(int, int))
              << SIGNAL(cellChanged(int, int)) << SIGNAL(currentCellChanged(int, int, int, int))
              << SIGNAL(itemClicked(QTableWidgetItem*));
    return names;
}

// Counts connections through all the user signals of a control, including those a caller may have
// made to its inner parts. The number still contains what the control connects to itself, so it
// means something only after the count of a FreshTwin() is taken away.
int UserConnections(const QObject* object)
{
    int count = 0;
    for (const char* signal : UserSignals(object))
        count += TPeek::Receivers(object, signal);
    // Code may listen to the line edit inside an editable combo box instead of the box. The
    // recursion ends there, since a line edit is neither a combo box nor a view.
    if (auto* combo = qobject_cast<const QComboBox*>(object); combo && combo->lineEdit())
        count += UserConnections(combo->lineEdit());
    // Choices in a view are often taken from its selection model, which exists only once the view
    // has a model.
    if (auto* view = qobject_cast<const QAbstractItemView*>(object); view && view->selectionModel())
        for (const char* signal : {SIGNAL(selectionChanged(QItemSelection, QItemSelection)),
                                   SIGNAL(currentChanged(QModelIndex, QModelIndex)),
                                   SIGNAL(currentRowChanged(QModelIndex, QModelIndex))})
            count += TPeek::Receivers(view->selectionModel(), signal);
    return count;
}

// A control of the same class as it comes from Qt or our widgets, before anything binds it: the
// connections it makes to itself are no binding.
std::unique_ptr<QObject> FreshTwin(const QObject* object)
{
    using Make = std::function<std::unique_ptr<QObject>()>;
    // Looked up by exact class name, not by inheritance, so a new control class needs an entry of
    // its own here. The map is built once, but each lookup that succeeds makes a new object.
    static const std::map<QString, Make> makers = {
        {"QAction", [] { return std::make_unique<QAction>(); }},
        {"QToolButton", [] { return std::make_unique<QToolButton>(); }},
        {"QCheckBox", [] { return std::make_unique<QCheckBox>(); }},
        {"QRadioButton", [] { return std::make_unique<QRadioButton>(); }},
        {"TColorPickerButton", [] { return std::make_unique<TColorPickerButton>(); }},
        {"QFontComboBox", [] { return std::make_unique<QFontComboBox>(); }},
        {"QSpinBox", [] { return std::make_unique<QSpinBox>(); }},
        {"QLineEdit", [] { return std::make_unique<QLineEdit>(); }},
        {"TValueBox", [] { return std::make_unique<TValueBox>(); }},
        {"TTrackBar", [] { return std::make_unique<TTrackBar>(0, 10); }},
        {"TRotationDial", [] { return std::make_unique<TRotationDial>(); }},
        {"QListWidget", [] { return std::make_unique<QListWidget>(); }},
        {"QTableWidget", [] { return std::make_unique<QTableWidget>(); }},
        {"QListView",
         [] {
             // Without a model the view has no selection model. The twin would then miss the
             // connections a view makes to its selection model, and these would pass for a binding
             // on the control under survey.
             auto view = std::make_unique<QListView>();
             view->setModel(new QStringListModel(view.get()));
             return view;
         }},
    };
    // Plain combo boxes and subclasses of them are compared with a QComboBox made to match; font
    // combo boxes go through the map.
    if (auto* combo = qobject_cast<const QComboBox*>(object);
        combo && !qobject_cast<const QFontComboBox*>(combo)) {
        auto twin = std::make_unique<QComboBox>();
        // An editable box has a line edit with connections of its own, which UserConnections()
        // counts. The twin must be editable too, or those would look like a binding.
        twin->setEditable(combo->isEditable());
        return twin;
    }
    const auto maker = makers.find(QString::fromLatin1(object->metaObject()->className()));
    // Null means that the class is not known. Check() reports it as a failure instead of guessing
    // a count.
    return maker == makers.end() ? nullptr : maker->second();
}

// Where a control sits, for the report.
QString PathOf(const QObject* object)
{
    // Built from the object up to its root, with each name put in front, so the outermost name
    // comes first. Parents without a name are left out: "Bar" > unnamed > "Button" gives
    // "Bar/Button".
    QStringList parts;
    for (const QObject* o = object; o; o = o->parent())
        if (!o->objectName().isEmpty())
            parts.prepend(o->objectName());
    QString text;
    if (auto* action = qobject_cast<const QAction*>(object))
        text = action->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(object))
        text = button->text();
    return parts.join('/') + (text.isEmpty() ? QString() : " \"" + text + '"');
}

// Walks widget trees and menus and sorts what it meets into Seen and Dead. Skipped must be filled
// before the first call; Widget() and Menu() may then be called for any number of roots, and their
// results add up.
class TBindingSurvey {
public:
    // Controls (and containers) left out of the survey.
    QSet<QString> Skipped;
    QMap<QString, QString> Dead; // name (or path) -> why
    // Holds the keys of controls and also the names of skipped widgets that were met, which is how
    // the test notices an entry of kNoAction that no longer matches anything.
    QSet<QString> Seen;

    // The order of the cases matters: a skipped name ends the walk before anything else is looked
    // at, and a control is checked as a whole, without a visit to its children. Visibility is not
    // asked for, so hidden widgets are surveyed as well.
    void Widget(QWidget* widget)
    {
        // A skipped container takes its whole subtree out of the survey.
        if (Skipped.contains(widget->objectName())) {
            Seen << widget->objectName();
            return;
        }
        if (auto* appMenu = qobject_cast<TAppMenu*>(widget)) {
            AppMenu(appMenu);
            return;
        }
        // A pop-up menu of the control's own actions.
        if (widget->contextMenuPolicy() == Qt::ActionsContextMenu)
            Actions(widget->actions());
        // Stopping here keeps the inner parts of a control, such as the line edit of a combo box,
        // from being judged as controls of their own.
        if (IsControl(widget)) {
            Control(widget);
            return;
        }
        // Children that are windows, such as pop-up menus, are not entered from here; a button's
        // menu is reached through the button in Control().
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
                Widget(w);
    }

    void Menu(QMenu* menu) { Actions(menu->actions()); }

    void Actions(const QList<QAction*>& actions)
    {
        for (QAction* action : actions) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            // An action that opens a submenu needs no command itself, so only the submenu's
            // entries are checked.
            if (action->menu())
                Menu(action->menu());
            else
                Check(action, UserConnections(action));
        }
    }

private:
    // The application menu's entries report through its own signals; its two buttons also hide it.
    void AppMenu(TAppMenu* menu)
    {
        // Each signal is recorded under the menu's name followed by the signal's text, so that the
        // three of them are reported separately.
        for (const char* signal :
             {SIGNAL(ItemClicked(int)), SIGNAL(SubItemClicked(int, int)), SIGNAL(RecentClicked(int))}) {
            Seen << menu->objectName() + signal;
            if (TPeek::Receivers(menu, signal) == 0)
                Dead[menu->objectName() + signal] = QStringLiteral("no command takes the menu's choice");
        }
        for (QToolButton* button : {menu->ExitButton(), menu->PreferencesButton()}) {
            Seen << button->objectName();
            // The 1 stands for the menu's own connection that hides it. If a fresh button counts
            // 0, a count of 1 leaves 0 and is dead, and a count of 2 leaves 1 for a command.
            if (UserConnections(button) - UserConnections(FreshTwin(button).get()) - 1 <= 0)
                Dead[button->objectName()] = QStringLiteral("it only closes the menu");
        }
    }

    static bool IsControl(QWidget* widget)
    {
        // Scroll bars are sliders and header views are item views by inheritance, so they have to
        // be ruled out before the test below would accept them.
        if (qobject_cast<QScrollBar*>(widget) || qobject_cast<QHeaderView*>(widget))
            return false;
        return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
               qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
               qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QAbstractItemView*>(widget);
    }

    // A control is alive when it has more connections than its twin. With 1 on the twin, 1 on the
    // control gives 0 and is dead, while 2 gives 1 and passes.
    void Check(QObject* control, int connections)
    {
        // Controls that share an object name also share a key, so they count once in Seen and the
        // last reason stays in Dead.
        const QString key = control->objectName().isEmpty() ? PathOf(control) : control->objectName();
        Seen << key;
        const std::unique_ptr<QObject> twin = FreshTwin(control);
        if (!twin) {
            Dead[key] = QStringLiteral("a control of a class the survey does not know: ") +
                        control->metaObject()->className();
            return;
        }
        if (connections - UserConnections(twin.get()) <= 0)
            Dead[key] = QStringLiteral("nothing is connected to it: ") + PathOf(control);
    }

    // Picks the object that really carries the binding: the tool bar for an option button, the
    // default action for a button that has one, the menu's entries for a menu button, and
    // otherwise the control itself.
    void Control(QWidget* widget)
    {
        auto* button = qobject_cast<QToolButton*>(widget);
        // A tool bar's option button reports through its bar (one connection of its own).
        if (auto* bar = qobject_cast<TRibbonToolBar*>(widget->parent());
            bar && button && bar->OptionButton() == button) {
            Seen << button->objectName();
            const int own = UserConnections(button) - UserConnections(FreshTwin(button).get()) - 1;
            // Either way of binding will do: a receiver of the bar's OptionClicked() or a direct
            // connection to the button beyond the bar's. With only the bar's connection own is 0,
            // so one receiver on the bar is enough.
            if (TPeek::Receivers(bar, SIGNAL(OptionClicked())) + own <= 0)
                Dead[button->objectName()] =
                    QStringLiteral("the option button of ") + bar->objectName() + " runs nothing";
            return;
        }
        // A click on such a button triggers its default action, so the action has to be bound and
        // is recorded in the button's place.
        if (button && button->defaultAction()) {
            Check(button->defaultAction(), UserConnections(button->defaultAction()));
            return;
        }
        if (button && button->menu()) {
            Menu(button->menu());
            const int clicks = UserConnections(button) - UserConnections(FreshTwin(button).get());
            // The test is turned round here: a connection is the mistake, and having none is
            // correct. In the other popup modes the button part can be clicked by itself, so
            // control falls through to Check().
            if (button->popupMode() == QToolButton::InstantPopup) {
                // Such a button opens its menu at once and never reports a click.
                if (clicks > 0)
                    Dead[button->objectName()] =
                        QStringLiteral("bound to a click it never reports (its menu opens at once)");
                Seen << button->objectName();
                return;
            }
        }
        Check(widget, UserConnections(widget));
    }
};

// Controls (or containers of them) without an action of their own, and why.
const std::pair<const char*, const char*> kNoAction[] = {
    {"AdvToolBarContainer1", "older layout: hidden at start and never shown"},
    {"AdvToolBarContainer2", "older layout: hidden at start and never shown"},
    {"AdvToolBarContainer4", "older layout: hidden at start and never shown"},
    {"AdvToolBarContainer6", "older layout: hidden at start and never shown"},
    {"ContainerWH", "older layout: hidden at start and never shown"},
    {"AdvToolBarInsertHidden", "older layout: hidden at start and never shown"},
    {"TrackR", "hidden slider holding the sampled red while a screen pick runs"},
    {"TrackG", "hidden slider holding the sampled green while a screen pick runs"},
    {"TrackB", "hidden slider holding the sampled blue while a screen pick runs"},
    {"TrackR1", "hidden slider holding the sampled red for the canvas pick"},
    {"TrackG1", "hidden slider holding the sampled green for the canvas pick"},
    {"TrackB1", "hidden slider holding the sampled blue for the canvas pick"},
    {"txtImageOpacityValue", "shows its slider's value; typing into it changes nothing"},
    {"txtShapesOpacityValue", "shows its slider's value; typing into it changes nothing"},
    {"txtshapesFillOpacityValue", "shows its slider's value; typing into it changes nothing"},
    {"txtShapesOWidthValue", "shows its slider's value; typing into it changes nothing"},
    {"txtFileName", "shows the path of the picture chosen by Browse Image"},
    {"txtCommonText", "holds the text that the six text buttons insert"},
    {"txtAdvTTextCaption", "holds the text that Replace gives the selected texts"},
    {"ListViewText", "the text gallery: its option button shows and hides it; its pictures have no action"},
};

// Skipped is filled first, then all roots are walked, and only then are the results judged.
TEST_F(MainWindowTest, EveryVisibleControlIsBoundToItsCommand)
{
    TBindingSurvey survey;
    for (const auto& [name, why] : kNoAction)
        survey.Skipped << QString::fromLatin1(name);
    // The ribbon with its round menu buttons, the quick-access buttons and the application menu.
    survey.Widget(Form->Ribbon());
    survey.Widget(C<TAppMenu>("AdvPreviewMainMenu"));
    // Every dock panel of the window is found by type, so a new panel joins the survey without a
    // change here.
    for (TDockPanel* dock : Form->findChildren<TDockPanel*>())
        survey.Widget(dock->Content());
    for (const char* popup : {"popupObject", "popupPages"})
        survey.Menu(C<QMenu>(popup));

    // Keeps kNoAction current: an entry fails once no widget of that name is met. An entry inside
    // another skipped container would fail too, because the walk does not go in there.
    for (const auto& [name, why] : kNoAction)
        EXPECT_TRUE(survey.Seen.contains(name)) << name << " is no longer a control the user can reach";
    // Each dead control becomes a failure of its own, so a single run lists them all.
    for (auto it = survey.Dead.cbegin(); it != survey.Dead.cend(); ++it)
        ADD_FAILURE() << it.key().toStdString() << ": " << it.value().toStdString();
    // Guards against a survey that passes because it reached almost nothing: with no controls met,
    // Dead would be empty too.
    EXPECT_GT(survey.Seen.size(), 300);
}

} // namespace
