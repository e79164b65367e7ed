// The game view of one frame: the projection and cameras, the three zoom layers (galaxy,
// solar system, close planet with its vicinity) in a fixed order, and the 2D overlay after
// them. Also the small operations the views share.
#pragma once

#include <cstdint>

// What the scene asks of the interface: its battle flag, the hovered body and star system
// of the map pick, the building preview at the cursor, the message bar and the windows. The
// interface implements it and the program wires it; the Null one hovers nothing and draws
// nothing.
class SceneHooks {
  public:
    virtual ~SceneHooks() = default;
    virtual bool battleview() = 0;
    virtual int32_t hoveredplanet() = 0;
    virtual int32_t hoveredsystem() = 0;
    virtual void drawbuildpreview() = 0;
    virtual void drawmessagebar() = 0;
    virtual void drawoverlay() = 0;
};
class NullSceneHooks : public SceneHooks {
  public:
    bool battleview() override { return false; }
    int32_t hoveredplanet() override { return -1; }
    int32_t hoveredsystem() override { return -1; }
    void drawbuildpreview() override {}
    void drawmessagebar() override {}
    void drawoverlay() override {}
};
// Null puts the Null hooks back.
void setscenehooks(SceneHooks* hooks);
SceneHooks& scenehooks();

// The Tab key's flag: while set and no modal panel is open, the scene draws no 2D overlay.
extern uint8_t gHideInterface;

// While above 0 (and the game has a vicinity target) the camera focus holds still.
extern double gVicinityHold;

// Zoom thresholds of the layers.
constexpr double ZOOM_GALAXY = 3150.0;        // the galaxy's stars above this
constexpr double ZOOM_GALAXY_FULL = 10200.0;  // other stars fully in, markers above this
constexpr double ZOOM_LABELS_MIN = 382.0;     // system rings and labels strictly between these
constexpr double ZOOM_LABELS_MAX = 75000.0;
constexpr double ZOOM_CLOSE = 740.0;       // the close planet view below this
constexpr double ZOOM_MOONNAMES = 1875.0;  // moons keep their names up to this

void setsceneprojection();
void setpickprojection(float w);
void drawsphere(float size);
void setoverlaystates();
// Draws and empties the glow queue with the star sprite.
void drawglowqueue();
// The star's or a faction's colour as packed ARGB with full alpha.
uint32_t packcolour(const double* rgb);
