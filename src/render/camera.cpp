#include "render/camera.h"

#include <cmath>
#include <ostream>

#include "foundation/textreader.h"

static void identity(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Camera::Camera() : scale(1.0f), yaw(0.0f), pitch(0.0f), yawspeed(0.0f), pitchspeed(0.0f) {
    identity(rotation);
    identity(inverse);
}

// The per-frame step does nothing: the camera has no drag spin, damping or idle rotation.
void Camera::update(double*) {}

void Camera::setangles(float y, float p, bool stopmotion) {
    yaw = y;
    pitch = p;
    if (stopmotion) yawspeed = pitchspeed = 0.0f;
}

void Camera::keydown(int) {}
void Camera::keyup(int) {}

void Camera::save(std::ostream& out) const {
    out << "0 ";
    for (float v : rotation) out << v << ' ';
}

bool Camera::load(TextReader& in) {
    int version = 0;
    float m[16];
    in >> version;
    for (float& v : m) in >> v;
    if (in.fail()) return false;
    for (int i = 0; i < 16; ++i) rotation[i] = m[i];
    return true;
}

Camera* getcamera() {
    static Camera camera;
    return &camera;
}
