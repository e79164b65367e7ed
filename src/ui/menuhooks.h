#pragma once
// What the interface asks of the program above it: showing the options dialog and writing
// the settings file. The program wires it at start-up; the Null one does nothing.

class MenuHooks {
  public:
    virtual void toggleoptions() = 0;
    virtual void savesettings() = 0;
    virtual ~MenuHooks() = default;
};

class NullMenuHooks : public MenuHooks {
  public:
    void toggleoptions() override {}
    void savesettings() override {}
};

MenuHooks& menuhooks();
// Null goes back to the Null one.
void setmenuhooks(MenuHooks* hooks);
