// The game played through real input: a player builds on a sector, demolishes it, sends a
// fleet to another body and colonises one.
#include "played_game.h"

namespace {

TEST_F(PlayedGame, BuildDemolishSendAFleetAndColonise) {
    Game& g = *gGame;
    Planet* luna = g.currentplanet;
    ASSERT_NE(luna, nullptr);
    Colony* home = static_cast<Colony*>(luna->colonies.head);
    ASSERT_NE(home, nullptr);
    // The view turned to the colony's hub, as choosing the planet turns it.
    viewhooks().setcameraangles(float(luna->longitude[home->homesector] - 90.0),
                                float(luna->latitude[home->homesector] + 105.0), true);
    zoomto(VIEW_SURFACE_CLOSE);
    // The advisor's first message opens at once: a right click puts it away.
    ASSERT_TRUE(gGuiManager->ispanelopen(PANEL_MESSAGE));
    keep("played_message");
    clickat(W / 2, H / 2, SDL_BUTTON_RIGHT);
    ASSERT_FALSE(gGuiManager->modal);

    // Build: with the build panel open (a click on the colony opens it), a click on free
    // land builds the chosen type.
    const int type = BUILD_HYDROPONICS;
    keep("played_luna");
    const int s = freesector(type);
    ASSERT_GE(s, 0);
    int px = 0, py = 0;
    ASSERT_TRUE(hoversector(s, px, py)) << "no pixel picks sector " << s;
    if (!g.buildpanelopen()) clickat(px, py);
    ASSERT_TRUE(g.buildpanelopen());
    clickwidget(gGuiManager->buildpanel, 4164 + type);
    ASSERT_EQ(g.buildtype, type);
    ASSERT_TRUE(hoversector(s, px, py));
    const int cash = gFactions[FACTION_COLONIAL].cash();
    clickat(px, py);
    EXPECT_EQ(luna->structures[s], type);
    EXPECT_EQ(gFactions[FACTION_COLONIAL].cash(), cash - gBuildingCosts[type]);

    keep("played_preview");  // the preview over a built sector, tinted as refused

    // Demolish with Space over it; build again and pull it down with Delete held.
    moveto(px, py);
    frame();
    key(SDL_SCANCODE_SPACE, true);
    frame();
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_EQ(luna->structures[s], STRUCTURE_NONE);
    keep("played_demolished");
    clickat(px, py);
    ASSERT_EQ(luna->structures[s], type);
    key(SDL_SCANCODE_DELETE, true);
    frame();
    key(SDL_SCANCODE_DELETE, false);
    frame();
    EXPECT_EQ(luna->structures[s], STRUCTURE_NONE);

    // F1 pauses the game, so that no advisor's message opens over the map from here on.
    key(SDL_SCANCODE_F1, true);
    frame();
    key(SDL_SCANCODE_F1, false);
    frame();
    ASSERT_EQ(gamespeed(), 0);

    // A fleet sent to another body through the travel dialog.
    g.designs[0].setchassis(CHASSIS_FRIGATE);
    g.designs[0].valid = 1;
    Fleet* fleet = new Fleet(true, luna);
    Ship* ship = new Ship(&g.designs[0], 0);
    ship->owner = FACTION_COLONIAL;
    fleet->ships.pushback(ship);
    fleet->fuelneed = 1;
    g.selectedfleet = fleet;
    zoomto(VIEW_INNER_SYSTEM);
    const int target = 5;  // Mars
    Planet* body = &g.currentsystem->planets[target];
    body->known = 1;
    bodypixel(target, px, py);
    clickat(px, py);
    ASSERT_TRUE(gGuiManager->ispanelopen(PANEL_TRAVEL)) << "no travel question";
    keep("played_travel");
    clickwidget(gGuiManager->traveldialog, 4149);
    EXPECT_FALSE(gGuiManager->ispanelopen(PANEL_TRAVEL));
    // Under way, or there already when the trip is short.
    EXPECT_TRUE(fleet->destination == body || fleet->location == body);
    EXPECT_EQ(g.selectedfleet, nullptr);

    // Colonise that body: a click selects it, the wheel brings its surface near, and a click
    // with the new-colony type on free land asks; Colonise founds the colony.
    body->owner = -1;
    home->shipyards = 1;
    gFactions[FACTION_COLONIAL].fueltoday = 1000;
    bodypixel(target, px, py);
    clickat(px, py);
    ASSERT_EQ(g.currentplanet, body);
    zoomto(VIEW_SURFACE_CLOSE);
    unlockbuilding(BUILD_COLONYHQ);  // later missions open it; the first one keeps it locked
    frame();
    clickwidget(gGuiManager->buildpanel, 4164 + BUILD_COLONYHQ);
    ASSERT_EQ(g.buildtype, BUILD_COLONYHQ);
    const int site = freesector(BUILD_COLONYHQ);
    ASSERT_GE(site, 0);
    ASSERT_TRUE(hoversector(site, px, py));
    button(SDL_BUTTON_LEFT, true);
    frame();
    button(SDL_BUTTON_LEFT, false);
    frame();
    ASSERT_TRUE(gGuiManager->ispanelopen(PANEL_COLONISE)) << "no colonisation question";
    keep("played_colonise");
    clickwidget(gGuiManager->colonisedialog, 4150);
    ASSERT_NE(body->sectorcolonies[site], nullptr);
    EXPECT_EQ(body->sectorcolonies[site]->factionid(), FACTION_COLONIAL);
    EXPECT_EQ(body->sectorcolonies[site]->shipsource, luna);
}

}  // namespace
