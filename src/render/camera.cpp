/*
 * Accumulates small turns in one view rotation matrix and keeps its inverse beside it. Key events
 * only adjust the inputs and the idle timer; update() turns inputs and mouse drags into
 * velocities, applies pitch, idle spin and yaw in that order, then recomputes the inverse.
 * setangles and load replace the rotation outright and refresh the inverse themselves. Views
 * multiply either matrix into the draw layer through applyview and applyinverse.
 */
#include "render/camera.h"

#include <cmath>
#include <ostream>

#include "foundation/textreader.h"
#include "platform/d3dx9/d3dx9.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/planet.h"
#include "world/viewhooks.h"

namespace {

constexpr float kDegrees = 0.017453292f;

void identity(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

D3DXMATRIX tomatrix(const float* m) { return D3DXMATRIX(m); }

void store(float out[16], const D3DXMATRIX& m) {
    const float* f = m;
    for (int i = 0; i < 16; ++i) out[i] = f[i];
}

// rotation = rotation x R(axis, degrees).
void turn(float rotation[16], float x, float y, float z, float degrees) {
    D3DXVECTOR3 axis(x, y, z);
    D3DXMATRIX r, out;
    D3DXMatrixRotationAxis(&r, &axis, degrees * kDegrees);
    const D3DXMATRIX m = tomatrix(rotation);
    // With row vectors the new turn acts last, so its axis is fixed in view space whichever way
    // the camera already faces.
    D3DXMatrixMultiply(&out, &m, &r);
    store(rotation, out);
}

void invert(const float rotation[16], float inverse[16]) {
    const D3DXMATRIX m = tomatrix(rotation);
    D3DXMATRIX inv;
    // A singular matrix has no inverse; the identity then stands in, so the result stays defined.
    if (!D3DXMatrixInverse(&inv, nullptr, &m)) D3DXMatrixIdentity(&inv);
    store(inverse, inv);
}

bool modalopen() { return interfacehooks().modalpanelopen(); }

// The drag state of the update: one set for the program.
struct DragState {
    bool idle = true;
    float previous[3] = {0, 0, 0};
    float accumulator[3] = {0, 0, 0};
};
DragState sDrag;

// Steps 2..4 of the update for one axis: input accelerates, no input lets a slow turn die.
void steer(float& input, float& velocity, float steps, bool dragging) {
    if (input < -0.1f || input > 0.1f) {
        velocity -= steps * input * 0.1f;
    } else {
        input = 0.0f;
        // Comes on top of the damping in update(): at one step a turn of 0.08 drops to 0.04 here,
        // then to 0.036 there.
        if (velocity >= -0.1f && velocity <= 0.1f && !dragging) velocity *= std::pow(0.5f, steps);
    }
}

}  // namespace

Camera::Camera()
    : scale(1.0f),
      pitch(0.0f),
      yaw(0.0f),
      yawvelocity(0.0f),
      yawinput(0.0f),
      pitchvelocity(0.0f),
      pitchinput(0.0f),
      idlefactor(0.0f),
      idletimer(0.0f) {
    identity(rotation);
    identity(inverse);
}

void Camera::keydown(int key) {
    switch (key) {
        case CAMERAKEY_RIGHT:
        case CAMERAKEY_D: yawinput += 1.0f; break;
        case CAMERAKEY_LEFT:
        case CAMERAKEY_A: yawinput -= 1.0f; break;
        case CAMERAKEY_UP:
        case CAMERAKEY_W: pitchinput += 1.0f; break;
        case CAMERAKEY_DOWN:
        case CAMERAKEY_S: pitchinput -= 1.0f; break;
        default: break;
    }
    // Runs for every key code, also those the switch ignores. One event takes 30 s down to 27 s,
    // so the idle spin fades over several events.
    if (!modalopen()) idletimer *= 0.9f;
}

void Camera::keyup(int key) {
    switch (key) {
        case CAMERAKEY_RIGHT:
        case CAMERAKEY_D:
        case CAMERAKEY_LEFT:
        // Releasing either key of an axis clears its whole input, even while the opposite key is
        // still down.
        case CAMERAKEY_A: yawinput = 0.0f; break;
        case CAMERAKEY_UP:
        case CAMERAKEY_W:
        case CAMERAKEY_DOWN:
        case CAMERAKEY_S: pitchinput = 0.0f; break;
        default: break;
    }
}

void Camera::update() {
    float dt = frametime();
    // A long frame counts as 0.1 s, so at most 5 steps are taken and a stall cannot fling the
    // view.
    if (dt > 0.1f) dt = 0.1f;
    const float steps = 50.0f * dt;
    const bool dragging = gMouse && gMouse->latch && (gMouse->held & MOUSE_RIGHT);

    // 1. The right-button drag turns the camera directly; release stops it at once.
    if (dragging) {
        const float offset[3] = {float(gMouse->pressx - gMouse->x), float(gMouse->pressy - gMouse->y), 0.0f};
        // The first frame of a drag only records the offset, so distance already moved causes no
        // jump.
        if (sDrag.idle) {
            sDrag.idle = false;
            yawvelocity = pitchvelocity = 0.0f;
            for (int i = 0; i < 3; ++i) {
                sDrag.accumulator[i] = 0.0f;
                sDrag.previous[i] = offset[i];
            }
        } else {
            // k is the share of pending movement released this frame; the rest waits in the
            // accumulator. At dt 0.0125 s, 0.1^0.1 is 0.794, so about 21 percent goes out.
            const float k = 1.0f - std::pow(0.1f, 8.0f * dt);
            for (int i = 0; i < 3; ++i) sDrag.accumulator[i] += (offset[i] - sDrag.previous[i]) * 360.0f;
            yawvelocity = -(sDrag.accumulator[0] * k);
            pitchvelocity = -(sDrag.accumulator[1] * k);
            for (int i = 0; i < 3; ++i) {
                sDrag.accumulator[i] *= 1.0f - k;
                sDrag.previous[i] = offset[i];
            }
        }
    } else if (!sDrag.idle) {
        sDrag.idle = true;
        yawvelocity = pitchvelocity = 0.0f;
    }

    // 2..4. Keys, damping and the angles.
    steer(yawinput, yawvelocity, steps, dragging);
    yaw += steps * yawvelocity;
    // The exponent makes damping independent of frame rate: two frames of half a step also give
    // 0.9.
    const float f = std::pow(0.9f, steps);
    yawvelocity *= f;
    if (yaw < 0.0f) yaw += 360.0f;
    if (yaw > 360.0f) yaw -= 360.0f;
    steer(pitchinput, pitchvelocity, steps, dragging);
    pitch += steps * pitchvelocity;
    pitchvelocity *= f;

    // 5. Only a drag may turn faster than 2.5 degrees a frame.
    if (!dragging) {
        yawvelocity = std::fmax(-2.5f, std::fmin(2.5f, yawvelocity));
        pitchvelocity = std::fmax(-2.5f, std::fmin(2.5f, pitchvelocity));
    }

    // 6. Pitch.
    turn(rotation, 1, 0, 0, pitchvelocity);

    // 7. The idle spin, faster in the galaxy view.
    const Game* game = gGame;
    const int viewmode = game ? game->viewlevel : 0;
    const bool modal = modalopen();
    // The factor stays at or below zero until the timer passes 15 s. It still holds the previous
    // frame's value here.
    if ((gamespeed() != 0 || modal) && idlefactor > 0.0f) {
        const float c = viewmode >= VIEW_GALAXY ? 0.02f : 0.01f;
        turn(rotation, 0, 1, 0, -(steps * idlefactor * c));
    }

    // 8, 9. The idle timer; far views, combat and modal panels keep it at 15 s or more.
    idletimer += dt;
    if (idletimer > 30.0f) idletimer = 30.0f;
    const bool combat = game && game->currentplanet && game->currentplanet->combat;
    if ((viewmode >= VIEW_GALAXY || combat || modal) && idletimer < 15.0f) idletimer = 15.0f;
    // 15 s gives 0, 22.5 s gives 0.5 and 30 s gives 1.
    idlefactor = (idletimer - 15.0f) * 0.0666667f;

    // 10, 11. Yaw, then the inverse without translation.
    turn(rotation, 0, 1, 0, -yawvelocity);
    invert(rotation, inverse);
    inverse[12] = inverse[13] = inverse[14] = 0.0f;
}

void Camera::setangles(float y, float p, bool stop) {
    yaw = y;
    pitch = p;
    // Without stop, leftover velocities and key input keep turning the new view at the next
    // update.
    if (stop) yawvelocity = pitchvelocity = yawinput = pitchinput = 0.0f;
    identity(rotation);
    turn(rotation, 0, 0, 1, yaw);
    turn(rotation, 1, 0, 0, pitch);
    invert(rotation, inverse);
}

void Camera::applyview(float s) const {
    D3DXMATRIX m = tomatrix(rotation);
    if (s != 1.0f) {
        m._41 *= s;
        m._42 *= s;
        m._43 *= s;
    }
    grmultmatrix(&m);
}

void Camera::applyinverse() const {
    const D3DXMATRIX m = tomatrix(inverse);
    grmultmatrix(&m);
}

void Camera::save(std::ostream& out) const {
    out << "0 ";
    for (float v : rotation) out << v << ' ';
}

bool Camera::load(TextReader& in) {
    int version = 0;
    // Values go to a local array first, so a failed read, a NaN or an infinity leaves the camera
    // as it was.
    float m[16];
    in >> version;
    for (float& v : m) in >> v;
    if (in.fail() || in.ranout()) return false;
    for (float v : m)
        if (!std::isfinite(v)) return false;
    yawvelocity = pitchvelocity = yawinput = pitchinput = 0.0f;
    for (int i = 0; i < 16; ++i) rotation[i] = m[i];
    invert(rotation, inverse);
    return true;
}

Camera* getcamera() {
    static Camera camera;
    return &camera;
}
