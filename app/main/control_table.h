#pragma once
// The main window's controls are built from tables: one table per tool bar, container or panel, one
// row per control with its name, caption, range, initial position and, for value boxes, length. A
// table lays its controls out left to right; Break() starts a new line.
#include <span>

class QComboBox;
class QGridLayout;
class QWidget;
class TControlIndex;

enum class TControlKind {
    Break,       // a new line of the layout
    Caption,     // a text label (unnamed ones are layout only)
    Button,      // a push button of a tool bar
    Toggle,      // a button that stays down
    MenuButton,  // a button that drops down a menu (built elsewhere and attached by name)
    SplitButton, // a button with a click of its own and an arrow that drops down its menu
    Check,
    Radio,
    Combo,     // a drop-down list
    EditCombo, // a number box the user may type into or choose from (NewNumberComboBox)
    FontCombo,
    Edit,     // a line edit; Length bounds typing and pasting
    Slider,   // the slider wrapper, horizontal
    VSlider,  // the slider wrapper, upright
    Color,    // a colour picker button; Text is its custom entry
    Dial,     // a rotation dial 0..360
    Spin,     // a spin edit
    Picture,  // a picture label
    Swatch,   // a small coloured panel
    Gradient, // a gradient preview bar
    List,     // a list view
    IconList, // a list view of pictures
    Grid,     // a string grid
    Frame,    // an empty panel (a magnifier, a host)
};

struct TControlSpec {
    const char* Name = nullptr;
    TControlKind Kind = TControlKind::Caption;
    const char* Text = "";
    int Min = 0;
    int Max = 0;
    int Position = 0;
    // Value boxes: characters at most; other controls: a fixed width when above 0.
    int Length = 0;
    // Combo and list items separated by "|".
    const char* Items = nullptr;
    bool Hidden = false;
    const char* Hint = nullptr;
};

namespace ctl {
using K = TControlKind;
constexpr TControlSpec Break()
{
    return {nullptr, K::Break};
}
constexpr TControlSpec Text(const char* text, const char* name = nullptr)
{
    return {name, K::Caption, text};
}
constexpr TControlSpec Button(const char* name, const char* text, const char* hint = nullptr)
{
    return {name, K::Button, text, 0, 0, 0, 0, nullptr, false, hint};
}
constexpr TControlSpec Toggle(const char* name, const char* text, const char* hint = nullptr)
{
    return {name, K::Toggle, text, 0, 0, 0, 0, nullptr, false, hint};
}
constexpr TControlSpec MenuButton(const char* name, const char* text)
{
    return {name, K::MenuButton, text};
}
constexpr TControlSpec SplitButton(const char* name, const char* text)
{
    return {name, K::SplitButton, text};
}
constexpr TControlSpec Check(const char* name, const char* text)
{
    return {name, K::Check, text};
}
constexpr TControlSpec Radio(const char* name, const char* text)
{
    return {name, K::Radio, text};
}
constexpr TControlSpec Combo(const char* name, const char* items, int width = 0)
{
    return {name, K::Combo, "", 0, 0, 0, width, items};
}
constexpr TControlSpec EditCombo(const char* name, const char* items, int width = 0)
{
    return {name, K::EditCombo, "", 0, 0, 0, width, items};
}
constexpr TControlSpec FontCombo(const char* name, int width = 0)
{
    return {name, K::FontCombo, "", 0, 0, 0, width};
}
constexpr TControlSpec Edit(const char* name, int length, const char* text = "")
{
    return {name, K::Edit, text, 0, 0, 0, length};
}
constexpr TControlSpec Slider(const char* name, int min, int max, int position = 0)
{
    return {name, K::Slider, "", min, max, position};
}
constexpr TControlSpec VSlider(const char* name, int min, int max, int position = 0)
{
    return {name, K::VSlider, "", min, max, position};
}
constexpr TControlSpec Color(const char* name, const char* customText = "More Color")
{
    return {name, K::Color, customText};
}
constexpr TControlSpec Dial(const char* name, int position = 180)
{
    return {name, K::Dial, "", 0, 360, position};
}
constexpr TControlSpec Spin(const char* name, int min, int max, int position = 0)
{
    return {name, K::Spin, "", min, max, position};
}
constexpr TControlSpec Picture(const char* name, const char* hint = nullptr)
{
    return {name, K::Picture, "", 0, 0, 0, 0, nullptr, false, hint};
}
constexpr TControlSpec Swatch(const char* name)
{
    return {name, K::Swatch};
}
constexpr TControlSpec Gradient(const char* name)
{
    return {name, K::Gradient};
}
constexpr TControlSpec List(const char* name, const char* hint = nullptr)
{
    return {name, K::List, "", 0, 0, 0, 0, nullptr, false, hint};
}
constexpr TControlSpec IconList(const char* name, const char* hint = nullptr)
{
    return {name, K::IconList, "", 0, 0, 0, 0, nullptr, false, hint};
}
constexpr TControlSpec Grid(const char* name)
{
    return {name, K::Grid};
}
constexpr TControlSpec Frame(const char* name, const char* hint = nullptr)
{
    return {name, K::Frame, "", 0, 0, 0, 0, nullptr, false, hint};
}
// The same control, hidden at start.
constexpr TControlSpec Hidden(TControlSpec spec)
{
    spec.Hidden = true;
    return spec;
}
// The same control with a fixed width.
constexpr TControlSpec Wide(TControlSpec spec, int width)
{
    spec.Length = width;
    return spec;
}
} // namespace ctl

// Builds the table's controls as children of parent, laid out in a grid (added to parent's layout
// when it has none), and registers every named one. Returns the grid.
QGridLayout* BuildControls(QWidget* parent, std::span<const TControlSpec> table, TControlIndex& index);

// An editable combo box whose typed text is the number its handlers read: typed text is neither
// added to the list nor completed from it.
QComboBox* NewNumberComboBox(QWidget* parent);
