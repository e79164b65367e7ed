// The game view's pick passes and clicks. Each pass builds the camera of its layer on the
// world stack (the view stack stays at its identity base) and hit-tests the cursor ray against
// what the layer would draw, with the layer's type and the object's index as pick names.
#include "ui/gameview.h"

#include <cmath>

#include "platform/win32/windows.h"
#include "render/camera.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/scene.h"
#include "render/shellglobals.h"
#include "render/systemview.h"
#include "ui/deploy.h"
#include "ui/guimanager.h"
#include "world/buildorders.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/game.h"
#include "world/keyheld.h"
#include "world/message.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {

// The first name of a hit: the layer it came from. The second name is the object's index within
// that layer.
constexpr uint32_t kPickSector = 1, kPickBody = 4, kPickSystem = 5;
// A hit with two names takes five words, so about a hundred hits fit.
constexpr int32_t kSelectWords = 512;
constexpr int32_t kClickSound = 9;  // played at once for a clicked body or system
// Help ids the pick publishes for what lies under the cursor.
constexpr int32_t HELP_BODY = 166, HELP_SYSTEM = 4342, HELP_OWNHUB = 79, HELP_RIVALHUB = 4331,
                  HELP_STRUCTURE = 37, HELP_MINERALS = 4289;

uint32_t gSelectBuffer[kSelectWords];

// Without mission hooks an explored system counts as reachable.
bool hyperreachable(StarSystem* s) {
    return gMissionHooks ? gMissionHooks->hyperdrivereachable(s) : s->explored != 0;
}
// Without mission hooks there are no gates to travel by.
bool gatereachable(StarSystem* s) { return gMissionHooks && gMissionHooks->gatereachable(s); }

}  // namespace

// The mean of both depth codes, scaled so that 2^31 becomes 1.0; results run from 0 to just under
// 2. They are never negative, which leaves -1 free in pick to mean that nothing has been hit.
double pickdepth(uint32_t mindepth, uint32_t maxdepth) {
    // Far hits have codes above 2^31: their 32-bit sum would wrap and put them nearest.
    const uint64_t sum = uint64_t(mindepth) + uint64_t(maxdepth);
    return double(sum) * (1.0 / 2147483648.0) * 0.5;
}

// Unprojects the cursor at the near and far planes through the matrices current at the call, so
// projection and world have to be set up before. Without a mouse the ray goes through the middle
// of the display.
void cursorray(float* origin, float* direction) {
    D3DVIEWPORT9 vp{};
    vp.X = 0;
    vp.Y = 0;
    vp.Width = DWORD(gDisplayWidth > 0 ? gDisplayWidth : 1);
    vp.Height = DWORD(gDisplayHeight > 0 ? gDisplayHeight : 1);
    vp.MinZ = 0.0f;
    vp.MaxZ = 1.0f;
    const float px = gMouse ? float(gMouse->pixelx) : float(vp.Width) * 0.5f;
    const float py = gMouse ? float(gMouse->pixely) : float(vp.Height) * 0.5f;
    const D3DXVECTOR3 s0(px, py, 0.0f), s1(px, py, 1.0f);
    D3DXVECTOR3 a(0, 0, 0), b(0, 0, 1);
    D3DXVec3Unproject(&a, &s0, &vp, grprojectionmatrix(), grviewmatrix(), grworldmatrix());
    D3DXVec3Unproject(&b, &s1, &vp, grprojectionmatrix(), grviewmatrix(), grworldmatrix());
    D3DXVECTOR3 d = b - a;
    const float len = D3DXVec3Length(&d);
    // If both points coincide, the direction stays zero instead of being divided by zero.
    if (len > 0.0f) d /= len;
    direction[0] = d.x;
    direction[1] = d.y;
    direction[2] = d.z;
    // The ray starts 10 units before the near point, along its own direction.
    origin[0] = a.x - 10.0f * d.x;
    origin[1] = a.y - 10.0f * d.y;
    origin[2] = a.z - 10.0f * d.z;
}

// Hit-tests the star systems. It runs inside pick's select pass and relies on the ray, projection
// and name stack set up there.
void Game::picksystems() {
    double s = 0.01, g = 100.0;
    // Far out, the scales shrink as the zoom grows, keeping the numbers small: at zoom 40,000, s
    // is 0.00075 and the camera stands about 30 units away, while g is 2.5.
    if (zoom > 3000.0) s = 30.0 / zoom;
    if (zoom > 1000.0) g = 100000.0 / zoom;
    const double size = currentplanet ? currentplanet->size : 0.0;
    grpushmatrix();
    grloadidentity();
    grtranslate(0.0f, 0.0f, float(-s));
    grtranslate(0.0f, 0.0f, float(-(size + zoom) * s));
    getcamera()->applyview(float(10.0 * s));
    grloadname(kPickSystem);
    if (zoom > ZOOM_GALAXY && currentsystem && systems) {
        grpushmatrix();
        // Puts the current system at the origin, so the other systems lie around it.
        grtranslate(float(-g * currentsystem->x), float(-g * currentsystem->y), float(-g * currentsystem->z));
        for (int32_t i = 0; i < systemcount; ++i) {
            StarSystem* sys = &systems[i];
            if (!sys->planets || sys->planetcount < 1) continue;
            // The current system is tested even when it cannot be reached; pick then gives its
            // help id but neither hover nor travel.
            if (!hyperreachable(sys) && !gatereachable(sys) && sys != currentsystem) continue;
            grpushmatrix();
            grtranslate(float(g * sys->x), float(g * sys->y), float(g * sys->z));
            // Pushed on top of the layer's name and popped again, so each hit carries this
            // system's index alone.
            grpushname(uint32_t(i));
            grpicksphere(2.5f);
            grpopname();
            grpopmatrix();
        }
        grpopmatrix();
    }
    grpopmatrix();
}

// Finds what lies under the cursor, then carries out the mouse's orders. The layers are hit-tested
// first, the hits are read into the hover fields, and clicks are acted on after that, because an
// order may change the current planet or system.
void Game::pick() {
    GuiManager* gm = gGuiManager;
    Mouse* mouse = gMouse;
    // While a dialog asks a question the map takes no hover and gives no order: the answer
    // must be about what the dialog says.
    if (!gm || !mouse || gm->modal) {
        hoveredsector = -1;
        if (gm) gm->hoveredplanet = gm->hoveredsystem = -1;
        return;
    }
    double x0 = 0.0, y0 = 0.0, width = 1.0;
    gm->viewport(x0, y0, width);
    grselectbuffer(kSelectWords, gSelectBuffer);
    grrendermode(GR_SELECT);
    grinitnames();
    // Gives the name stack its first entry, which each layer then replaces with grloadname.
    grpushname(kPickSector);

    double nearest = -1.0;
    int message = -1;
    if (!gm->battle) {
        message = messagelog.hittest();
        // A message lies in front of the map: a sector has to be strictly nearer than this to be
        // hovered, which is impossible while it stays 0.
        if (message >= 0) nearest = 0.0;
    }

    grmatrixmode(GR_PROJECTION);
    grpushmatrix();
    grloadidentity();
    grtranslate(float(-x0), float(-y0), 0.0f);
    setpickprojection(float(width));
    grmatrixmode(GR_MODELVIEW);
    grpushmatrix();
    grloadidentity();
    // Taken with an identity world matrix, before a layer adds its own transforms, so one ray
    // serves all the layers.
    cursorray(gPickRayOrigin, gPickRayDirection);
    grpopmatrix();

    Planet* planet = currentplanet;
    const double size = planet ? planet->size : 0.0;
    // Sectors of the current planet.
    grpushmatrix();
    grloadidentity();
    grtranslate(0.0f, 0.0f, -1.0f);
    grtranslate(0.0f, 0.0f, float(-(size + zoom)));
    getcamera()->applyview(1.0f);
    grtranslatev(camerafocus);
    if (planet) planet->translatetoorbit(5.0, orbitaltime);
    grloadname(kPickSector);
    // Sectors are picked only close to the planet. In select mode drawing the outlines records
    // hits.
    if (planet && zoom < 6.0) planet->drawoutlines();
    grpopmatrix();

    // Bodies of the current system, once the system view has been drawn.
    if (gRingAlpha > 0.0 && currentsystem) {
        grpushmatrix();
        grloadidentity();
        grtranslate(0.0f, 0.0f, -0.1f);
        // This layer has a tenth of the sector layer's scale: distance, focus and orbit factor
        // (5.0 there, 0.5 here) shrink together. Changing one alone would move the spheres away
        // from the bodies.
        grtranslate(0.0f, 0.0f, float(-(size + zoom) * 0.1));
        getcamera()->applyview(1.0f);
        const float o[3] = {camerafocus[0] * 0.1f, camerafocus[1] * 0.1f, camerafocus[2] * 0.1f};
        grtranslatev(o);
        grloadname(kPickBody);
        for (int32_t i = 0; i < currentsystem->planetcount; ++i) {
            Planet& body = currentsystem->planets[i];
            if (body.size > 50.0) continue;
            grpushmatrix();
            body.translatetoorbit(0.5, orbitaltime);
            // A body the player does not know, or one seen from orbit or nearer, cannot be picked.
            if (body.known && viewlevel > VIEW_ORBIT) {
                grpushmatrix();
                grpushname(uint32_t(i));
                grpicksphere(7.5f);
                grpopname();
                grpopmatrix();
            }
            grpopmatrix();
        }
        grpopmatrix();
    }

    if (zoom > 37500.0) picksystems();

    grmatrixmode(GR_PROJECTION);
    grpopmatrix();
    grmatrixmode(GR_MODELVIEW);
    // Leaving select mode gives the number of hits. The matrices are back in place by now, so
    // later drawing is not affected.
    const int32_t hits = grrendermode(GR_RENDER);

    hoveredsector = -1;
    gm->hoveredplanet = -1;
    gm->hoveredsystem = -1;
    int hovered = -1, clickedbody = -1, clickedsystem = -1;
    const bool leftpress = mouse->pressed == MOUSE_LEFT;
    uint32_t type = 0, index = 0;
    const uint32_t* record = gSelectBuffer;
    const uint32_t* end = gSelectBuffer + kSelectWords;
    // A record is the name count, the two depth codes and then the names, so it is 3 + names words
    // long. Both checks stop the reading at the buffer's end.
    for (int32_t h = 0; h < hits && record + 3 <= end; ++h) {
        const uint32_t names = record[0];
        if (record + 3 + names > end) break;
        const double depth = pickdepth(record[1], record[2]);
        if (names >= 2) {
            type = record[3];
            index = record[4];
        }
        record += 3 + names;
        if (type == kPickBody && currentsystem && int32_t(index) < currentsystem->planetcount) {
            gm->hoveredplanet = int32_t(index);
            gm->tooltip.maphelpid = HELP_BODY + int32_t(index);
            if (leftpress) {
                clickedbody = int32_t(index);
                nearest = depth;
                soundhooks().playsound(kClickSound, true);
            }
        } else if (type == kPickSystem && systems && int32_t(index) < systemcount) {
            gm->tooltip.maphelpid = HELP_SYSTEM + int32_t(index);
            StarSystem* sys = &systems[index];
            // An unreachable system still has its help text but cannot be hovered or clicked.
            if (hyperreachable(sys) || gatereachable(sys)) {
                gm->hoveredsystem = int32_t(index);
                if (leftpress) {
                    clickedsystem = int32_t(index);
                    nearest = depth;
                    soundhooks().playsound(kClickSound, true);
                }
            }
        }
        // The nearest sector wins. With nearest still at -1 the first one is taken at any depth.
        if ((depth < nearest || nearest == -1.0) && type == kPickSector && planet &&
            int32_t(index) < planet->sectorcount) {
            hovered = int32_t(index);
            nearest = depth;
        }
    }

    if (hovered != -1) hoveredsector = hovered;
    // Given after the loop, since these orders can replace the system and planet the indices were
    // checked against.
    if (clickedbody != -1) confirmdeploy(clickedbody);
    if (clickedsystem != -1) travelto(clickedsystem);

    // What lies under the cursor, every frame it rests there. The orders above may have
    // changed the current planet: the sector belongs to the one it was picked on.
    if (hoveredsector != -1 && planet && planet == currentplanet && planet->validsector(hoveredsector)) {
        const int s = hoveredsector;
        Colony* c = planet->sectorcolonies ? planet->sectorcolonies[s] : nullptr;
        if (c == previewplaceholder()) c = nullptr;
        if (c) {
            // Resting the cursor on a colony is enough to select it; no click is needed.
            selectedcolony = c;
            if (gMissionHooks) gMissionHooks->oncolonyselected();
            gm->setcolony(c);
            if (s == c->homesector && c->factionid() == missionplayerfaction())
                gm->tooltip.maphelpid = HELP_OWNHUB;
            else if (s == c->homesector)
                gm->tooltip.maphelpid = HELP_RIVALHUB + c->factionid();
            else if (planet->structures[s] >= 0)
                gm->tooltip.maphelpid = HELP_STRUCTURE + planet->structures[s];
        } else if (planet->resources && (planet->resources[s] & RESOURCE_MINERALS) && planet->surveyed) {
            // Minerals are hinted at only once the planet has been surveyed, and only where no
            // colony holds the sector.
            gm->tooltip.maphelpid = HELP_MINERALS;
        }
    } else if (hoveredsector != -1 && planet != currentplanet) {
        // After a change of planet the old sector number would point at some other place, and the
        // build click below would use it.
        hoveredsector = -1;
    }

    // The mouse orders; the first that matches applies.
    const bool shift = keyheld(VK_SHIFT);
    // Held keys count on each frame, so shift with the left button builds along a drag, while a
    // plain press acts once.
    const bool shiftleft = shift && keyheld(VK_LBUTTON);
    const bool shiftmiddle = shift && keyheld(VK_MBUTTON);
    const uint32_t pressed = mouse->pressed;
    Message* m = message >= 0 ? messagelog.get(message) : nullptr;
    if (pressed == MOUSE_LEFT || shiftleft) {
        // A message takes the click before the sector beneath it.
        if (m) {
            shownmessage = m;
            showmessage();
            gSoundCue = SOUND_SELECT;
        } else if (hoveredsector != -1) {
            buildclick(hoveredsector, shiftleft);
        }
    } else if (pressed == MOUSE_MIDDLE) {
        if (m)
            gotomessage(m);
        else
            demolishselected();
    } else if (keyheld(VK_DELETE) || keyheld(VK_BACK) || shiftmiddle) {
        demolishselected();
    } else if (pressed == MOUSE_RIGHT && m) {
        // A deletable message is deleted. One that must stay is closed if it has been read and
        // opened if not, so an unread message is not dismissed unseen.
        if (messagedeletable(*m)) {
            deletemessage(*m);
            closemessagepanel();
            gSoundCue = SOUND_PANEL_CLOSED;
        } else if (m->read) {
            closemessagepanel();
            gSoundCue = SOUND_PANEL_CLOSED;
        } else {
            shownmessage = m;
            showmessage();
        }
        selectedfleet = nullptr;
    } else if (pressed == MOUSE_RIGHT) {
        selectedfleet = nullptr;
    }
}

// Selects the player's colony whose home sector faces the viewer most directly and opens its
// panel. Gives null outside the surface view or when the planet has no such colony.
Colony* selectviewedcolony() {
    Game* g = gGame;
    GuiManager* gm = gGuiManager;
    if (!g || !gm || g->viewlevel > VIEW_SURFACE || !g->currentplanet) return nullptr;
    Planet* planet = g->currentplanet;
    // The eye looks along the view's z axis: the point it faces turns to (0, 0, -1).
    const float* r = getcamera()->rotation;
    Colony* best = nullptr;
    // Above the largest z of a unit vector, so the first colony is accepted even on the far side.
    double nearest = 2.0;
    for (linkable* l = planet->colonies.head; l; l = l->next) {
        Colony* c = static_cast<Colony*>(l);
        const int s = c->homesector;
        if (c->factionid() != missionplayerfaction() || !planet->validsector(s)) continue;
        // Sectors are drawn at (x, y, -z).
        const double p[3] = {planet->sectorx[s], planet->sectory[s], -planet->sectorz[s]};
        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length <= 0.0) continue;
        // The z part of the rotated direction, divided by the length so that only the angle
        // counts. A sector at -0.9 beats one at 0.3.
        const double z = (p[0] * r[2] + p[1] * r[6] + p[2] * r[10]) / length;
        if (z < nearest) {
            nearest = z;
            best = c;
        }
    }
    if (!best) return nullptr;
    g->selectedcolony = best;
    gm->setcolony(best);
    gm->showpanel(PANEL_COLONY, true);
    return best;
}

// Applies a click on a sector of the current planet. With the build panel closed it can only open
// it, over a colony of the player; with it open it works a structure, places a building or starts
// a colonisation.
void buildclick(int sector, bool shiftdrag) {
    Game* g = gGame;
    GuiManager* gm = gGuiManager;
    if (!g || !gm) return;
    Planet* planet = g->currentplanet;
    if (!planet || !planet->validsector(sector)) return;
    const int player = missionplayerfaction();
    Colony* holder = planet->sectorcolonies ? planet->sectorcolonies[sector] : nullptr;
    if (holder == previewplaceholder()) holder = nullptr;
    if (!g->buildpanelopen()) {
        if (holder && holder->factionid() == player) gm->showpanel(PANEL_BUILD, true);
        return;
    }
    // On a plain click these structures respond themselves and nothing is built. A drag passes
    // over them, as it would otherwise toggle panels on its way.
    if (!shiftdrag) {
        switch (planet->structures[sector]) {
            case BUILD_SHIPYARD:
                if (!gMissionHooks || gMissionHooks->shipsavailable()) gm->togglepanel(PANEL_DESIGN);
                return;
            case BUILD_RESEARCH: gm->togglepanel(PANEL_RESEARCH); return;
            case BUILD_STARPORT:
                if (planet->orbitfleet) g->selectedfleet = planet->orbitfleet;
                return;
            default: break;
        }
    }
    if (g->buildtype != BUILD_COLONYHQ) {
        const int r = buildonsector(planet, sector, g->selectedcolony, g->buildtype);
        // A drag crosses many sectors, so its failures stay silent instead of raising a popup for
        // each.
        if (r != BUILDOK && !shiftdrag) buildfailurepopup(r);
        return;
    }
    // Founding a colony can open a dialog, so it needs a plain click.
    if (shiftdrag) return;
    // A positive result is the reason for a refusal and 0 allows the order; a negative one ends
    // the click without a message.
    const int r = planet->canbuild(sector, BUILD_COLONYHQ, player);
    if (r > 0)
        buildfailurepopup(r);
    else if (r == 0)
        ordercolonisation(sector);
}

// Draws the open menu screen, else the game view's scene; the scene's 2D pass draws the
// interface over it (once, and not while Tab hides it).
void Game::render() {
    if (gGuiManager && gGuiManager->drawmenu()) return;
    drawscene();
}
