// What messages need of the rest of the world: the Game's calendar and tables, the clock,
// the research and the mission, behind one small set of calls. The message bar's drawing
// calls are in ui/messagebar.h.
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

}  // namespace messageglue
