// Weapon fire: projectiles with exhaust and tracer trails, laser and lance beams, shots
// stopped at a shield, and the point-defence beams and interceptors that meet missiles.
// Everything goes into the frame's glow and beam queues.
#pragma once

#include <cstdint>

struct BeamStyle {
    float a[3];  // colour at the start
    float b[3];  // colour at the far end
    float width;
};

extern const BeamStyle gBeamStyleBolt;
extern const BeamStyle gBeamStyleTrail;
extern const BeamStyle gBeamStyleLaser;
extern const BeamStyle gBeamStyleLance;
extern const BeamStyle gBeamStylePointLaser;
extern const BeamStyle gBeamStylePointGun;
extern const BeamStyle gBeamStyleInterceptor;

// Beam flags.
constexpr uint32_t BEAMFLAG_IMPACT = 1;  // white flash at the far end
constexpr uint32_t BEAMFLAG_GROW = 2;    // the extent follows t / N
constexpr uint32_t BEAMFLAG_NOENDS = 4;  // no end glows
constexpr uint32_t BEAMFLAG_PULSE = 8;   // with GROW: grow over the first quarter, shrink over the last

// Shot kinds (low byte of the result word) and result bits.
constexpr uint32_t SHOTKIND_MISSILE = 0;
constexpr uint32_t SHOTKIND_ROCKET = 1;
constexpr uint32_t SHOTKIND_LASER = 2;
constexpr uint32_t SHOTKIND_LANCE = 3;
constexpr uint32_t SHOTKIND_TORPEDO = 4;
constexpr uint32_t SHOTKIND_TURRET = 5;
constexpr uint32_t SHOTKIND_GUN = 6;
constexpr uint32_t SHOTBIT_POINTLASER = 0x100;
constexpr uint32_t SHOTBIT_MISSED = 0x200;
constexpr uint32_t SHOTBIT_INTERCEPTED = 0x400;
constexpr uint32_t SHOTBIT_SHIELDS = 0x800;
constexpr uint32_t SHOTBIT_POINTGUN = 0x1000;

// Positions are in the frame on the world stack; they are queued as world positions.
void spawnbeam(const float from[3], const float to[3], int32_t t, int32_t n, const BeamStyle* style,
               uint32_t flags);
void spawntrail(const float* from, const float* to, const BeamStyle* style);

// What drawing one shot reads of the shot and of its two ships.
struct ShotView {
    float source[3];
    float heading;  // of the source ship, radians
    int32_t sourcechassis;
    int32_t slots;  // weapon slots of the source design
    float target[3];
    int32_t targetchassis;
    float age;          // combat frames since the shot was made
    int32_t transit;    // travel time in combat frames
    int32_t slot;       // the weapon slot that fired
    uint32_t result;    // kind in the low byte, result bits above
    double phase;       // wobble phase
    float position[3];  // the projectile's head, rewritten for projectile kinds
};

// Queues the shot's glows and beams for this frame and stores the projectile's head.
void drawshot(ShotView& shot);
// The muzzle a shot leaves from and the point it ends at (moved to the shield for a
// shot the target's shields stopped).
void shotmuzzle(const ShotView& shot, float out[3]);
void shotend(const ShotView& shot, const float muzzle[3], float out[3]);
