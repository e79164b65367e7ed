#pragma once
// What the world asks of the view: the camera it resets and turns, the per-frame camera
// follow and zoom easing, and the drawing objects it drops. The drawing layer implements
// it and the program wires it at start-up; the Null implementation keeps no camera and
// leaves the Game's view fields as they are.

#include <iosfwd>

class Game;
class TextReader;

// View levels of the Game (Game::viewlevel): how far out the camera stands. 0 and 1 show the
// surface of the current planet (1 after a reset), 2 the planet with its orbit, 3 the inner
// star system, 4 the whole star system, 5 the galaxy.
constexpr int VIEW_SURFACE_CLOSE = 0;
constexpr int VIEW_SURFACE = 1;
constexpr int VIEW_ORBIT = 2;
constexpr int VIEW_INNER_SYSTEM = 3;
constexpr int VIEW_SYSTEM = 4;
constexpr int VIEW_GALAXY = 5;

class ViewHooks {
  public:
    virtual void resetcamera() = 0;
    // The planet caches of the renderer are rebuilt at the next close view.
    virtual void resetplanetcaches() = 0;
    // A new game has drawn no system view yet: its bodies are picked only after the first.
    virtual void resetsystemview() = 0;
    virtual void setcameraangles(float yaw, float pitch, bool stopmotion) = 0;
    // The camera's own step and the camera follow of the battle view; the follow eases the
    // Game's smoothed battle frame and camera offset.
    virtual void followcamera(Game& game, float dt) = 0;
    // The camera focus on the current planet, the zoom towards the view level's distance
    // and the camera scale.
    virtual void easezoom(Game& game, float dt, bool fighting) = 0;
    virtual int eraseobjectrange(int first, int count) = 0;
    // The camera's section of a saved game; loadcamera is false (the camera unchanged) for
    // a bad or cut-short section.
    virtual void savecamera(std::ostream& out) = 0;
    virtual bool loadcamera(TextReader& in) = 0;

    virtual ~ViewHooks() = default;
};

class NullViewHooks : public ViewHooks {
  public:
    void resetcamera() override {}
    void resetplanetcaches() override {}
    void resetsystemview() override {}
    void setcameraangles(float, float, bool) override {}
    void followcamera(Game&, float) override {}
    void easezoom(Game&, float, bool) override {}
    int eraseobjectrange(int, int) override { return 0; }
    // A camera that never turned: version 0 and the identity rotation, read back and dropped.
    void savecamera(std::ostream& out) override;
    bool loadcamera(TextReader& in) override;
};

// The wired view, or a Null one when none is wired.
ViewHooks& viewhooks();
void setviewhooks(ViewHooks* hooks);
