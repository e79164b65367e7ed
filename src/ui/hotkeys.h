#pragma once
// The building hot keys: each digit key may be bound to one building type of the build
// panel (0..29), and each type to one key. Holding a digit while pressing a building's
// button binds it; the digit then picks that building as the build tool, or with Shift held
// builds it at once in the selected colony. The settings file keeps the bindings.

#include <cstdint>

constexpr int HOTKEY_KEYS = 10;
constexpr int HOTKEY_TYPES = 30;

class HotkeyTable {
  public:
    // The one table, every entry unbound (-1) when first asked for.
    static HotkeyTable* get();

    // Binds key 0..9 to type 0..29, unbinding the type's old key and the key's old type;
    // anything else is ignored.
    void set(int key, int type);
    // Binds the first digit key held down (0 first) to the type and writes the settings
    // file; with no digit held nothing happens.
    void bindheldkey(int type);
    // A key press: a bound digit (codes 41..50) picks its type as the build tool, or with
    // Shift held builds it in the selected colony.
    void recall(int code);

    // The type bound to key k, or the key bound to type t; -1 for none.
    int typeforkey(int key) const;
    int keyfortype(int type) const;
    // Every binding undone.
    void clear();

    // Entries 0..9 the type of key k, 10..39 the key of type t.
    int32_t entries[HOTKEY_KEYS + HOTKEY_TYPES];

  private:
    HotkeyTable();
};
