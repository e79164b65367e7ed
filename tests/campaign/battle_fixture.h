// A world for the travel and battle tests: the fleet tests' system with its two planets 30
// units apart, a second star system one unit away, and a mission whose defenders are armed
// defenders of a design of their own.
#pragma once

#include <memory>
#include <vector>

#include "campaign/fleet_fixture.h"
#include "foundation/gamerand.h"
#include "world/clock.h"
#include "world/message.h"

struct BattleMission : FleetMission {
    bool gates = false;
    bool clearcombat = false;
    int defenderweapon = 19;  // a Laser
    int defenderchassis = CHASSIS_CORVETTE;
    int arrivals = 0;
    bool gatereachable(StarSystem*) override { return gates; }
    void onfleetarrival(int, Planet* p) override {
        ++arrivals;
        if (clearcombat) p->combat = 0;
    }
    // One defender for every 10 strength; what is left is given back.
    int spawnraiders(Planet*, linklist& ships, int strength, int faction) override {
        while (strength >= 10) {
            Design* d = new Design();
            d->setchassis(defenderchassis);
            d->setweapon(defenderweapon, 0);
            Ship* s = new Ship(d, 10);
            s->owner = faction;
            ships.pushback(s);
            strength -= 10;
        }
        return strength;
    }
};

class BattleFixture : public FleetFixture {
  protected:
    void SetUp() override {
        FleetFixture::SetUp();
        setmission(&battles);
        planet().orbitx = planet().orbity = 0;
        otherplanet().orbitx = 30;
        otherplanet().orbity = 0;
        far = std::make_unique<StarSystem>();
        far->createplanets(2);
        far->x = 1.0;
        for (int i = 0; i < 2; ++i) far->planets[i].system = far.get();
        gamesrand(1);
        resetclock();
    }
    void TearDown() override {
        FleetFixture::TearDown();
        far.reset();
        gGameSpeed = 1;
    }
    // A travelling fleet at `at` with one ordered and built ship of each chassis (game designs
    // 0, 1, ...).
    Fleet* fleet(Planet* at, std::vector<int> chassis, int weapon = 19) {
        Fleet* f = new Fleet(true, at);
        for (size_t i = 0; i < chassis.size(); ++i) {
            Design& d = design(int(i), chassis[i]);
            if (weapon) d.setweapon(weapon, 0);
            f->addship(int(i), true);
            built(f, int(i));
        }
        // A fleet with orders has a fuel need, even for designs that burn none.
        if (f->fuelneed == 0) f->fuelneed = 1;
        return f;
    }
    std::vector<int> texts() const {
        std::vector<int> ids;
        for (int i = 0; i < game->messagelog.count; ++i) ids.push_back(game->messagelog.get(i)->textid);
        return ids;
    }
    // Frames of `dt` seconds at game speed `speed` over the planet in view.
    void frames(Planet& p, int count, float dt = 1.0f / 60.0f, int speed = 4) {
        gGameSpeed = speed;
        for (int i = 0; i < count; ++i) {
            updateclock(dt);
            p.update(true);
        }
    }

    BattleMission battles;
    std::unique_ptr<StarSystem> far;
};
