// A menu screen: one window filled for one of eight modes, shown instead of the game while
// the world stands still: main menu, in-game menu, manual, load list, save list, save
// refused, level select and story pages. The GUI manager builds the requested screen at
// once and swaps it in at the next frame's menu step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/image.h"
#include "ui/widget.h"

class GuiEvent;
class Window;

constexpr int32_t MENU_LOADLIST = 3;
constexpr int32_t MENU_SAVELIST = 4;
constexpr int32_t MENU_SAVEREFUSED = 5;

// Widget ids of the menus.
constexpr int32_t MENUID_START = 2;
constexpr int32_t MENUID_LOAD = 3;
constexpr int32_t MENUID_HELP = 4;
constexpr int32_t MENUID_OPTIONS = 7;
constexpr int32_t MENUID_CREDITS = 8;
constexpr int32_t MENUID_QUIT = 9;
constexpr int32_t MENUID_BACK = 10;
constexpr int32_t MENUID_NORMAL = 11;
constexpr int32_t MENUID_HARD = 12;
constexpr int32_t MENUID_SAVE = 13;
constexpr int32_t MENUID_EXITMISSION = 14;
constexpr int32_t MENUID_CONTINUE = 15;
constexpr int32_t MENUID_OBJECTIVES = 16;
constexpr int32_t MENUID_SAVEROW = 17;    // + slot 4..13
constexpr int32_t MENUID_LOADROW = 18;    // + slot 0..13
constexpr int32_t MENUID_LEVELROW = 19;   // + list index
constexpr int32_t MENUID_CHAPTER = 4164;  // + chapter index

// The texts of the save and load failures shown on the lists.
extern const char* const kSaveFailedText;
extern const char* const kLoadRefusedText;

class MenuScreen : public PoolObject {
  public:
    explicit MenuScreen(int32_t mode);
    virtual ~MenuScreen();
    // From the menu pool.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    MenuScreen(const MenuScreen&) = delete;
    MenuScreen& operator=(const MenuScreen&) = delete;

    // One frame of the open screen: the window's input pass, then at most one event.
    virtual void update();
    virtual void draw();
    // A key other than Esc while the screen is open: taken, nothing more.
    virtual bool onkey(int32_t key);
    virtual void onevent(const GuiEvent& event);

    Window* window;  // owned
    int32_t mode;
    Widget* title = nullptr;  // the lists' title row, in the window

  private:
    void buildmain(bool ingame);
    void buildslots(bool saving);
    void buildrefused();
    void buildlevels();
    void onsaverow(int32_t slot);
    void onloadrow(int32_t slot);
    void onlevelrow(int32_t level);
};

// The difficulty caption, the two difficulty buttons and the level rows of mode 6.
class DifficultyButton : public Widget {
  public:
    DifficultyButton(Theme* theme, int32_t difficulty);
    void drawat(GuiOrigin origin, Theme* theme) override;
    int32_t difficulty;
};

class LevelButton : public Widget {
  public:
    LevelButton(Theme* theme, int32_t level);
    void drawcontent(GuiOrigin origin) override;
    int32_t level;
};

void* menualloc(size_t size);
void menufree(void* block, size_t size);
// The menu pool's live blocks, for the tests: allocated minus freed.
int32_t menupoolinuse();
// Releases the menu pool's chunks at exit.
void freemenupool();
