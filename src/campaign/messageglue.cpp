#include "campaign/messageglue.h"

#include "campaign/message.h"
#include "campaign/messagelog.h"
#include "campaign/mission.h"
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

int datecode(const Game& g) { return g.year * 360 + (g.month - 1) * 30 + (g.day - 1); }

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
  // Stand-in for the research table's names (Research::get()->names) until research lands.
  static const char* const kNames[46] = {
      "Fuel Synthesization", "Colonial quarters", "Expanded colonial quarters",
      "Advanced colonial quarters", "Atmospheric Terraforming",
      "Advanced Atmospheric Generation", "Asteroid Mining", "Colonial Industry",
      "Advanced Industry", "Colonial Power Generation", "Long range thrust drives",
      "Advanced thrust drives", "Nuclear Power Systems", "Fusion Power Systems",
      "MegaCity Management", "Atmospheric Farms", "Aeroponics", "Colony Shielding",
      "Orbital Sensor Arrays", "Fighter Chassis", "Corvette Chassis", "Frigate Chassis",
      "Cruiser Chassis", "Station Chassis", "Missile Defences", "High Payload Rockets",
      "Advanced Rockets", "Shield Evasion Torpedoes", "Military Lasers", "Advanced Lasers",
      "Energised Plating", "Electronic Defence Systems", "Energy Shielding",
      "Advanced Missiles", "Military Missiles", "Nuclear Rockets", "Pulsed Lasers",
      "Focused Lasers", "Heavy Torpedoes", "Nuclear Torpedoes", "Heavy Lances",
      "Gauss Weaponary", "Advanced Gauss Technology", "Advanced Rail Guns",
      "Heavy Rail Guns", "NO NAME YET"};
  return topic >= 0 && topic < 46 ? kNames[topic] : std::string();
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

void show(Game& g, Message* m) {
  g.shownmessage = m;
  g.showmessage();
}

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

// Stand-ins for the drawing layer (grenable, grcolourargb, grbegin/grvertex2, drawtextright,
// drawmarkuptext, hovertag) until it lands: the bar keeps its colour so the layer's
// callers see the same state, but nothing is drawn.
namespace {
uint32_t gColour = 0xFFFFFFFFu;
}
void enableblend() {}
void setcolour(uint32_t argb) { gColour = argb; }
uint32_t currentcolour() { return gColour; }
void halvealpha() { gColour = ((gColour >> 25) << 24) | (gColour & 0xFFFFFFu); }
void quad(float, float, float, float, float, float, float, float) {}
void drawtextright(const std::string&, float, float, float) {}
void drawtextcentred(const std::string&, float, float, float) {}
void drawtext(const std::string&, float, float, float) {}
void beginbar() {}
void endbar() {}
std::string hovertag(int helpid) { return "<?" + std::to_string(helpid) + ">"; }

}  // namespace messageglue
