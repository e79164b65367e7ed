// An interface for world tests: panels that tests open and close, and the last menu the
// world asked for. Installed for the fixture's lifetime in place of the Null interface.
#pragma once

#include "world/interfacehooks.h"

struct FakeInterface : NullInterfaceHooks {
    FakeInterface() { setinterfacehooks(this); }
    ~FakeInterface() override { setinterfacehooks(nullptr); }
    FakeInterface(const FakeInterface&) = delete;
    FakeInterface& operator=(const FakeInterface&) = delete;

    void showpanel(int index, bool show) override {
        if (index >= 0 && index < kPanels) open[index] = show;
    }
    bool ispanelopen(int index) override { return index >= 0 && index < kPanels && open[index]; }
    // The message window is the modal panel these tests open.
    bool modalpanelopen() override { return open[PANEL_MESSAGE]; }
    void setmenu(int mode, int) override { menumode = mode; }
    bool updatemenu() override { return !menuopen; }

    static constexpr int kPanels = 16;
    bool open[kPanels] = {};
    int menumode = MENU_NONE;
    bool menuopen = false;  // a menu screen stops the world
};
