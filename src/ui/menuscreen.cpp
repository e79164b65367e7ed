/*
 * Fills one window with widgets for the requested menu mode and turns button presses into menu
 * changes, saves, loads and mission starts. The constructor picks a build method by mode; update
 * then runs the window's input and passes at most one popped event to onevent, which handles the
 * fixed button ids first and reads the remaining ids by mode. Changing screen goes through the GUI
 * manager, whose backmode tells where Cancel and Back lead. Memory for the screens comes from a
 * free-list pool in file-scope state without locking, so menualloc and menufree belong on one
 * thread.
 */
#include "ui/menuscreen.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "campaign/campaign.h"
#include "campaign/gametext.h"
#include "campaign/mission.h"
#include "campaign/profile.h"
#include "campaign/story.h"
#include "render/font.h"
#include "render/mouse.h"
#include "render/shellglobals.h"
#include "render/texturehandler.h"
#include "ui/gameview.h"
#include "ui/guimanager.h"
#include "ui/layout.h"
#include "ui/menuhooks.h"
#include "ui/playguide.h"
#include "ui/saveslots.h"
#include "ui/storypanel.h"
#include "world/game.h"
#include "world/sounddirector.h"

const char* const kSaveFailedText = "The game could not be saved.";
const char* const kLoadRefusedText = "This save could not be loaded.";

namespace {

// ---- The menu pool: chunks of 16 blocks of a MenuScreen's size, kept until exit.

constexpr int MENU_CHUNK_BLOCKS = 16;

// Header at the front of each raw chunk; it links to the chunk allocated before, which is how
// freemenupool finds them all.
struct MenuChunk {
    MenuChunk* previous;
};

// A free block stores the list link in its own first bytes, so the free list costs no extra memory
// and the link is overwritten once a screen is built there.
struct FreeBlock {
    FreeBlock* next;
};

MenuChunk* sChunks = nullptr;
FreeBlock* sFreeBlocks = nullptr;
int32_t sInUse = 0;

// Rounds the screen's size up to a multiple of the alignment, so each block in a chunk starts
// aligned. With an alignment of 16, a size of 100 gives 115 / 16 * 16 = 112.
size_t blocksize() {
    const size_t a = alignof(std::max_align_t);
    return (sizeof(MenuScreen) + a - 1) / a * a;
}

size_t chunkheader() {
    const size_t a = alignof(std::max_align_t);
    return (sizeof(MenuChunk) + a - 1) / a * a;
}

// Never deleted here. Null stands for the do-nothing hooks, so callers of menuhooks need no check.
MenuHooks* sMenuHooks = nullptr;
NullMenuHooks sNullMenuHooks;

void hold(Theme* t) { holdtheme(t); }

// A button of the menu: the base widget with the menu button theme and a text.
Widget* addbutton(Widget* parent, Theme* theme, int32_t id, const std::string& text) {
    Widget* w = new Widget(theme);
    parent->add(w, id, text);
    return w;
}

void floatingerror(const char* text) {
    if (gGuiManager) gGuiManager->addfloatingtext(text, 0xFF0000u);
}

}  // namespace

// Serves a screen from the head of the free list, and makes a new chunk of 16 only when the list
// is empty. Another size, such as that of a larger derived class, goes to the global heap, and
// menufree must be given the same size to send it back there.
void* menualloc(size_t size) {
    if (size != sizeof(MenuScreen)) return ::operator new(size);
    if (!sFreeBlocks) {
        const size_t bs = blocksize();
        char* raw = static_cast<char*>(::operator new(chunkheader() + bs * MENU_CHUNK_BLOCKS));
        MenuChunk* chunk = reinterpret_cast<MenuChunk*>(raw);
        chunk->previous = sChunks;
        sChunks = chunk;
        char* first = raw + chunkheader();
        // Block 0 goes straight to the caller. The other 15 are pushed from last to first, so the
        // list hands them out in address order, block 1 next.
        for (int i = MENU_CHUNK_BLOCKS - 1; i >= 1; --i) {
            FreeBlock* b = reinterpret_cast<FreeBlock*>(first + bs * size_t(i));
            b->next = sFreeBlocks;
            sFreeBlocks = b;
        }
        ++sInUse;
        return first;
    }
    FreeBlock* b = sFreeBlocks;
    sFreeBlocks = b->next;
    ++sInUse;
    return b;
}

// Puts the block at the head of the list, so the next screen reuses the one freed last; the chunk
// itself is kept until freemenupool. The size decides the route and has to match the one given to
// menualloc.
void menufree(void* block, size_t size) {
    if (!block) return;
    if (size != sizeof(MenuScreen)) {
        ::operator delete(block);
        return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(block);
    b->next = sFreeBlocks;
    sFreeBlocks = b;
    --sInUse;
}

int32_t menupoolinuse() { return sInUse; }

// Call only when no screen from the pool is alive: the chunks go as a whole, live blocks included,
// and the count is reset to zero. The link is read before the chunk holding it is deleted. The
// pool can be used again afterwards.
void freemenupool() {
    while (sChunks) {
        MenuChunk* previous = sChunks->previous;
        ::operator delete(static_cast<void*>(sChunks));
        sChunks = previous;
    }
    sFreeBlocks = nullptr;
    sInUse = 0;
}

void* MenuScreen::operator new(size_t size) { return menualloc(size); }
// The virtual destructor makes delete pass the size of the object's real class, so menufree takes
// the same route as menualloc did.
void MenuScreen::operator delete(void* block, size_t size) { menufree(block, size); }

MenuHooks& menuhooks() { return sMenuHooks ? *sMenuHooks : sNullMenuHooks; }
void setmenuhooks(MenuHooks* hooks) { sMenuHooks = hooks; }

// ---- Construction

MenuScreen::MenuScreen(int32_t m) : window(new Window(new Theme)), mode(m) {
    // A mode with no case leaves the window empty.
    switch (mode) {
        case MENU_MAIN: buildmain(false); break;
        case MENU_INGAME: buildmain(true); break;
        case MENU_MANUAL: new PlayGuideWindow(window); break;
        case MENU_LOADLIST: buildslots(false); break;
        case MENU_SAVELIST: buildslots(true); break;
        case MENU_SAVEREFUSED: buildrefused(); break;
        case MENU_LEVELS: buildlevels(); break;
        case MENU_STORY: createstorypanel(window); break;
        default: break;
    }
}

// The title row lives in the window, so it is not deleted separately.
MenuScreen::~MenuScreen() { delete window; }

void MenuScreen::buildmain(bool ingame) {
    Theme* buttons = framebuttontheme();
    hold(buttons);
    Theme* backdrop = new Theme(new BackdropImage(guitexture(TEX_TITLESPLASH)));
    Theme* titletheme = new Theme(new Image(guitexture(TEX_TITLEIMAGE)));
    Widget* back = new Widget(backdrop);
    window->addchild(back);
    back->setrect(-1.0f, -1.0f, 2.0f, 2.0f);
    Widget* logo = new Widget(titletheme);
    window->addchild(logo);
    logo->setrect(-1.0f, 0.0f, 1.0f, 1.0f);
    StackLayout* stack = new StackLayout(new Theme);
    window->addchild(stack);
    struct Entry {
        int32_t id;
        const char* text;
    };
    // The maker's web page button is left out of the main menu: there is no page to open.
    static const Entry kMain[] = {{MENUID_START, "Start Game"}, {MENUID_LOAD, "Load Game"},
                                  {MENUID_OPTIONS, "Options"},  {MENUID_HELP, "Help"},
                                  {MENUID_CREDITS, "Credits"},  {MENUID_QUIT, "Quit"}};
    static const Entry kInGame[] = {{MENUID_CONTINUE, "Continue"},       {MENUID_OBJECTIVES, "Objectives"},
                                    {MENUID_LOAD, "Load Game"},          {MENUID_SAVE, "Save Game"},
                                    {MENUID_OPTIONS, "Options"},         {MENUID_HELP, "Help"},
                                    {MENUID_EXITMISSION, "Exit Mission"}};
    if (ingame)
        for (const Entry& e : kInGame) addbutton(stack, buttons, e.id, e.text);
    else
        for (const Entry& e : kMain) addbutton(stack, buttons, e.id, e.text);
    stack->setrect(0.0f, -0.125f, 1.0f, 0.125f);
    releaseimage(buttons);
}

void MenuScreen::buildslots(bool saving) {
    Theme* buttons = framebuttontheme();
    Theme* panel = new Theme(new FrameImage(guitexture(TEX_FRAME)));
    // Null when saving, because empty slots are then real buttons and no inert row is made.
    Theme* inactive = saving ? nullptr : new Theme(new FrameImage(guitexture(TEX_BUTTONDOWN)));
    hold(buttons);
    hold(panel);
    hold(inactive);
    Widget* back = new Widget(panel);
    window->addchild(back);
    if (saving) {
        back->setrect(-1.33f, -1.0f, 2.66f, 2.0f);
    } else {
        const float a = float(gAspect);
        back->setrect(-a, -1.0f, 2.0f * a, 2.0f);
    }
    StackLayout* rows = new StackLayout(panel);
    window->add(rows, -1, saving ? "Select a slot to save in" : "Select a game to load");
    // onloadrow writes the reason for a refused load into this row.
    title = rows;
    SaveSlot records[SAVESLOT_COUNT];
    scansaveslots(records);
    for (const SaveSlot& r : records) {
        // Autosave slots can be loaded but are not offered as targets for a save.
        if (saving && r.slot < AUTOSAVE_SLOTS) continue;
        const int32_t rowid = saving ? MENUID_SAVEROW + r.slot : MENUID_LOADROW + r.slot;
        // An empty slot is a button when saving; when loading it gets id -1, which the range check
        // in onevent turns away.
        if (!r.exists) {
            if (saving)
                addbutton(rows, buttons, rowid, "--- EMPTY SLOT ---");
            else
                rows->add(new Widget(inactive), -1, "--- BLANK SLOT ---");
            continue;
        }
        Widget* row = addbutton(rows, buttons, rowid, "");
        Label* label = new Label(new Theme);
        row->add(label, -1, r.label);
        label->setrect(0.025f, 0.0f, 1.5f, 0.125f);
        RightLabel* detail = new RightLabel(new Theme);
        row->add(detail, -1, r.detail);
        detail->setrect(-0.025f, 0.0f, 1.5f, 0.125f);
    }
    rows->setrect(-1.0f, 0.8125f, 1.5f, 0.125f);
    // The rows' labels keep the row's size: place them again after the stack sized the row.
    for (linkable* l = rows->children.head; l; l = l->next)
        for (linkable* c = static_cast<Widget*>(l)->children.head; c; c = c->next) {
            Widget* w = static_cast<Widget*>(c);
            w->setrect(w->x, 0.0f, 1.5f, 0.125f);
        }
    StackLayout* bottom = new StackLayout(new Theme);
    window->addchild(bottom);
    addbutton(bottom, buttons, MENUID_BACK, "Cancel");
    bottom->setrect(0.5f, -0.9375f, 0.5f, 0.125f);
    releaseimage(inactive);
    releaseimage(panel);
    releaseimage(buttons);
}

void MenuScreen::buildrefused() {
    Theme* buttons = framebuttontheme();
    Theme* panel = new Theme(new FrameImage(guitexture(TEX_FRAME)));
    hold(buttons);
    hold(panel);
    Widget* back = new Widget(panel);
    window->addchild(back);
    back->setrect(-1.33f, -1.0f, 2.66f, 2.0f);
    Widget* logo = new Widget(new Theme(new Image(guitexture(TEX_TITLEIMAGE))));
    window->addchild(logo);
    logo->setrect(0.25f, 0.0f, 0.8f, 0.8f);
    StackLayout* caption = new StackLayout(panel);
    window->add(caption, -1, "Save not allowed during combat.");
    caption->setrect(-1.0f, 0.625f, 1.0f, 0.125f);
    StackLayout* bottom = new StackLayout(new Theme);
    window->addchild(bottom);
    addbutton(bottom, buttons, MENUID_BACK, "Back");
    bottom->setrect(0.5f, -0.75f, 0.5f, 0.125f);
    releaseimage(panel);
    releaseimage(buttons);
}

// ---- The frame step

void MenuScreen::update() {
    window->handleinput(gMouse);
    if (!window->popevent()) return;
    // Nothing may follow this call that relies on the old menu state: the event can start a
    // mission and rebuild the GUI manager.
    onevent(*window->current);
}

void MenuScreen::draw() { window->draw(); }

bool MenuScreen::onkey(int32_t) {
    std::fputs("Key\n", stdout);
    return true;
}

void MenuScreen::onevent(const GuiEvent& event) {
    if (event.type != GUIEVENT_PRESS) return;
    gSoundCue = SOUND_SELECT;
    GuiManager* gui = gGuiManager;
    const int32_t back = gui ? gui->backmode : 0;
    const int32_t id = event.id;
    // The fixed ids lie below the first row id, 17, so a row press falls through to the switch on
    // mode. The two difficulty ids do so too.
    switch (id) {
        case MENUID_START: gui->setmenu(MENU_LEVELS, back); return;
        case MENUID_LOAD: gui->setmenu(MENU_LOADLIST, back); return;
        // Passing this screen's own mode makes the manual return here, whereas the load list
        // inherits the place this screen would return to.
        case MENUID_HELP: gui->setmenu(MENU_MANUAL, mode); return;
        case MENUID_OPTIONS: menuhooks().toggleoptions(); return;
        case MENUID_CREDITS:
            // Without a credits chapter the manual opens on the chapter last read.
            if (PlayGuide* guide = PlayGuide::get())
                if (const Chapter* c = guide->findchapter("7. Credits")) guide->selectchapter(c->index);
            // The chapter has to be chosen before this call, because the manager builds the
            // manual's screen at once.
            gui->setmenu(MENU_MANUAL, mode);
            return;
        case MENUID_QUIT:
            if (gGame) gGame->quitrequested = 1;
            return;
        case MENUID_BACK: gui->setmenu(back, back); return;
        case MENUID_SAVE:
            gui->setmenu(gGame && gGame->incombat() ? MENU_SAVEREFUSED : MENU_SAVELIST, back);
            return;
        case MENUID_EXITMISSION:
            // A failed autosave is only reported; the mission is left all the same.
            if (autosave() < 0) floatingerror(kSaveFailedText);
            gui->setmenu(MENU_MAIN, MENU_MAIN);
            return;
        case MENUID_CONTINUE: gui->setmenu(MENU_NONE, MENU_INGAME); return;
        case MENUID_OBJECTIVES:
            startstory(nullptr);
            missionbriefingtext(false);
            if (currentstorypage()) {
                gBlankFrames = 1;
                gui->setmenu(MENU_STORY, MENU_INGAME);
            }
            return;
        default: break;
    }
    // Row ids overlap between the lists, so only the mode tells them apart: id 22 is slot 5 on the
    // save list, slot 4 on the load list and row 3 on the level select.
    switch (mode) {
        case MENU_MANUAL:
            if (id >= MENUID_CHAPTER)
                if (PlayGuide* guide = PlayGuide::get()) guide->selectchapter(id - MENUID_CHAPTER);
            break;
        case MENU_LOADLIST:
            if (id >= MENUID_LOADROW && id < MENUID_LOADROW + SAVESLOT_COUNT) onloadrow(id - MENUID_LOADROW);
            break;
        case MENU_SAVELIST:
            if (id >= MENUID_SAVEROW + AUTOSAVE_SLOTS && id < MENUID_SAVEROW + SAVESLOT_COUNT)
                onsaverow(id - MENUID_SAVEROW);
            break;
        case MENU_LEVELS:
            // Either difficulty button leaves the screen open, so a level can still be picked.
            if (id == MENUID_NORMAL) gDifficulty = 0;
            if (id == MENUID_HARD) gDifficulty = 1;
            if (id >= MENUID_LEVELROW && id < MENUID_LEVELROW + missionlistsize())
                onlevelrow(id - MENUID_LEVELROW);
            break;
        case MENU_STORY:
            if (id == STORY_SKIP_ID)
                skipstory();
            else
                requestnextpage();
            break;
        default: break;
    }
}

void MenuScreen::onsaverow(int32_t slot) {
    const std::string name = (gMission ? gMission->getname() : std::string()) + " " + gamedatetext();
    if (Widget* row = window->find(MENUID_SAVEROW + slot)) {
        row->text = plainsavename(name);
        // Removes the label and detail that buildslots placed in a filled row, which would
        // otherwise stay there along with the new text.
        row->clearchildren();
        row->settheme(new Theme(new FrameImage(guitexture(TEX_FRAME))));
    }
    if (!writesave(slot, name)) {
        // The list stays, so the player sees that nothing was saved and can try again.
        floatingerror(kSaveFailedText);
        return;
    }
    GuiManager* gui = gGuiManager;
    gui->setmenu(gui->backmode, gui->backmode);
}

void MenuScreen::onloadrow(int32_t slot) {
    switch (loadsave(slot)) {
        case LoadResult::Missing: return;
        case LoadResult::Refused:
            // The running game is as it was; the list stays and says why.
            floatingerror(kLoadRefusedText);
            if (title) title->text = std::string("<#F00>") + kLoadRefusedText + "<#>";
            return;
        case LoadResult::Loaded:
            // A load may rebuild the manager: ask for the live one.
            if (gGuiManager) gGuiManager->setmenu(MENU_NONE, MENU_INGAME);
            selectviewedcolony();
            return;
    }
}

void MenuScreen::onlevelrow(int32_t level) {
    // Starting a mission resets the game and rebuilds the manager; this screen and its
    // window stay alive until the menu step returns, and the new manager takes the menu.
    if (!startmission(level, true)) return;
    GuiManager* gui = gGuiManager;
    if (!gui) return;
    // If the start left a story page open, that page comes before the game view.
    if (currentstorypage()) {
        gBlankFrames = 1;
        gui->setmenu(MENU_STORY, MENU_INGAME);
    } else {
        gBlankFrames = 2;
        gui->setmenu(MENU_NONE, MENU_INGAME);
    }
}
