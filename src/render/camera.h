#pragma once
// The view camera: the state the view controller eases and turns. It has no mouse spin,
// key turning, idle rotation or matrices of its own.

#include <iosfwd>

class TextReader;

class Camera {
public:
    Camera();
    void update(double* zoom);
    void setangles(float yaw, float pitch, bool stopmotion);
    void keydown(int key);
    void keyup(int key);
    void save(std::ostream& out) const;
    bool load(TextReader& in);

    float scale;  // eased by the game update; scales the view translation
    float yaw;
    float pitch;
    float yawspeed;
    float pitchspeed;
    float rotation[16];
    float inverse[16];
};

// The one camera, created on first use.
Camera* getcamera();
