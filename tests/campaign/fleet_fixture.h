// A world for the fleet tests: the colony tests' small system, the player's designs by
// chassis, and a mission whose fleet rules the tests set.
#pragma once

#include "campaign/colony_fixture.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/ship.h"

struct FleetMission : TestMission {
    float most = 5.0f;
    int fleetdays = 0, experiencecalls = 0;
    float maxfleetexperience() override { return most; }
    void onfleetday() override { ++fleetdays; }
    void fleetexperience(Fleet*) override { ++experiencecalls; }
};

class FleetFixture : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        setmission(&fleets);
        player()->fueltoday = 1000;
        planet().owner = 1;
        planet().contester = -1;
    }
    Faction* player() { return faction(1); }
    // Game design `index` with the chassis, accepted.
    Design& design(int index, int chassis) {
        Design& d = game->designs[index];
        d.setchassis(chassis);
        d.valid = 1;
        return d;
    }
    // A built ship of game design `index` for `f`, owned by the player.
    Ship* built(Fleet* f, int index) {
        Ship* s = new Ship(&game->designs[index], 0);
        s->owner = 1;
        f->ships.pushback(s);
        return s;
    }
    // A player colony on the fixture planet.
    Colony* colony(int tier, bool trade, bool starport, int owner = 1, int sector = -1) {
        Colony* c = new Colony(&planet(), faction(owner), sector < 0 ? centre() : sector);
        c->tier = tier;
        c->tradeconnection = trade;
        c->starportholder = starport;
        return c;
    }
    int misc() { return player()->ledger->get(LEDGER_MISC); }

    FleetMission fleets;
};
