#pragma once
// Every control of a command row calls the same function: a bar item (action) when triggered, a
// ribbon, dock or pop-up button when clicked. Failures inside a command are its own business.
#include "app/main/main_context.h"

#include <QAbstractButton>
#include <QAction>
#include <functional>
#include <initializer_list>

namespace cmd {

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
            Q_ASSERT_X(false, name, "no command control of this name");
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
            Q_ASSERT_X(false, name, "no toggle control of this name");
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
