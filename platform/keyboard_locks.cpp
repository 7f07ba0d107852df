/*
 * Reads the lock keys through XKB when the application runs on Qt's xcb platform, and otherwise
 * hands out a provider that reports every lock as off. The choice is made once, in
 * SystemKeyboardLocks, while each State call queries the indicators afresh.
 */
#include "platform/keyboard_locks.h"

#include <QGuiApplication>

#if __has_include(<X11/XKBlib.h>)
#define FRESCOLA_HAVE_X11 1
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace plat {

namespace {

class NoKeyboardLocks : public KeyboardLocks {
public:
    KeyboardLockState State() override { return {}; }
};

#ifdef FRESCOLA_HAVE_X11
class X11KeyboardLocks : public KeyboardLocks {
public:
    explicit X11KeyboardLocks(Display* display) : FDisplay(display)
    {
        // Atoms are looked up once and reused by every query; False lets the server create a name
        // it does not know yet.
        FCaps = XInternAtom(FDisplay, "Caps Lock", False);
        FNum = XInternAtom(FDisplay, "Num Lock", False);
        FScroll = XInternAtom(FDisplay, "Scroll Lock", False);
    }
    KeyboardLockState State() override
    {
        KeyboardLockState state;
        state.CapsLock = Indicator(FCaps);
        state.NumLock = Indicator(FNum);
        state.ScrollLock = Indicator(FScroll);
        return state;
    }

private:
    bool Indicator(Atom name) const
    {
        Bool on = False;
        // A failed lookup reads as off, the same as an unlit indicator.
        if (name == None || !XkbGetNamedIndicator(FDisplay, name, nullptr, &on, nullptr, nullptr))
            return false;
        return on == True;
    }

    // Borrowed from Qt's application object and not closed here.
    Display* FDisplay;
    Atom FCaps = None;
    Atom FNum = None;
    Atom FScroll = None;
};
#endif

} // namespace

std::unique_ptr<KeyboardLocks> SystemKeyboardLocks()
{
#ifdef FRESCOLA_HAVE_X11
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            if (Display* display = x11->display())
                return std::make_unique<X11KeyboardLocks>(display);
    }
#endif
    return std::make_unique<NoKeyboardLocks>();
}

} // namespace plat
