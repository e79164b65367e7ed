// What messages need of the rest of the game: the Game's calendar and tables, the
// clock, the interface and the drawing layer, behind one small set of calls.
#pragma once

#include <cstdint>
#include <string>

class Game;
class Message;
class MessageLog;
class Planet;
class StarSystem;

namespace messageglue {

struct Tables {
  const std::string* bodies;
  const std::string* titles;
  const std::string* hints;
};

Game& game();
MessageLog& log(Game& game);
Tables tables(const Game& game);
int datecode(const Game& game);
float frametime();
double realclock();
void setgamespeed(int speed);
void requestsound(int cue);

const std::string& planetname(const Planet& planet);
void planetlocation(const Planet& planet, int& planetindex, int& systemindex);
int systemindex(const StarSystem& system);
// Planet `p` of system `s`, or null when either index is out of range.
Planet* findplanet(Game& game, int p, int s);
StarSystem* findsystem(Game& game, int s);

int researchtopic();
std::string researchname(int topic);
bool objectivedone(int id);

void onmessageposted();
void onmessagedeleted();
void show(Game& game, Message* m);
void forgetshown(const Message* m);

float aspect();
void mouse(double& x, double& y);
void setmouse(double x, double y);  // stand-in until the interface's mouse lands
uint32_t currentcolour();
void enableblend();
void setcolour(uint32_t argb);
void halvealpha();
void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);
void drawtextright(const std::string& text, float x, float y, float size);
void drawtextcentred(const std::string& text, float x, float y, float size);
void drawtext(const std::string& text, float x, float y, float size);
void beginbar();
void endbar();
std::string hovertag(int helpid);

}  // namespace messageglue
