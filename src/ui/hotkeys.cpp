/*
 * Keeps digit keys and building types paired one to one by storing each pair twice, once in each
 * half of a single array, so a lookup in either direction is one index.
 */
#include "ui/hotkeys.h"

#include "platform/win32/windows.h"
#include "ui/menuhooks.h"
#include "world/colony.h"
#include "world/game.h"
#include "world/keyheld.h"

namespace {
constexpr int KEYCODE_DIGIT0 = 41;  // the game's key code of digit 0
}

HotkeyTable::HotkeyTable() { clear(); }

HotkeyTable* HotkeyTable::get() {
    static HotkeyTable table;
    return &table;
}

void HotkeyTable::clear() {
    for (int32_t& e : entries) e = -1;
}

int HotkeyTable::typeforkey(int key) const { return key >= 0 && key < HOTKEY_KEYS ? entries[key] : -1; }

int HotkeyTable::keyfortype(int type) const {
    return type >= 0 && type < HOTKEY_TYPES ? entries[HOTKEY_KEYS + type] : -1;
}

void HotkeyTable::set(int key, int type) {
    if (key < 0 || key >= HOTKEY_KEYS || type < 0 || type >= HOTKEY_TYPES) return;
    // Both old partners are cleared before the new pair is written. Moving key 3 from type 5 to
    // type 7 leaves type 5 at -1.
    const int oldkey = entries[HOTKEY_KEYS + type];
    if (oldkey >= 0) entries[oldkey] = -1;
    const int oldtype = entries[key];
    if (oldtype >= 0) entries[HOTKEY_KEYS + oldtype] = -1;
    entries[key] = type;
    entries[HOTKEY_KEYS + type] = key;
}

void HotkeyTable::bindheldkey(int type) {
    for (int k = 0; k < HOTKEY_KEYS; ++k) {
        if (!keyheld('0' + k)) continue;
        set(k, type);
        menuhooks().savesettings();
        return;
    }
}

void HotkeyTable::recall(int code) {
    // Code 41 gives key 0 and 50 gives key 9; codes outside that span come back as -1.
    const int type = typeforkey(code - KEYCODE_DIGIT0);
    if (type < 0 || !gGame) return;
    if (!keyheld(VK_SHIFT))
        gGame->selectbuildtype(type);
    else if (gGame->selectedcolony)
        gGame->selectedcolony->build(type);
}
