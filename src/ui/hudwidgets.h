// The widgets of the heads-up panels that show game objects: the fleet buttons of the fleet
// panel, the research status of the planet bar, the colony panel's statistics, the rows of
// the colony list and the bodies of the planet list.
#pragma once

#include <cstdint>

#include "ui/widget.h"

class Colony;
class Fleet;
class Label;
class Planet;

// One fleet of the fleet panel: a status picture, a travel bar, the ship count and a place.
class FleetButton : public Widget {
  public:
    explicit FleetButton(Theme* t) : Widget(t) {}
    void drawat(GuiOrigin origin, Theme* inherited) override;
    Fleet* fleet = nullptr;   // not owned
    float completion = 0.0f;  // construction ratio drawn as a ring
};

// Refills a fleet button from a fleet (null hides it); orbit marks the planet's orbit fleet.
void fillfleetpanel(FleetButton* button, Fleet* fleet, bool orbit);

// The current research topic's icon and progress, with a notice beside it.
class ResearchStatus : public Widget {
  public:
    explicit ResearchStatus(Theme* t) : Widget(t) {}
    void drawat(GuiOrigin origin, Theme* inherited) override;
    int32_t technology = -1;
};

// The notice beside the research status; empty when none is due.
std::string researchnotice(int32_t topic, bool researched, int32_t status, int32_t newtopics);

// The colony panel: ore, goods and fuel rows of the colony shown.
class ColonyStatsPanel : public Widget {
  public:
    ColonyStatsPanel(Theme* t, Window* masterwindow);
    void drawat(GuiOrigin origin, Theme* inherited) override;
    // Rebuilds the three row texts from the colony.
    void refreshrows();
    Label* orerow = nullptr;
    Label* goodsrow = nullptr;
    Label* fuelrow = nullptr;
    Widget* grapharea = nullptr;
    Colony* colony = nullptr;  // not owned
};

// One row of the colony list.
class ColonyEntry : public Widget {
  public:
    ColonyEntry(Theme* t, Colony* c);
    intptr_t value() override;
    Colony* colony;  // not owned
};

// One body of the planet list.
class PlanetButton : public Widget {
  public:
    PlanetButton(Theme* t, Planet* body) : Widget(t), planet(body) {}
    void drawat(GuiOrigin origin, Theme* inherited) override;
    intptr_t value() override;
    Planet* planet;  // not owned
};

// The marker colour of a body in the planet list, packed ARGB.
uint32_t planetmarkercolour(const Planet& planet);
