#pragma once
// The one view rotation shared by the galaxy layer, the solar-system view, the planet views
// and picking. It turns under the arrow and WASD keys, a right-button drag and, when the
// player leaves the game alone, a slow spin. It holds no position: each view translates its
// eye along the view axis and then multiplies by this rotation.

#include <iosfwd>

class TextReader;

class Camera {
  public:
    Camera();
    // Once a frame from the game's update while no menu screen is open.
    void update();
    // Rebuilds the rotation from the angles (yaw about z, then pitch about x); stop also
    // halts every motion.
    void setangles(float yaw, float pitch, bool stop);
    void keydown(int key);
    void keyup(int key);
    // Multiplies the draw layer's current matrix by the rotation; s scales its translation.
    void applyview(float s) const;
    // Multiplies the current matrix by the inverse: billboards face the viewer.
    void applyinverse() const;
    void save(std::ostream& out) const;
    // Reads the rotation; false (nothing changed) on a short or bad record.
    bool load(TextReader& in);

    float scale;  // field-of-view scale, eased by the game's update from the zoom
    float pitch;  // degrees
    float yaw;    // degrees, kept in 0..360
    float yawvelocity;
    float yawinput;
    float pitchvelocity;
    float pitchinput;
    float rotation[16];  // row vectors: a point is multiplied on the left
    float inverse[16];
    float idlefactor;  // strength of the idle spin, (idle timer - 15) / 15
    float idletimer;   // seconds without input, at most 30
};

// The one camera, created on first use.
Camera* getcamera();

// Program key codes the camera turns with.
constexpr int CAMERAKEY_RIGHT = 8, CAMERAKEY_LEFT = 9, CAMERAKEY_UP = 10, CAMERAKEY_DOWN = 11;
constexpr int CAMERAKEY_A = 15, CAMERAKEY_D = 18, CAMERAKEY_S = 33, CAMERAKEY_W = 37;
// The key the window-message translator reports after every input message.
constexpr int CAMERAKEY_ACTIVITY = 53;
