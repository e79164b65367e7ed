/*
 * Creates, grows, links, saves and reloads a colony and keeps its planet's per-sector arrays in
 * step with it. A colony holds two lists, the claimed sectors it owns and the frontier ring around
 * them; a call to expand turns the ring into claimed land and collects a new one. The planet's
 * sectorcolonies entries point back at the colony for both lists, which is why the destructor has
 * to clear them. Food supply, read through the tier tables, sets how many people can live here.
 * Trade partners are saved as sector numbers and become pointers again in resolvetradepartner,
 * after loading.
 */
#include "world/colony.h"

#include <ostream>

#include "world/message.h"
#include "world/messagelog.h"
#include "world/missionhooks.h"
#include "foundation/gamerand.h"
#include "foundation/textreader.h"
#include "world/building.h"
#include "world/faction.h"
#include "world/ledger.h"
#include "world/planet.h"
#include "world/starsystem.h"

// Seven entries for six tiers, so that nexttierthreshold can read tier + 1 at tier 5 too.
const int gTierThresholds[7] = {1, 3, 6, 10, 25, 50, 100};

namespace {
struct TierRow {
    int low, high, hub;
};
// Each row's high is the next row's low, so a colony that fills its tier starts the next one at
// the bottom of its range. The hub is the structure put on the home sector when that tier is
// reached.
const TierRow kTiers[6] = {
    {10, 50, BUILD_COLONYHQ},        {50, 1000, BUILD_QUARTERS},        {1000, 5000, BUILD_QUARTERS2},
    {5000, 100000, BUILD_QUARTERS3}, {100000, 1000000, BUILD_CORPHUB2}, {1000000, 3000000, BUILD_CORPHUB3},
};
bool validtier(int t) { return t >= 0 && t <= 5; }

// Whether a sector's structure lets it join a claim's frontier.
bool claimable(int structure) {
    return structure == STRUCTURE_NONE || (structure >= 0 && structure <= 29) ||
           structure == STRUCTURE_ROCK || structure == STRUCTURE_INFECTED;
}

// Every planet whose colonies may be linked with colonies of `p`: the bodies of its
// system, or `p` alone before it belongs to one.
template <typename F>
void forsystemplanets(Planet& p, F f) {
    StarSystem* s = p.system;
    // The address test makes sure that p really is the body the system holds at that index;
    // otherwise p is visited alone.
    if (s && s->planets && p.index >= 0 && p.index < s->planetcount && &s->planets[p.index] == &p) {
        for (int i = 0; i < s->planetcount; ++i) f(s->planets[i]);
    } else {
        f(p);
    }
}
}  // namespace

Colony* gPreviewColony = nullptr;

Colony* previewplaceholder() {
    // One static object gives the marker a fixed address to compare against. Its planet is null,
    // so its destructor skips the work on planet data.
    static Colony marker;
    return &marker;
}

void expandclaim(int*& claimed, int& claimedcount, int*& frontier, int& frontiercount, Colony* marker,
                 Planet& planet, int faction, bool& minerals) {
    int* newclaimed = new int[claimedcount + frontiercount];
    for (int i = 0; i < claimedcount; ++i) newclaimed[i] = claimed[i];
    for (int i = 0; i < frontiercount; ++i) {
        newclaimed[claimedcount + i] = frontier[i];
        // Only claimed sectors get an owner; the new ring is marked through sectorcolonies alone.
        planet.owners[frontier[i]] = faction;
    }
    // Collect the new ring in the order it is reached; marking each joining sector at
    // once makes a sector reached twice join once.
    int capacity = 0;
    // Entry 0 of a neighbour row is the number of neighbours that follow. The sum is the most the
    // new ring can hold, since duplicates and taken sectors are dropped below.
    for (int i = 0; i < frontiercount; ++i) capacity += planet.neighbours[frontier[i]][0];
    int* newfrontier = new int[capacity > 0 ? capacity : 1];
    int newcount = 0;
    for (int i = 0; i < frontiercount; ++i) {
        const int32_t* nb = planet.neighbours[frontier[i]];
        for (int k = 1; k <= nb[0]; ++k) {
            int n = nb[k];
            // A sector that already names a colony is passed over, this colony's own included, so
            // the ring grows outwards only.
            if (planet.sectorcolonies[n] || planet.owners[n] == SECTOR_WATER) continue;
            if (!claimable(planet.structures[n])) continue;
            planet.sectorcolonies[n] = marker;
            newfrontier[newcount++] = n;
        }
    }
    for (int i = 0; i < newcount; ++i)
        if (planet.resources[newfrontier[i]]) minerals = true;
    // The old arrays can go only now, as the loops above read the old frontier to the end.
    delete[] claimed;
    delete[] frontier;
    claimed = newclaimed;
    claimedcount += frontiercount;
    frontier = newfrontier;
    frontiercount = newcount;
}

Colony::Colony(Planet* p, Faction* f, int home) {
    planet = p;
    faction = f;
    homesector = home;
    ledger = new Ledger();
    int maxdays = -1;
    // A new ship arrives 30 days after the latest one the faction still has bound for this planet:
    // with 12 days left on that one, this colony waits 42. With no other colony, or with all ships
    // arrived, it waits 30.
    for (linkable* l = p->colonies.head; l; l = l->next) {
        Colony* c = static_cast<Colony*>(l);
        if (c->faction == f && c->shipdaysleft > maxdays) maxdays = c->shipdaysleft;
    }
    shipdaysleft = maxdays < 0 ? 30 : maxdays + 30;
    shipdaystotal = 0;
    shipsource = p;
    p->colonies.pushback(this);

    claimed = nullptr;
    claimedcount = 0;
    frontier = new int[1]{home};
    frontiercount = 1;
    expand();
    p->structures[home] = BUILD_COLONYHQ;
    // The home sector has to name this colony before the second expand, or the first ring would
    // collect it again as a free neighbour.
    p->sectorcolonies[home] = this;
    p->owners[home] = factionid();

    // Ten people match a food supply of 1 at tier 0: population() gives 10 + (1 - 1) * 40 / 2 =
    // 10.
    populationcount = 10;
    populationchange = 0;
    if (gMissionHooks) gMissionHooks->oncolonyfounded(p);
    foodsupply = 1;
    powermade = 1;
    // The colony now starts with its home and first ring claimed, and the second ring as its
    // frontier.
    expand();
}

Colony::~Colony() {
    if (planet) {
        // Partners may stand on other planets of the system, so links are cut across all of them.
        // Colonies that traded with this one lose their pointer and exports, and the partner this
        // one fed drops the imports it had counted.
        forsystemplanets(*planet, [this](Planet& p) {
            for (linkable* l = p.colonies.head; l; l = l->next) {
                Colony* c = static_cast<Colony*>(l);
                if (c == this) continue;
                if (c->tradepartner == this) {
                    c->tradepartner = nullptr;
                    c->foodexports = 0;
                }
                if (tradepartner == c) c->foodimports -= foodexports;
            }
        });
        // Ruins are random: a structure numbered below 30 vanishes with a 30% chance on claimed
        // land and 80% on the frontier.
        auto lose = [this](int s, int chance) {
            planet->sectorcolonies[s] = nullptr;
            int st = planet->structures[s];
            if (st < 30 && gamerand() % 100 < chance) {
                if (st == BUILD_ORBITALRECEIVER) planet->receiversbuilt -= 1;
                planet->structures[s] = STRUCTURE_NONE;
            }
        };
        for (int i = 0; i < claimedcount; ++i) lose(claimed[i], 30);
        for (int i = 0; i < frontiercount; ++i) lose(frontier[i], 80);
        // The hub goes for certain, whatever the draw above decided for the home sector.
        if (planet->validsector(homesector)) {
            planet->sectorcolonies[homesector] = nullptr;
            if (planet->structures[homesector] < 30) planet->structures[homesector] = STRUCTURE_NONE;
        }
        // Sectors can name the colony outside both lists (the planet data fills past a full
        // claim); none may keep pointing at it once it is gone.
        if (planet->sectorcolonies)
            for (int s = 0; s < planet->sectorcount; ++s)
                if (planet->sectorcolonies[s] == this) planet->sectorcolonies[s] = nullptr;
    }
    delete[] claimed;
    delete[] frontier;
    delete ledger;
}

int Colony::factionid() const { return faction ? faction->id : -1; }

void Colony::expand() {
    bool minerals = false;
    expandclaim(claimed, claimedcount, frontier, frontiercount, this, *planet, factionid(), minerals);
    if (minerals && gMissionHooks) gMissionHooks->onmineralsinrange();
}

int Colony::tierthreshold() const { return validtier(tier) ? gTierThresholds[tier] : 1; }
int Colony::nexttierthreshold() const { return validtier(tier) ? gTierThresholds[tier + 1] : 1; }
int Colony::populationlow() const { return validtier(tier) ? kTiers[tier].low : 0; }
int Colony::populationhigh() const { return validtier(tier) ? kTiers[tier].high : 0; }

// Food within a tier maps linearly onto its population range. At tier 1 (thresholds 3 and 6, range
// 50 to 1000) a supply of 4 supports 50 + 1 * 950 / 3 = 366 people, and a supply of 2, too little
// to hold the tier, 2 * 50 / 3 = 33. Beyond the next threshold the line runs on past the high end:
// 9 gives 1950.
int Colony::population() const {
    // Wide products: at tier 5 (f - t) x (high - low) passes 32 bits for large supplies.
    const int64_t f = foodsupply, t = tierthreshold(), n = nexttierthreshold();
    const int64_t low = populationlow(), high = populationhigh();
    int64_t p;
    if (f >= t)
        p = n > t ? low + (f - t) * (high - low) / (n - t) : low;
    else
        p = t != 0 ? f * low / t : 0;
    return clampto32(p);
}

// With a null log the tier, hub and land change, but the mission hooks are not told of the tier
// and no message is posted. With a log, only the player's faction gets the message.
void Colony::upgrade(MessageLog* log) {
    tier += 1;
    if (validtier(tier)) planet->structures[homesector] = kTiers[tier].hub;
    // Tiers 2 and 4 each bring one more ring of land.
    if (tier == 2 || tier == 4) expand();
    if (!log) return;
    if (gMissionHooks) gMissionHooks->oncolonytier(planet, factionid(), tier);
    if (!gMissionHooks || factionid() != gMissionHooks->playerfaction()) return;
    TransientMessage* m = new TransientMessage();
    m->icon = tier - 16;
    m->planet = planet;
    m->sector = homesector;
    m->advisor = 0;
    // Text 9 + tier gives 10 to 14; when tier 1 to 3 is also the highest this planet allows, texts
    // 157 to 159 replace it.
    m->textid = 9 + tier;
    if (tier >= 1 && tier <= 3 && tier == gMissionHooks->maxtierat(planet)) m->textid = 156 + tier;
    log->append(m);
}

// load cannot set the pointer itself, as the partner may not have been read yet. A
// pendingpartnerplanet of -1 means the same planet. Both pending fields are cleared whatever the
// result, so a later call does nothing.
void Colony::resolvetradepartner() {
    if (tradepartner || pendingpartnersector == -1) return;
    Planet* target = planet;
    if (pendingpartnerplanet != -1) {
        StarSystem* s = planet->system;
        target = (s && s->planets && pendingpartnerplanet >= 0 && pendingpartnerplanet < s->planetcount)
                     ? &s->planets[pendingpartnerplanet]
                     : nullptr;
    }
    if (target && target->validsector(pendingpartnersector) && target->sectorcolonies)
        tradepartner = target->sectorcolonies[pendingpartnersector];
    // A saved sector that names no other colony links nothing.
    if (tradepartner == previewplaceholder() || tradepartner == this) tradepartner = nullptr;
    pendingpartnersector = -1;
    pendingpartnerplanet = -1;
}

// The order of fields is a contract with load, whose newest branches read this layout; a new field
// needs a new version and a branch there. The version is not written here but handed to load by
// its caller.
void Colony::save(std::ostream& out) const {
    out << tier << ' ';
    // Partner kind: 0 for none, 1 for a sector on this planet, 2 for a planet index followed by a
    // sector.
    if (!tradepartner) {
        out << 0 << ' ';
    } else if (tradepartner->planet == planet) {
        out << 1 << ' ' << tradepartner->homesector << ' ';
    } else {
        out << 2 << ' ' << tradepartner->planet->index << ' ' << tradepartner->homesector << ' ';
    }
    out << foodimports << ' ' << foodexports << ' ';
    out << int(tradelinked) << ' ' << int(starportholder) << ' ' << int(tradeconnection) << ' ';
    out << factionid() << ' ' << homesector << ' ';
    out << int(researchfacility) << ' ' << int(shieldgenerator) << ' ';
    out << happiness << ' ' << martiallaw << ' ' << populationcount << ' ';
    out << foodsupply << ' ' << orestock << ' ' << goods << ' ' << powermade << ' ';
    out << netincome << ' ' << independence << ' ';
    out << claimedcount << ' ' << frontiercount << ' ';
    for (int i = 0; i < claimedcount; ++i) out << claimed[i] << ' ' << planet->structures[claimed[i]] << ' ';
    for (int i = 0; i < frontiercount; ++i)
        out << frontier[i] << ' ' << planet->structures[frontier[i]] << ' ';
    out << shipdaysleft << ' ';
    // Length and source follow only while a ship is still under way; load makes the same test
    // before it reads them.
    if (shipdaysleft > 0)
        out << shipdaystotal << ' ' << (shipsource ? shipsource->index : planet->index) << ' ';
}

namespace {
bool validstructure(int s) {
    return s == STRUCTURE_NONE || (s >= 0 && s <= 29) || s == STRUCTURE_VOLCANO || s == STRUCTURE_ROCK ||
           s == STRUCTURE_INFECTED;
}
}  // namespace

// The record goes into locals and temporary arrays and is checked in full before the planet is
// touched, so an early null return leaves the planet's arrays and list as they were. The version
// tests step over values that older records carry and newer ones do not.
Colony* Colony::load(Planet* p, TextReader& in, int version) {
    if (!p || !p->owners || !p->structures || !p->sectorcolonies) return nullptr;
    int skip = 0;
    int t = 0, partnertype = 0, psector = -1, pplanet = -1;
    in >> t >> partnertype;
    if (partnertype == 1)
        in >> psector;
    else if (partnertype == 2)
        in >> pplanet >> psector;
    else if (partnertype != 0)
        return nullptr;
    if (version <= 102) in >> skip;
    if (version <= 101) in >> skip;
    int imports = 0, exports = 0;
    in >> imports >> exports;
    int linked = 0, holder = 0, connection = 0;
    if (version >= 103)
        in >> linked >> holder >> connection;
    else
        in >> skip >> skip;
    int fid = -1, home = -1, research = 0, shield = 0;
    in >> fid >> home >> research >> shield;
    float happy = 0.0f;
    int martial = 0, people = 0, food = 0, ore = 0, stock = 0, power = 0, net = 0, indep = 0;
    in >> happy >> martial;
    if (version <= 101) in >> skip;
    in >> people >> food >> ore >> stock;
    if (version <= 104) in >> skip;
    in >> power;
    if (version >= 102) in >> net >> indep;
    int nclaimed = -1, nfrontier = -1;
    in >> nclaimed >> nfrontier;
    // The counts are checked before the arrays are allocated, so a bad record cannot ask for a
    // huge or negative size.
    if (in.fail() || !validtier(t) || fid < -1 || fid >= FACTION_COUNT || !p->validsector(home) ||
        nclaimed < 1 || nclaimed > p->sectorcount || nfrontier < 0 || nfrontier > p->sectorcount)
        return nullptr;
    // Figures the game itself can write: martial law and happiness are held to 0..100 and
    // people are never fewer than none; anything else would overflow the recalculation below.
    auto figure = [](int v) { return v >= -kColonyFigureLimit && v <= kColonyFigureLimit; };
    // The happiness test is a negated range so that a NaN fails it too.
    if (martial < 0 || martial > 100 || !(happy >= 0.0f && happy <= 100.0f) || people < 0 ||
        !figure(imports) || !figure(exports) || !figure(food) || !figure(ore) || !figure(stock) ||
        power < 0 || power > kColonyFigureLimit || !figure(indep))
        return nullptr;
    if (partnertype == 1 && !p->validsector(psector)) return nullptr;
    if (partnertype == 2) {
        StarSystem* s = p->system;
        // Without a system the planet index has no upper bound to be checked against;
        // resolvetradepartner tests both planet and sector again.
        if (pplanet < 0 || psector < 0 || (s && pplanet >= s->planetcount)) return nullptr;
    }
    int* claimedlist = new int[nclaimed];
    int* frontierlist = new int[nfrontier > 0 ? nfrontier : 1];
    int* claimedstruct = new int[nclaimed]();
    int* frontierstruct = new int[nfrontier > 0 ? nfrontier : 1]();
    bool good = true;
    if (version == 100) {
        for (int i = 0; i < nclaimed; ++i) in >> claimedlist[i];
        for (int i = 0; i < nfrontier; ++i) in >> frontierlist[i];
    } else {
        for (int i = 0; i < nclaimed; ++i) in >> claimedlist[i] >> claimedstruct[i];
        for (int i = 0; i < nfrontier; ++i) in >> frontierlist[i] >> frontierstruct[i];
    }
    int daysleft = 0, daystotal = 0, source = -1;
    if (version >= 104) {
        in >> daysleft;
        if (daysleft > 0) in >> daystotal >> source;
    }
    // The list arrays start uninitialised, so the stream is tested before the loops below look at
    // the entries.
    good = !in.fail() && daysleft <= kColonyFigureLimit &&
           (daysleft <= 0 || (daystotal >= -kColonyFigureLimit && daystotal <= kColonyFigureLimit));
    for (int i = 0; good && i < nclaimed; ++i)
        good = p->validsector(claimedlist[i]) && (version == 100 || validstructure(claimedstruct[i]));
    for (int i = 0; good && i < nfrontier; ++i)
        good = p->validsector(frontierlist[i]) && (version == 100 || validstructure(frontierstruct[i]));
    Planet* sourceplanet = p;
    // While a ship is under way, its source must be a real body of the system; outside a system it
    // can only be p itself.
    if (good && daysleft > 0) {
        StarSystem* s = p->system;
        if (s && s->planets && source >= 0 && source < s->planetcount)
            sourceplanet = &s->planets[source];
        else if (!s && source == p->index)
            sourceplanet = p;
        else
            good = false;
    }
    if (!good) {
        delete[] claimedlist;
        delete[] frontierlist;
        delete[] claimedstruct;
        delete[] frontierstruct;
        return nullptr;
    }

    // From here on the record is no longer refused, so the planet may be changed.
    Colony* c = new Colony();
    c->planet = p;
    c->ledger = new Ledger();
    c->tier = t;
    c->pendingpartnersector = partnertype == 0 ? -1 : psector;
    c->pendingpartnerplanet = partnertype == 2 ? pplanet : -1;
    c->foodimports = imports;
    c->foodexports = exports;
    c->tradelinked = version >= 103 && linked == 1;
    c->starportholder = version >= 103 && holder == 1;
    c->tradeconnection = version >= 103 && connection == 1;
    c->faction = (fid >= 0 && gFactions) ? &gFactions[fid] : nullptr;
    c->homesector = home;
    c->researchfacility = research == 1;
    c->shieldgenerator = shield == 1;
    c->happiness = happy;
    c->martiallaw = martial;
    c->populationcount = people;
    c->foodsupply = food;
    c->orestock = ore;
    c->goods = stock;
    c->powermade = power;
    c->netincome = net;
    c->independence = indep;
    c->claimed = claimedlist;
    c->claimedcount = nclaimed;
    c->frontier = frontierlist;
    c->frontiercount = nfrontier;
    c->shipdaysleft = daysleft > 0 ? daysleft : 0;
    c->shipdaystotal = daysleft > 0 ? daystotal : 0;
    c->shipsource = sourceplanet;
    // The colony has to be in the list before recalculate, which walks the list up to this colony
    // when it looks for a trade partner.
    p->colonies.pushback(c);
    for (int i = 0; i < nclaimed; ++i) {
        // Version 100 records hold no structures, so the planet keeps those it already has.
        if (version != 100) p->structures[claimedlist[i]] = claimedstruct[i];
        p->owners[claimedlist[i]] = fid;
        p->sectorcolonies[claimedlist[i]] = c;
    }
    for (int i = 0; i < nfrontier; ++i) {
        if (version != 100) p->structures[frontierlist[i]] = frontierstruct[i];
        p->sectorcolonies[frontierlist[i]] = c;
    }
    delete[] claimedstruct;
    delete[] frontierstruct;
    // Runs last because it adds up the structures just written to the planet. It rebuilds what the
    // record leaves out, such as power needed, ore production and comfort.
    c->recalculate();
    return c;
}
