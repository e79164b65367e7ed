// A colony's month: industry, sales, exports, shipping, taxes, unrest and martial law.
#include <algorithm>
#include <cstdlib>

#include "world/colony.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/ledger.h"
#include "world/missionrules.h"
#include "world/planet.h"

namespace {
struct TaxRow {
    int rate, category;
};
// A rate of 0 means no tax is booked, so the -1 categories never reach the ledger.
const TaxRow kTax[6] = {{0, -1},
                        {0, -1},
                        {10, LEDGER_COLONYTAX},
                        {25, LEDGER_COLONYTAX},
                        {100, LEDGER_CITYTAX},
                        {250, LEDGER_CITYTAX}};
}  // namespace

void Colony::monthlyeconomy() {
    if (shipdaysleft > 0) return;
    Ledger& L = *ledger;
    L.clear();
    L.add(-upkeep, LEDGER_UPKEEP);
    // Output is scaled by m / pn, the share of the needed power that is met. Raising powerneeded
    // to at least 1 avoids a division by zero.
    const int m = std::min(powermade, powerneeded);
    if (powerneeded < 1) powerneeded = 1;
    const int64_t pn = powerneeded;

    if (tier >= 3) {
        int& g = tradepartner ? tradepartner->goods : goods;
        if (g > 0) g -= 1;
    }
    int64_t x = int64_t(industrycapacity) * m / pn;
    // Industry may use the partner's ore as well, so the local stock can go below zero: with 5
    // here, 20 there and x = 10 it becomes -5, and the transfer over a kept link then takes those
    // 5 from the partner.
    const int64_t orelimit = int64_t(orestock) + (tradepartner ? tradepartner->orestock : 0);
    if (x > orelimit) x = orelimit;
    orestock = clampto32(orestock - x);
    goods = clampto32(goods + int64_t(goodsfactories) * m / pn + x);
    // Ore mined this month is added after industry has run, so it is there for next month's
    // industry.
    orestock = clampto32(orestock + int64_t(oreproduction) * m / pn);

    if (orestock > 250) {
        L.add(orestock - 250, LEDGER_TRADE);
        orestock = 250;
    }
    if (goods > 1000) {
        L.add(goods - 1000, LEDGER_TRADE);
        goods = 1000;
    }
    if (starportholder) {
        int sold = goods / 10;
        goods -= sold;
        L.add(clampto32(int64_t(sold) * (planet->station ? 200 : 100)), LEDGER_TRADE);
    }

    // A partner may not have a partner of its own, so stocks travel one step. A link that no
    // longer holds takes its exports out of the partner's imports before the pointer goes.
    if (Colony* p = tradepartner) {
        if (starportholder || p->tradepartner || !tradeconnection || !p->tradeconnection ||
            p->faction != faction) {
            tradelinked = false;
            p->foodimports -= foodexports;
            foodexports = 0;
            tradepartner = nullptr;
        } else {
            L.add(-std::abs(foodexports), LEDGER_TRANSPORT);
            L.add(-std::abs(orestock), LEDGER_TRANSPORT);
            L.add(-std::abs(goods), LEDGER_TRANSPORT);
            p->orestock = clampto32(int64_t(p->orestock) + orestock);
            p->goods = clampto32(int64_t(p->goods) + goods);
            orestock = 0;
            goods = 0;
        }
    }

    if (tier >= 4 && factionid() != 0 && independence >= 0) independence += 1;

    const TaxRow tax = (tier >= 0 && tier <= 5) ? kTax[tier] : TaxRow{0, -1};
    const int low = populationlow(), high = populationhigh();
    const int a = tax.rate;
    // The tests against 100 keep both divisors above zero. At tier 2, 3000 people pay 20 * 10 * 50
    // / 40 + 500 = 750.
    if (a > 0 && high - low >= 100 && low >= 100) {
        const int P = populationcount;
        // In the order and widths of the tax rule: the examples depend on each truncation.
        int64_t T;
        if (P >= low)
            T = int64_t((P - low) / 100) * a * 50 / ((high - low) / 100) + int64_t(a) * 50;
        else
            T = int64_t(P / 100) * a * 50 / (low / 100);
        int64_t U;
        // Below 50 happiness, unrest eats the whole tax. From there the loss falls to 0 at 100: at
        // 75, a T of 750 gives 374, as 0.02f is slightly below 0.02 and the cast truncates.
        if (happiness < 50.0f)
            U = T;
        else
            U = int64_t((100.0 - happiness) * double(T) * double(0.02f));
        if (gDifficulty == 0) U /= 2;
        L.add(clampto32(T), tax.category);
        L.add(clampto32(-U), LEDGER_UNREST);
    }

    if (happiness < 20.0f) {
        // Martial law rises by the points missing to 20: happiness 5 takes it from 30 to 45.
        if (martiallaw < 100) martiallaw = std::min(100, int(20.0f - happiness + float(martiallaw)));
        if (factionid() == FACTION_INDEPENDANT && planet->owner != 0) martiallaw = 0;
        if (planet->orbitfleet && !planet->orbitfleet->ships.isempty()) martiallaw = 0;
    } else {
        // From 20 up it falls instead, happiness 50 taking 60 to 30, and the cap of 99 leaves 100
        // to unhappier colonies.
        martiallaw = std::clamp(int(20.0f - happiness + float(martiallaw)), 0, 99);
    }

    if (planet->contester != -1) {
        L.dividespending(10);
        L.divideincome(10);
        if (independence < 0) {
            L.dividespending(10);
            L.divideincome(10);
        }
    }
    // Merging comes after the contested cut, so the faction books the reduced figures.
    if (faction) faction->ledger->merge(L);
    netincome = clampto32(int64_t(L.get(LEDGER_INCOME)) + L.get(LEDGER_UNREST) + L.get(LEDGER_UPKEEP) +
                          L.get(LEDGER_TRANSPORT));
}
