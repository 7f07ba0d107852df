#pragma once
// Every control of a command row calls the same function: a bar item (action) when triggered, a
// ribbon, dock or pop-up button when clicked. Failures inside a command are its own business.
#include "app/main/main_context.h"

#include <QAbstractButton>
#include <QAction>
#include <cassert>
#include <functional>
#include <initializer_list>

namespace cmd {

// A row names a control that is no action or button: a programming error.
inline void Unbindable(const char* name)
{
    qCritical("No command control named %s", name);
    assert(false && "no command control of that name");
}

inline void BindCommand(IMainContext& context, std::initializer_list<const char*> names,
                        const std::function<void()>& run)
{
    for (const char* name : names) {
        QObject* control = context.Controls().Find(QString::fromLatin1(name));
        if (auto* action = qobject_cast<QAction*>(control))
            QObject::connect(action, &QAction::triggered, action, [run] { run(); });
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            QObject::connect(button, &QAbstractButton::clicked, button, [run] { run(); });
        else
            Unbindable(name);
    }
}

// Toggles: the function gets the pressed state, also when code changes it.
inline void BindToggle(IMainContext& context, std::initializer_list<const char*> names,
                       const std::function<void(bool)>& run)
{
    for (const char* name : names) {
        QObject* control = context.Controls().Find(QString::fromLatin1(name));
        if (auto* action = qobject_cast<QAction*>(control))
            QObject::connect(action, &QAction::toggled, action, [run](bool on) { run(on); });
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            QObject::connect(button, &QAbstractButton::toggled, button, [run](bool on) { run(on); });
        else
            Unbindable(name);
    }
}

// Runs a command; a failure is dropped (the command ends).
template <class F> void Quietly(F&& run)
{
    try {
        run();
    } catch (...) {
    }
}

} // namespace cmd
