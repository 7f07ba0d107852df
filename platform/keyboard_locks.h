#pragma once
// The lock keys' states for the status bar. On X11 they come from the keyboard extension's named
// indicators; elsewhere nothing is known and every lock reads as off. Tests install their own.
#include <memory>

namespace plat {

struct KeyboardLockState {
    bool CapsLock = false;
    bool NumLock = false;
    bool ScrollLock = false;
    bool operator==(const KeyboardLockState&) const = default;
};

class KeyboardLocks {
public:
    virtual ~KeyboardLocks() = default;
    virtual KeyboardLockState State() = 0;
};

// The provider of the running platform: X11 indicators under the xcb platform, otherwise all off.
std::unique_ptr<KeyboardLocks> SystemKeyboardLocks();

} // namespace plat
