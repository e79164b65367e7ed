#include "campaign/mission.h"

#include <string>

Mission* gMission = nullptr;

Mission::Mission(const char* n) : name(n ? n : "") {}
Mission::~Mission() = default;

void Mission::setup(bool) { }
void Mission::choosemusic() { }
void Mission::oncolonyupdate(Colony*) { }
void Mission::daily() { }
void Mission::oncolonydaily(Colony*) { }
void Mission::onrivalcolonydaily(Colony*) { }
void Mission::monthly() { }
void Mission::planetai(Planet*) { }
void Mission::checkdebt(Faction*) { }
void Mission::aimonthly(Faction*) { }
void Mission::yearly() { }
int Mission::spawnraiders(Planet*, linklist&, int, int) { return 0; }
bool Mission::colonisecheck(Planet*, int, std::string&, bool&) { return false; }
bool Mission::issystemactive(StarSystem*) { return false; }
bool Mission::shipsavailable() { return false; }
void Mission::ontechresearched(int) { }
void Mission::onbuildingbuilt(int) { }
void Mission::removehostilecolonies(Planet*) { }
void Mission::oncontrolchange(Planet*, int, int) { }
void Mission::onfleetarrival(int, Planet*) { }
void Mission::onfleetday() { }
void Mission::fleetexperience(Fleet*) { }
void Mission::oncolonyfounded(Planet*) { }
void Mission::oncolonised(Colony*) { }
void Mission::oncolonyestablished(Planet*) { }
void Mission::oncolonytier(Planet*, int, int) { }
void Mission::onhyperspacetravel(Fleet*, StarSystem*, StarSystem*) { }
void Mission::ongatetravel(Fleet*, StarSystem*, StarSystem*) { }
void Mission::outfitstation(Design*, int) { }
void Mission::onmissionend() { }
void Mission::onmessageposted() { }
void Mission::onmessageopened() { }
void Mission::onmessagedeleted() { }
void Mission::onplanetview() { }
void Mission::oncolonyselected() { }
void Mission::ontradelink() { }
void Mission::onmineralsinrange() { }
std::string Mission::objectivetext(int, Planet*) { return std::string(); }
float Mission::progress() { return 0.0f; }
int Mission::objectivecount() { return 0; }
bool Mission::isendcode(int) { return false; }
bool Mission::iswincode(int) { return false; }
Planet* Mission::colonyshipsource(int) { return nullptr; }
int Mission::maxtier() { return 0; }
int Mission::maxtierat(Planet*) { return 0; }
bool Mission::announcerange() { return false; }
int Mission::playerfaction() { return 0; }
int Mission::fleetslots() { return 0; }
bool Mission::hyperdrivereachable(StarSystem*) { return false; }
bool Mission::gatereachable(StarSystem*) { return false; }
float Mission::maxfleetexperience() { return 0.0f; }
int Mission::planetdefence(Planet*) { return 0; }
int Mission::playercolonycount() { return 0; }
int Mission::combatrating() { return 0; }
int Mission::economyrating() { return 0; }
const char* Mission::briefing() { return ""; }
bool Mission::ishostile(int) { return false; }
void Mission::load(TextReader&) { }
void Mission::save(std::ostream&) { }

void postmessage(int, int, int, int) {}
void postandshowmessage(int, int, int, int) {}
void addobjective(int) {}
void simulateplanetyear(Planet*) {}
