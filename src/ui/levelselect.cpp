// The level select (menu mode 6): the difficulty and the campaign's missions, with the lock,
// completion mark and score the profile holds for each.
#include "campaign/campaign.h"
#include "campaign/gametext.h"
#include "campaign/profile.h"
#include "render/font.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "ui/layout.h"
#include "ui/menuscreen.h"

namespace {
// List indices shown: 0..16 without 7.
constexpr int32_t LEVEL_LIST_END = 17;
constexpr int32_t LEVEL_LIST_GAP = 7;
}  // namespace

DifficultyButton::DifficultyButton(Theme* t, int32_t d) : Widget(t), difficulty(d) {}

// Worked out at every draw, so the buttons follow a change of gDifficulty without being rebuilt.
void DifficultyButton::drawat(GuiOrigin origin, Theme* t) {
    // The difficulty in force cannot be pressed again.
    enabled = gDifficulty != difficulty ? 1 : 0;
    Widget::drawat(origin, t);
}

LevelButton::LevelButton(Theme* t, int32_t l) : Widget(t), level(l) {}

void LevelButton::drawcontent(GuiOrigin origin) {
    const uint32_t c = enabled ? 0xFFFFFFFFu : 0xFFFFFF00u;
    Widget::drawcontent(origin);
    const Profile* p = Profile::get();
    // Without a profile the row shows neither mark nor score.
    const uint32_t won = p ? p->flags(level) : 0;
    const double midy = double(origin.y) + height / 2.0 - 0.025;
    if (won != 0) {
        // Bit 2 decides the mark: flags of 1 give icon 13, flags of 2 or 3 give icon 15.
        const int icon = (won & 2) ? 15 : 13;
        drawmarkuptext(icontag(icon), origin.x + 0.025, midy, 0.05, c);
    }
    if (p && p->score(level) != 0)
        drawmarkuptextright(levelscoretext(level), origin.x + width - 0.025, midy, 0.05, c);
    Widget::drawcontent(origin);
}

void MenuScreen::buildlevels() {
    Theme* buttons = framebuttontheme();
    Theme* panel = new Theme(new FrameImage(guitexture(TEX_FRAME)));
    Theme* inactive = new Theme(new FrameImage(guitexture(TEX_BUTTONDOWN)));
    // New themes have a count of 0. Holding them here keeps them alive while widgets come and go,
    // and lets the releases at the end delete one that no widget took, such as inactive when every
    // level is unlocked.
    holdtheme(buttons);
    holdtheme(panel);
    holdtheme(inactive);
    Theme* choice = gDefaultThemes ? gDefaultThemes->buttontheme : buttons;

    Widget* caption = new Widget(panel);
    window->add(caption, -1, difficultytext(0));
    // Caption and both buttons are 0.5 wide and sit side by side from -0.75 to 0.75; the hint
    // spans the same width just below.
    caption->setrect(-0.75f, 0.85f, 0.5f, 0.125f);
    Widget* normal = new DifficultyButton(choice, 0);
    window->add(normal, MENUID_NORMAL, difficultytext(1));
    normal->setrect(-0.25f, 0.85f, 0.5f, 0.125f);
    Widget* hard = new DifficultyButton(choice, 1);
    window->add(hard, MENUID_HARD, difficultytext(2));
    hard->setrect(0.25f, 0.85f, 0.5f, 0.125f);
    Widget* hint = new Widget(nullptr);
    window->add(hint, -1, "<#888>Play in Hard Mode to Score 100%<#>");
    hint->setrect(-0.75f, 0.725f, 1.5f, 0.125f);

    StackLayout* rows = new StackLayout(panel);
    window->add(rows, -1, "Select a level to play");
    for (int32_t i = 0; i < LEVEL_LIST_END; ++i) {
        // Skipping adds no widget, so no blank row appears: 16 rows are built and index 8 follows
        // index 6.
        if (i == LEVEL_LIST_GAP) continue;
        // The size test comes first, so missionunlocked is not asked about an index past the end
        // of the list.
        if (i >= missionlistsize() || !missionunlocked(i)) {
            rows->add(new Widget(inactive), -1, "<#666>--- ??? ---<#>");
            continue;
        }
        // The id carries the list index, not the row's place on screen, so the two differ after
        // the gap.
        rows->add(new LevelButton(buttons, i), MENUID_LEVELROW + i, missionname(i));
    }
    // Comes after the rows are added, since setrect places the children it finds. The title sits
    // at 0.61, the first level at 0.53 and the last at -0.67, above the Back button.
    rows->setrect(-0.6f, 0.61f, 1.2f, 0.08f);

    StackLayout* bottom = new StackLayout(new Theme);
    window->addchild(bottom);
    Widget* back = new Widget(buttons);
    bottom->add(back, MENUID_BACK, "Back");
    bottom->setrect(-0.25f, -0.975f, 0.5f, 0.125f);
    releaseimage(inactive);
    releaseimage(panel);
    releaseimage(buttons);
}
