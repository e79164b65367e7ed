/*
 * Forwards what the message code needs to the running game, the mission, the GUI and the drawing
 * layer, mostly in one-line calls. The only state kept here is the mouse position. Index lookups
 * answer a bad index with null or an empty string, so callers must test the result. For the icon
 * bar, beginbar binds the icon texture and turns texturing on, so it has to come before the quads
 * and endbar after them.
 */
#include "campaign/messageglue.h"

#include "campaign/message.h"
#include "campaign/messagelog.h"
#include "campaign/mission.h"
#include "render/gr.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"

namespace messageglue {

Game& game() { return *gGame; }
MessageLog& log(Game& g) { return g.messagelog; }

Tables tables(const Game& g) { return {g.textbodies, g.texttitles, g.texthints}; }

// Counts days on a calendar of twelve 30-day months, with month and day starting at 1. Year 2,
// month 3, day 4 gives 720 + 60 + 3 = 783, so two dates can be subtracted to get the days between
// them.
int datecode(const Game& g) { return g.year * 360 + (g.month - 1) * 30 + (g.day - 1); }

// The leading :: picks the global function; without it this would call itself without end.
float frametime() { return ::frametime(); }
double realclock() { return ::realclock(); }
void setgamespeed(int speed) { ::setgamespeed(speed); }
void requestsound(int cue) { gSoundCue = cue; }

const std::string& planetname(const Planet& p) { return p.name; }

void planetlocation(const Planet& p, int& planetindex, int& systemindex) {
  p.getlocation(planetindex, systemindex);
}

int systemindex(const StarSystem& s) { return s.index; }

StarSystem* findsystem(Game& g, int s) {
  if (!g.systems || s < 0 || s >= g.systemcount) return nullptr;
  return &g.systems[s];
}

Planet* findplanet(Game& g, int p, int s) {
  StarSystem* sys = findsystem(g, s);
  if (!sys || !sys->planets || p < 0 || p >= sys->planetcount) return nullptr;
  return &sys->planets[p];
}

int researchtopic() { return Research::get()->currenttopic; }

std::string researchname(int topic) {
  return topic >= 0 && topic < TECHNOLOGY_COUNT ? Research::get()->names[topic] : std::string();
}

// Stand-in for the objectives tracker's objectivedone until it lands: no objective is
// finished.
bool objectivedone(int) { return false; }

void onmessageposted() {
  if (gMission) gMission->onmessageposted();
}
void onmessagedeleted() {
  if (gMission) gMission->onmessagedeleted();
}

// The message is stored first because showmessage takes no argument.
void show(Game& g, Message* m) {
  g.shownmessage = m;
  g.showmessage();
}

// Clears the game's pointer only if it is this very message, so another one on show stays. It also
// works when no game exists.
void forgetshown(const Message* m) {
  if (gGame && gGame->shownmessage == m) gGame->shownmessage = nullptr;
}

float aspect() { return gGuiManager ? gGuiManager->aspect() : 4.0f / 3.0f; }

// Stand-in for the interface's mouse (gMouse) until it lands: tests place it.
namespace {
double gMouseX = -10.0, gMouseY = -10.0;
}
void setmouse(double x, double y) {
  gMouseX = x;
  gMouseY = y;
}
void mouse(double& x, double& y) {
  x = gMouseX;
  y = gMouseY;
}

// The bar's icons go through the drawing layer. Text drawing (drawtextright,
// drawmarkuptext) stands in as nothing until the font code lands.
void enableblend() {
  grenable(GR_BLEND);
  grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
}
void setcolour(uint32_t argb) { grcolourargb(argb); }
uint32_t currentcolour() { return gCurrentColour; }
// Shifting right by 25 drops the lowest alpha bit and halves the rest, rounding down: alpha 255
// becomes 127. The low 24 colour bits are kept.
void halvealpha() { gCurrentColour = ((gCurrentColour >> 25) << 24) | (gCurrentColour & 0xFFFFFFu); }
// Each texture coordinate is set before its vertex because a vertex takes the one current at that
// moment. The corners run round the edge, as a quad needs.
void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
  grbegin(GR_QUADS);
  grtexcoord2(u0, v0);
  grvertex2(x0, y0);
  grtexcoord2(u1, v0);
  grvertex2(x1, y0);
  grtexcoord2(u1, v1);
  grvertex2(x1, y1);
  grtexcoord2(u0, v1);
  grvertex2(x0, y1);
  grend();
}
void drawtextright(const std::string&, float, float, float) {}
void drawtextcentred(const std::string&, float, float, float) {}
void drawtext(const std::string&, float, float, float) {}
void beginbar() {
  if (gTexturehandler) grbindtexture(GR_TEXTURE2D, gTexturehandler->gettextureid(TEX_SPACEICONS));
  grenable(GR_TEXTURE2D);
  enableblend();
}
void endbar() { grdisable(GR_TEXTURE2D); }
// Stand-in for the interface's hovertag until the help regions land.
std::string hovertag(int helpid) { return "<?" + std::to_string(helpid) + ">"; }

}  // namespace messageglue
