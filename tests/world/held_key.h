// A key held down through the framework's window for the length of a scope, as the player
// would hold it: the world's keyheld and the framework's key state see it.
#pragma once

#include "shell/framework/app.h"

struct HeldKey {
    explicit HeldKey(WPARAM k) : key(k) { appwndproc(nullptr, WM_KEYDOWN, key, 0); }
    ~HeldKey() { appwndproc(nullptr, WM_KEYUP, key, 0x80000000); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;
    WPARAM key;
};
