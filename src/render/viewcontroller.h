#pragma once
// The view's side of the game frame: the camera the world resets and turns, the battle
// camera follow and the zoom easing of the game view. Wired into the world by linkview.

#include "world/viewhooks.h"

class ViewController : public ViewHooks {
  public:
    ViewController() = default;
    virtual ~ViewController() = default;
    void resetcamera() override;
    void resetplanetcaches() override;
    void resetsystemview() override;
    void setcameraangles(float yaw, float pitch, bool stopmotion) override;
    void followcamera(Game& game, float dt) override;
    void easezoom(Game& game, float dt, bool fighting) override;
    int eraseobjectrange(int first, int count) override;
    void savecamera(std::ostream& out) override;
    bool loadcamera(TextReader& in) override;
};

// Makes the one ViewController the world's view.
void linkview();
