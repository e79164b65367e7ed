/*
 * Plays a sequence of story pages and picks the menu that follows. startstory takes a
 * null-terminated page array and shows its first page; stepstoryfade then moves the fade with
 * time. requestnextpage only turns the fade downwards, and the page changes in a later
 * stepstoryfade, once the fade has dropped below 0. Stepping past the last page reaches the null
 * entry and calls endstory. The globals below hold the whole state, so one story runs at a time.
 */
#include "campaign/story.h"

#include "world/game.h"
#include "world/interfacehooks.h"

StoryPage** gStoryPages = nullptr;
int32_t gStoryPageIndex = 0;
// Runs from 0 to 1: up while gStoryAdvance is 0, down once it is 1.
float gStoryFade = 0.0f;
int32_t gStoryAdvance = 0;
StoryView* gStoryPanel = nullptr;

const char* const gHistoryTexts[4] = {
    "The Last War\n\n"
    "In 2020 the old alliances broke over water and fuel. What began as a border quarrel "
    "between two coastal states drew in their neighbours within a month, and their patrons "
    "within a year. Supply lines became targets, then cities. Satellites were blinded one "
    "after another until no army could see past its own horizon.\n\n"
    "For eleven years the fighting moved back and forth across three continents. Nobody won. "
    "The factories that could have rebuilt the world were turned to making shells, and the "
    "harvests failed for want of hands to bring them in. Historians would later call it the "
    "Last War, because those who lived through it swore there would never be another.",

    "The Nuclear Winter\n\n"
    "In the spring of 2031 a cornered government used what it had kept in reserve. Within "
    "six hours the answer came. Nine cities burned, and the smoke rose into the high air and "
    "stayed there.\n\n"
    "The sky turned brown for three summers. Crops withered under a weak sun, the seas grew "
    "cold and the great migrations began: hundreds of millions walking towards the equator "
    "with what they could carry. The war ended not with a treaty but because there was "
    "nothing left to fight with. When the sun broke through again in 2035, a third of "
    "humanity was gone, and the survivors counted their dead in silence.",

    "The World Knights\n\n"
    "Out of the ruins came the World Knights, volunteers who crossed every border that still "
    "stood to dig wells, clear fallout and feed the camps. They answered to no flag. Their "
    "engineers rebuilt the power grids, their doctors ended the fevers, and their pilots "
    "flew the last working shuttles to repair the orbital stations that the war had "
    "abandoned.\n\n"
    "By 2048 the Knights spoke for more people than any government. Their councils proved "
    "that the surviving nations could share one plan, and their stations above the clouds "
    "showed where that plan must lead: away from a worn-out Earth, out to the Moon, to Mars "
    "and beyond.",

    "The United Earth Order\n\n"
    "In 2056 the remaining nations signed the Charter of the United Earth Order in the rebuilt "
    "halls of Geneva. The UEO took over the Knights' stations and shipyards and was given one "
    "task: to settle the solar system so that humanity would never again stake its whole "
    "future on a single world.\n\n"
    "The old powers signed, but they did not forget themselves. The Colonial, European, Asian, "
    "American and African blocs each keep their own fleets and their own ambitions, and every "
    "new colony is a vote in the councils to come. Now the first colony ships stand ready in "
    "orbit. The year is 2062, and the frontier is open.",
};

namespace {

StoryPage sLastWar = {"Story/LastWar.BMP", gHistoryTexts[0], STORYPAGE_PICTURE};
StoryPage sNuclear = {"Story/Nuclear.BMP", gHistoryTexts[1], STORYPAGE_PICTURE};
StoryPage sWorldKnights = {"Story/WorldKnights.BMP", gHistoryTexts[2], STORYPAGE_PICTURE};
StoryPage sUEO = {"Story/UEO.BMP", gHistoryTexts[3], STORYPAGE_PICTURE};

// A summary asked for during play is shown at once and changes pages without fading.
bool fades() { return gStoryIsBriefing || (gGame && gGame->missionresult != 0); }

bool running() { return gStoryPages != nullptr; }

}  // namespace

// The closing null is what ends a story, so each page array needs one. Here indices 0 to 4 are
// pages and index 5 is the end.
StoryPage* gIntroPages[] = {&sLastWar, &sNuclear, &sWorldKnights, &sUEO, &gMissionPage, nullptr};
StoryPage* gSummaryPages[] = {&gMissionPage, nullptr};

void startstory(StoryPage** pages) {
    gStoryPages = pages;
    gStoryPageIndex = 0;
    gStoryFade = 0.0f;
    gStoryAdvance = 0;
    // Without fading the page starts at full value, so stepstoryfade has nothing left to raise.
    if (!fades()) gStoryFade = 1.0f;
    showstorypage();
}

StoryPage* currentstorypage() {
    if (!running() || gStoryPageIndex < 0) return nullptr;
    return gStoryPages[gStoryPageIndex];
}

bool storyonlastpage() {
    // Reading one entry ahead is within the array because the current entry is known not to be the
    // null.
    return currentstorypage() != nullptr && gStoryPages[gStoryPageIndex + 1] == nullptr;
}

void requestnextpage() {
    gStoryAdvance = 1;
    // From 0, the next step with any time in it goes below 0 and turns the page at once.
    if (!fades()) gStoryFade = 0.0f;
}

void nextstorypage() {
    if (!currentstorypage()) {
        endstory();
        return;
    }
    ++gStoryPageIndex;
    // The index now rests on the null entry, so currentstorypage returns null and a further call
    // goes straight to endstory.
    if (!currentstorypage()) {
        endstory();
        return;
    }
    showstorypage();
    gStoryFade = 0.0f;
    gStoryAdvance = 0;
}

void skipstory() {
    if (!currentstorypage()) {
        endstory();
        return;
    }
    // Stops on the last page instead of ending the story: from page 1 of the intro it goes on to
    // index 4, the mission page. Leaving that page still takes requestnextpage or nextstorypage.
    while (gStoryPages[gStoryPageIndex + 1] != nullptr) {
        ++gStoryPageIndex;
        showstorypage();
        gStoryFade = 0.0f;
        gStoryAdvance = 0;
    }
}

void endstory() {
    gStoryFade = 0.0f;
    gStoryAdvance = 0;
    InterfaceHooks& gui = interfacehooks();
    gui.setblankframes(2);
    // The briefing is tested first, so closing one leaves missionresult alone even when it is set.
    if (gStoryIsBriefing) {
        gui.setmenu(MENU_NONE, MENU_INGAME);
    } else if (gGame && gGame->missionresult != 0) {
        gui.setmenu(MENU_LEVELS, MENU_MAIN);
        // Cleared once the result has chosen the menu; left set, it would make fades treat a later
        // summary during play as the end of a mission.
        gGame->missionresult = 0;
    } else {
        gui.setmenu(MENU_INGAME, MENU_INGAME);
    }
}

void showstorypage() {
    // Does nothing without a panel, so the story can advance before one is registered in
    // gStoryPanel.
    if (currentstorypage() && gStoryPanel) gStoryPanel->showstorypage();
}

void stepstoryfade(float seconds) {
    // A full fade takes two thirds of a second: a step of 0.1 s moves it by 0.15.
    const float d = seconds * 1.5f;
    if (gStoryAdvance == 0) {
        gStoryFade += d;
        if (gStoryFade > 1.0f) gStoryFade = 1.0f;
    } else {
        gStoryFade -= d;
        // nextstorypage resets the fade to 0 and gStoryAdvance to 0, so the following step raises
        // the new page.
        if (gStoryFade < 0.0f) nextstorypage();
    }
}
