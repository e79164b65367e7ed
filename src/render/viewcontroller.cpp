/*
 * Eases the game view's camera towards where the current planet, view level and battle want it,
 * and passes camera resets, turns, saving and loading on to the shared Camera. The controller has
 * no fields: state lives in Game, the Camera and globals. followcamera smooths the battle centre
 * and extent and eases cameraoffset; easezoom turns that offset into the focus, then eases zoom
 * and camera scale. Run the other way round, easezoom would work from the previous frame's offset
 * and extent.
 */
#include "render/viewcontroller.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/windows.h"
#include "render/camera.h"
#include "render/models.h"
#include "render/planetgeometry.h"
#include "render/planetview.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/systemview.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/keyheld.h"
#include "world/planet.h"

namespace {
// Share of the remaining gap to close in dt, the same over one long step or several short ones.
// Rate 50 with dt 0.02 gives 1 - 0.9 = 0.1; dt 0 gives no movement.
float easek(double rate, double dt) { return float(1.0 - std::pow(0.9, rate * dt)); }

ViewController sView;
}  // namespace

void linkview() { setviewhooks(&sView); }

void ViewController::resetcamera() { *getcamera() = Camera(); }

void ViewController::savecamera(std::ostream& out) { getcamera()->save(out); }

bool ViewController::loadcamera(TextReader& in) { return getcamera()->load(in); }

void ViewController::resetplanetcaches() {
    // Forgotten even without a renderer; only the two keys need one.
    gSurfaceMesh.forget();
    if (gRenderer) {
        gRenderer->texturekey = PlanetKey();
        gRenderer->geometrykey = PlanetKey();
    }
}

void ViewController::resetsystemview() { gRingAlpha = 0.0; }

void ViewController::setcameraangles(float yaw, float pitch, bool stopmotion) {
    getcamera()->setangles(yaw, pitch, stopmotion);
}

// The leading :: reaches the free function; without it the method would call itself forever.
int ViewController::eraseobjectrange(int first, int count) { return ::eraseobjectrange(first, count); }

void ViewController::followcamera(Game& g, float dt) {
    Camera* camera = getcamera();
    camera->update();

    // The battle camera follow.
    const bool fighting = g.incombat();
    {
        // Towards where the last frame's vicinity pass found the ships around the current
        // planet, unless the vicinity holds the camera on its target.
        if (g.vicinitytarget == -1 || gVicinityHold <= 0.0) {
            const float k3 = easek(3, dt), k2 = easek(2, dt), k1 = easek(1, dt);
            for (int i = 0; i < 3; ++i) {
                g.smoothedcentre[i] += (gVicinityFocusA[i] - g.smoothedcentre[i]) * k3;
                g.smoothedsecond[i] += (gVicinityFocusB[i] - g.smoothedsecond[i]) * k2;
            }
            g.smoothedextent += (gVicinityRadius - g.smoothedextent) * k1;
            g.vicinitytarget = -1;
        }
        if (g.smoothedextent > 1000.0f) g.smoothedextent = 1000.0f;
        float target[3] = {0.0f, 0.0f, 0.0f};
        if (fighting || g.viewlevel == VIEW_ORBIT) {
            target[0] = -g.smoothedcentre[0];
            target[1] = -g.smoothedcentre[1];
            target[2] = g.smoothedcentre[2];
        }
        if (fighting) {
            // battleseen limits this to a battle's first frame, so a right click that turns the
            // automatic camera off holds until a frame without fighting clears the flag.
            if (!g.battleseen) {
                g.autobattlecamera = true;
                g.battlezoom = 6.0f;
            }
            g.battleseen = true;
            if (keyheld(VK_RBUTTON)) {
                g.autobattlecamera = false;
            } else if (g.autobattlecamera && gamespeed() != 0) {
                float yaw = std::atan2(g.smoothedcentre[0] - g.smoothedsecond[0],
                                       g.smoothedcentre[1] - g.smoothedsecond[1]) *
                            57.295776f;
                // A wider battle is seen from a lower pitch: extent 3 gives 72 degrees, and 8 or
                // more stays at 42.
                float pitch = std::clamp(90.0f - 6.0f * g.smoothedextent, 42.0f, 88.0f);
                camera->setangles(yaw, pitch, true);
            }
        } else {
            g.battleseen = false;
        }
        const float k50 = easek(50, dt);
        for (int i = 0; i < 3; ++i) g.cameraoffset[i] += (target[i] - g.cameraoffset[i]) * k50;
    }
}

void ViewController::easezoom(Game& g, float dt, bool fighting) {
    Camera* camera = getcamera();
    // Focus and zoom read the current planet; without one they are skipped.
    if (Planet* p = g.currentplanet) {
        const double a = g.orbitaltime * p->angularspeed;
        const double ox = p->orbitx, oy = p->orbity;
        const float X = float(-5.0 * (ox * std::cos(a) + oy * std::sin(a)));
        const float Y = float(-5.0 * (oy * std::cos(a) - ox * std::sin(a)));
        // On a change of planet the focus stays put and is rewritten as an offset from the new
        // planet, so the view glides over instead of jumping. With focus x 30 and X 10 the offset
        // becomes 20, which followcamera then eases away.
        if (p == g.offsetbase) {
            g.camerafocus[0] = X + g.cameraoffset[0];
            g.camerafocus[1] = Y + g.cameraoffset[1];
            g.camerafocus[2] = g.cameraoffset[2];
        } else {
            g.cameraoffset[0] = g.camerafocus[0] - X;
            g.cameraoffset[1] = g.camerafocus[1] - Y;
            g.cameraoffset[2] = g.camerafocus[2];
            g.offsetbase = p;
        }

        const double s = p->size, r = p->ringouter;
        double t = g.zoom;
        switch (g.viewlevel) {
            case VIEW_SURFACE_CLOSE:
            case VIEW_SURFACE:
                t = g.viewlevel == VIEW_SURFACE ? (2.0 * s + 1.0) / 3.0 : 0.5;
                if (s > 5.0) t = std::max({t, 2.0 * s, 2.0 * r});
                break;
            case VIEW_ORBIT: t = fighting ? 15.0 : 7.0; break;
            case VIEW_INNER_SYSTEM: t = 750.0; break;
            case VIEW_SYSTEM: t = 3000.0; break;
            case VIEW_GALAXY: t = 75000.0; break;
            default: break;
        }
        if (fighting) {
            if (g.battlezoom > 8.0f) g.battlezoom = 8.0f;
            const double f = g.battlezoom;
            // With battlezoom 6 and extent 10 or more the factor is 1.75 * 1.8 * 0.5 = 1.575,
            // taking 15 to about 23.6.
            t *= (f * 0.25 + 0.25) * (std::min(double(g.smoothedextent) * 0.1, 1.0) + 0.8) * 0.5;
        }
        g.zoom += (t - g.zoom) * easek(50, dt);
        // Easing alone only creeps closer to t, so a linear step of dt finishes the move, clamped
        // so it can't overshoot.
        if (g.zoom < t)
            g.zoom = std::min(t, g.zoom + dt);
        else if (g.zoom > t)
            g.zoom = std::max(t, g.zoom - dt);
        // Limits the eased value too, since zoom may still be below t while catching up with a
        // large planet.
        if (s > 5.0) g.zoom = std::max({g.zoom, 2.0 * s, 2.0 * r});
    }

    // Camera scale.
    {
        double v = 1.6;
        if (g.zoom <= 75000.0) {
            // The fourth root spreads the change over small zooms: 4687.5 is a sixteenth of 75000,
            // so q is 0.5 and v 1.15. A negative zoom counts as 0, as pow would give NaN.
            const double q = std::pow(std::max(g.zoom, 0.0) / 75000.0, 0.25);
            v = 0.7 * (1.0 - q) + 1.6 * q;
        }
        if (fighting) v = std::clamp((g.smoothedextent * 0.06666667 + 0.95) * v * 0.5, 0.01, 1.2);
        camera->scale += float((v - camera->scale) * (1.0 - std::pow(0.8, 50.0 * dt)));
    }
}
