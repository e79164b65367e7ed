#pragma once
// What the menu screens ask of the program above them: showing the options dialog. The
// program wires it at start-up; the Null one does nothing.

class MenuHooks {
  public:
    virtual void toggleoptions() = 0;
    virtual ~MenuHooks() = default;
};

class NullMenuHooks : public MenuHooks {
  public:
    void toggleoptions() override {}
};

MenuHooks& menuhooks();
// Null goes back to the Null one.
void setmenuhooks(MenuHooks* hooks);
