#pragma once
// How the tool groups bind their controls: every handler runs through Quietly (a failing routine
// leaves the controls as they are, with no message), and each kind of control is bound to the signal
// that means what the handler expects (sliders on every assignment, colour buttons and dials on a
// change, check boxes on any change of state, radio buttons when they become checked, combo boxes on
// the user's choice only, buttons on a click).
#include "app/main/main_context.h"
#include "platform/color.h"

#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>
#include <span>

class QLineEdit;

namespace tools {

template <class F> void Quietly(F&& handler)
{
    try {
        handler();
    } catch (...) {
    }
}

void OnSlider(IMainContext& context, const char* name, std::function<void(int)> handler);
void OnColor(IMainContext& context, const char* name, std::function<void(TColor)> handler);
void OnCheck(IMainContext& context, const char* name, std::function<void(bool)> handler);
// Check boxes that show one property: each runs handler, then the others take its state quietly.
void OnCheckTwins(IMainContext& context, std::initializer_list<const char*> names,
                  const std::function<void(bool)>& handler);
void OnRadio(IMainContext& context, const char* name, std::function<void()> handler);
void OnCombo(IMainContext& context, const char* name, std::function<void(int)> handler);
void OnDial(IMainContext& context, const char* name, std::function<void(int)> handler);
// A tool button, push button or action.
void OnClick(IMainContext& context, const char* name, std::function<void()> handler);

int Position(IMainContext& context, const char* name);
// Assigns a slider's position (its handler runs).
void SetPosition(IMainContext& context, const char* name, int position);
void SetBoxText(IMainContext& context, const char* name, int value);
TColor ColorOf(IMainContext& context, const char* name);
// A different colour fires the button's change.
void SetColor(IMainContext& context, const char* name, TColor color);
// Only shows the colour: the button's change handler does not run.
void ShowColor(IMainContext& context, const char* name, TColor color);
bool Checked(IMainContext& context, const char* name);

// A page whose tool bars are chosen one at a time from a menu.
struct TBarChoice {
    const char* Item;
    const char* Bar;
    int Width;
};
// The row of item; null when none has it.
const TBarChoice* FindChoice(std::span<const TBarChoice> choices, const QString& item);
// Shows bar at its width and hides the other named bars.
void ShowOneBar(IMainContext& context, std::span<const char* const> bars, const char* bar, int width);
// The button's menu: one entry per row, each running choose with its item.
void AttachChooseMenu(IMainContext& context, const char* button, const char* menuName,
                      std::span<const TBarChoice> choices, std::function<void(const QString&)> choose);

// The three refreshes after Apply and Cancel: tools, panels (and the command states they end with).
void RefreshTools(IMainContext& context);

} // namespace tools
