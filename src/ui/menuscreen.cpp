#include "ui/menuscreen.h"

#include "render/mouse.h"
#include "ui/widget.h"

MenuScreen::MenuScreen(int32_t m) : window(new Window(new Theme)), mode(m) {}

MenuScreen::~MenuScreen() { delete window; }

void MenuScreen::update() {
    window->handleinput(gMouse);
    while (window->popevent()) onevent(*window->current);
}

void MenuScreen::draw() { window->draw(); }

bool MenuScreen::onkey(int32_t) { return false; }

void MenuScreen::onevent(const GuiEvent&) {}
