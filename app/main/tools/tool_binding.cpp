/*
 * Finds controls by name through the context and joins their signals to plain handlers, so the
 * tool groups need not deal with widget classes or connections. The On... functions run once at
 * binding time; when a signal arrives, their lambdas fetch the current value and pass it to the
 * handler inside Quietly. The other helpers read or write a control on the spot, and some hold its
 * signals back so that showing a value does not count as changing it.
 */
#include "app/main/tools/tool_binding.h"

#include "app/widgets/color_picker_button.h"
#include "app/widgets/rotation_dial.h"
#include "app/widgets/track_bar.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <vector>

namespace tools {

namespace {
QString N(const char* name)
{
    return QString::fromLatin1(name);
}
} // namespace

void OnSlider(IMainContext& context, const char* name, std::function<void(int)> handler)
{
    auto* slider = context.Control<TTrackBar>(N(name));
    // The slider is also the connection's context object, so the connection ends with it and the
    // captured pointer cannot outlive it. The position is read when the signal arrives, not when
    // the handler is bound.
    QObject::connect(slider, &TTrackBar::Change, slider, [slider, handler = std::move(handler)] {
        Quietly([&] { handler(slider->Position()); });
    });
}

void OnColor(IMainContext& context, const char* name, std::function<void(TColor)> handler)
{
    auto* button = context.Control<TColorPickerButton>(N(name));
    QObject::connect(button, &TColorPickerButton::OnChange, button, [button, handler = std::move(handler)] {
        Quietly([&] { handler(button->SelectionColor()); });
    });
}

void OnCheck(IMainContext& context, const char* name, std::function<void(bool)> handler)
{
    // Looked up as QAbstractButton, so checkable tool buttons work as well as check boxes. Its
    // toggled signal also fires when code changes the state, unless signals are blocked.
    auto* box = context.Control<QAbstractButton>(N(name));
    QObject::connect(box, &QAbstractButton::toggled, box,
                     [handler = std::move(handler)](bool on) { Quietly([&] { handler(on); }); });
}

void OnCheckTwins(IMainContext& context, std::initializer_list<const char*> names,
                  const std::function<void(bool)>& handler)
{
    // The list is complete before the first connection is made, because each lambda keeps its own
    // copy of it.
    std::vector<QAbstractButton*> boxes;
    for (const char* name : names)
        boxes.push_back(context.Control<QAbstractButton>(N(name)));
    for (QAbstractButton* box : boxes)
        QObject::connect(box, &QAbstractButton::toggled, box, [box, boxes, handler](bool on) {
            // Quietly covers the handler alone, so the twins still take the new state when the
            // handler throws.
            Quietly([&] { handler(on); });
            // The twins only show the state: the change is made once.
            for (QAbstractButton* twin : boxes)
                if (twin != box) {
                    // Without the blocker, setChecked would emit the twin's toggled signal and its
                    // lambda would run the handler a second time.
                    const QSignalBlocker quiet(twin);
                    twin->setChecked(on);
                }
        });
}

void OnRadio(IMainContext& context, const char* name, std::function<void()> handler)
{
    auto* radio = context.Control<QRadioButton>(N(name));
    QObject::connect(radio, &QRadioButton::toggled, radio, [handler = std::move(handler)](bool on) {
        // Choosing one button of an exclusive group also unchecks the previous one, which emits
        // toggled with false; that half of the change is dropped here.
        if (on)
            Quietly(handler);
    });
}

void OnCombo(IMainContext& context, const char* name, std::function<void(int)> handler)
{
    auto* combo = context.Control<QComboBox>(N(name));
    // Setting the index from code does not emit activated, so a refresh can move the combo box
    // without running the handler. Choosing the current entry again does emit it.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [handler = std::move(handler)](int index) { Quietly([&] { handler(index); }); });
}

void OnDial(IMainContext& context, const char* name, std::function<void(int)> handler)
{
    auto* dial = context.Control<TRotationDial>(N(name));
    QObject::connect(dial, &TRotationDial::Change, dial,
                     [dial, handler = std::move(handler)] { Quietly([&] { handler(dial->Position()); }); });
}

void OnClick(IMainContext& context, const char* name, std::function<void()> handler)
{
    // An action is not a widget, so the name is first looked up as a plain object. The cast gives
    // null for anything but an action, and the name is then taken as that of a button.
    QObject* obj = context.Controls().Find(N(name));
    if (auto* action = qobject_cast<QAction*>(obj)) {
        QObject::connect(action, &QAction::triggered, action,
                         [handler = std::move(handler)] { Quietly(handler); });
        return;
    }
    auto* button = context.Control<QAbstractButton>(N(name));
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { Quietly(handler); });
}

int Position(IMainContext& context, const char* name)
{
    return context.Control<TTrackBar>(N(name))->Position();
}

void SetPosition(IMainContext& context, const char* name, int position)
{
    context.Control<TTrackBar>(N(name))->SetPosition(position);
}

void SetBoxText(IMainContext& context, const char* name, int value)
{
    context.Control<QLineEdit>(N(name))->setText(QString::number(value));
}

TColor ColorOf(IMainContext& context, const char* name)
{
    return context.Control<TColorPickerButton>(N(name))->SelectionColor();
}

void SetColor(IMainContext& context, const char* name, TColor color)
{
    context.Control<TColorPickerButton>(N(name))->SetSelectionColor(color);
}

void ShowColor(IMainContext& context, const char* name, TColor color)
{
    auto* button = context.Control<TColorPickerButton>(N(name));
    // Holds back all of the button's signals until the function returns, not just the colour
    // change.
    const QSignalBlocker quiet(button);
    button->SetSelectionColor(color);
}

bool Checked(IMainContext& context, const char* name)
{
    return context.Control<QAbstractButton>(N(name))->isChecked();
}

// The match is exact and case-sensitive, and the first row wins among duplicates. The result
// points into the caller's table, so it is valid only as long as that table is.
const TBarChoice* FindChoice(std::span<const TBarChoice> choices, const QString& item)
{
    for (const TBarChoice& choice : choices)
        if (item == QLatin1String(choice.Item))
            return &choice;
    return nullptr;
}

void ShowOneBar(IMainContext& context, std::span<const char* const> bars, const char* bar, int width)
{
    // Names are compared as text because equal literals may have different addresses. The wanted
    // bar need not be in the list, since it is looked up and shown separately below.
    for (const char* name : bars)
        if (QLatin1String(name) != QLatin1String(bar))
            context.Control<QWidget>(N(name))->hide();
    auto* shown = context.Control<QWidget>(N(bar));
    shown->setFixedWidth(width);
    shown->show();
}

void AttachChooseMenu(IMainContext& context, const char* button, const char* menuName,
                      std::span<const TBarChoice> choices, std::function<void(const QString&)> choose)
{
    auto* owner = context.Control<QToolButton>(N(button));
    // The button is the menu's parent because QToolButton::setMenu does not take ownership; the
    // menu is deleted with the button.
    auto* menu = new QMenu(owner);
    menu->setObjectName(N(menuName));
    for (const TBarChoice& choice : choices) {
        const QString item = QString::fromLatin1(choice.Item);
        // Each entry holds its own copies of the callback and the item text, so the span passed in
        // is not needed once the menu is built.
        menu->addAction(item, menu, [choose, item] { Quietly([&] { choose(item); }); });
    }
    owner->setMenu(menu);
}

void RefreshTools(IMainContext& context)
{
    context.RefreshShapeTools();
    context.ShowShapePanels();
}

} // namespace tools
