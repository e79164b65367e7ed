// The widgets of the heads-up panels that show game objects: the fleet buttons of the fleet
// panel, the research status of the planet bar, the colony panel's statistics, the rows of
// the colony list and the bodies of the planet list.
#pragma once

#include <cstdint>

#include "render/planetview.h"  // planetmarkercolour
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

// The icon cell of a technology (-1 for none): texture id, u, v and the cell's size.
void techicon(int32_t technology, int32_t* texture, float* u, float* v, float* size);

// One technology of the research window: its icon in a frame with a fan over the research done.
class TechButton : public Widget {
  public:
    TechButton(Theme* t, int32_t tech) : Widget(t), technology(tech) {}
    void drawat(GuiOrigin origin, Theme* inherited) override;
    intptr_t value() override { return technology; }
    int32_t technology;
};

// Draws a technology button or the research status as one: text, frame, icon, fan.
void drawtechnology(Widget* w, int32_t technology, GuiOrigin origin, Theme* inherited);
// The points of the progress fan over a unit square about (0, 0): the fan ends at pct.
int fanpoints(int32_t pct, float out[17][2]);

// The current research topic's icon and progress, with a notice beside it.
class ResearchStatus : public Widget {
  public:
    explicit ResearchStatus(Theme* t) : Widget(t) {}
    void drawat(GuiOrigin origin, Theme* inherited) override;
    intptr_t value() override { return technology; }
    int32_t technology = 0;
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
    // The gauge in grapharea, whose corner is (x, y) and height h: population, food, tier
    // steps and power as shaded bars, with the trend, power and happiness lines.
    void drawgauge(float x, float y, float h);
    Label* orerow = nullptr;
    Label* goodsrow = nullptr;
    Label* fuelrow = nullptr;
    Widget* grapharea = nullptr;
    Colony* colony = nullptr;  // not owned
};

// The colony gauge's primitives, inside a triangle list. Each first publishes help id
// 4264 + n while the mouse lies in its rectangle (p, p + s). A bar shades from a quarter of
// the current colour at p to the full colour at p + s and leaves the colour at half; a
// wedge is one triangle and leaves the colour as it was.
void hoverhelpregion(int32_t n, float px, float py, float sx, float sy);
void shadedbar(int32_t n, float px, float py, float sx, float sy);
void shadedwedge(int32_t n, float px, float py, float sx, float sy);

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
