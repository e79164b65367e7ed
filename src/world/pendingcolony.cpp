// Stand-ins for the colony, building-type and message-log code, so that the world builds
// and is tested before that code lands. Each block switches itself off as soon as the
// file that holds the real definitions exists, so merging that code needs no edit here.
// Replaced by: Colony (founding, removal, save record, build check), the building-type
// tables and flags, Message and MessageLog (posting, update, clear).

#if !__has_include("world/colony.cpp")
#include <ostream>

#include "foundation/textreader.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/planet.h"

void* Colony::operator new(std::size_t size) { return ::operator new(size); }
void Colony::operator delete(void* p, std::size_t) { ::operator delete(p); }

Colony::Colony(Planet* p, Faction* f, int home) : planet(p), faction(f), homesector(home) {
    populationcount = 10;
    if (p && p->validsector(home) && p->sectorcolonies) p->sectorcolonies[home] = this;
    if (p) p->colonies.pushback(this);
}

Colony::~Colony() {
    if (planet && planet->validsector(homesector) && planet->sectorcolonies &&
        planet->sectorcolonies[homesector] == this)
        planet->sectorcolonies[homesector] = nullptr;
}

int Colony::factionid() const { return faction ? faction->id : -1; }
int Colony::canbuild(int) const { return 0; }

// The stand-in record: faction, home sector, population.
void Colony::save(std::ostream& out) const {
    out << factionid() << ' ' << homesector << ' ' << populationcount << ' ';
}

Colony* Colony::load(Planet* p, TextReader& in, int) {
    int f = -1, home = -1, pop = 0;
    in >> f >> home >> pop;
    if (in.fail() || f < 0 || f >= FACTION_COUNT || !p || !p->validsector(home) || !gFactions) return nullptr;
    Colony* c = new Colony(p, &gFactions[f], home);
    c->populationcount = pop;
    return c;
}
#endif

#if !__has_include("world/building.cpp")
#include "world/building.h"

uint32_t* gBuildingFlags = nullptr;

bool isbuildingunlocked(int type) {
    return gBuildingFlags && type >= 0 && type < kBuildingTypes && (gBuildingFlags[type] & kBuildingUnlocked);
}

void resetbuildingflags() {
    if (gBuildingFlags)
        for (int i = 0; i < kBuildingTypes; ++i) gBuildingFlags[i] = 0;
}
#endif

#if !__has_include("campaign/messagelog.cpp")
#include <cstdlib>

#include "campaign/message.h"
#include "campaign/messagelog.h"

void* allocmessage(std::size_t size) { return ::operator new(size); }
void freemessage(void* p, std::size_t) { ::operator delete(p); }

Message::Message()
    : slide(0.0f), built(false), timer(0.0f), expired(false), read(false), icon(0), date(-1), link(-1),
      planet(nullptr), system(nullptr), sector(-1), advisor(0), textid(0) {}
Message::~Message() = default;
void Message::update(Game&) {}
void Message::dismiss() { expired = true; }

MessageLog::MessageLog() : capacity(0), array(nullptr), count(0), missionflags(0), slowdown(0) {}

MessageLog::~MessageLog() {
    clear();
    std::free(array);
}

void MessageLog::append(Message* m) {
    if (count == capacity) {
        int32_t grown = capacity ? capacity * 2 : 16;
        array = static_cast<Message**>(std::realloc(array, sizeof(Message*) * size_t(grown)));
        capacity = grown;
    }
    array[count++] = m;
}

void MessageLog::add(Message* m, uint8_t flags) {
    append(m);
    slowdown |= flags;
}

void MessageLog::update(Game&) {}

void MessageLog::clear() {
    for (int i = 0; i < count; ++i) delete array[i];
    count = 0;
    missionflags = 0;
}
#endif
