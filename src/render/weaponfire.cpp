// Weapon fire and beam effects.
#include "render/weaponfire.h"

#include <algorithm>
#include <cmath>

#include "foundation/util.h"
#include "render/batches.h"
#include "render/gr.h"
#include "render/shipdrawing.h"
#include "world/design.h"
#include "world/ship.h"

// The width also sets the size of the end glows, so a wider style gets larger glows, and an impact
// flash is twice the width.
const BeamStyle gBeamStyleBolt = {{1, 0, 0}, {1, 1, 1}, 12};
const BeamStyle gBeamStyleTrail = {{0.2f, 0, 0}, {1, 0.5f, 0}, 16};
const BeamStyle gBeamStyleLaser = {{0, 0.7f, 0.7f}, {0, 0.7f, 0.7f}, 8};
const BeamStyle gBeamStyleLance = {{0, 1, 1}, {0, 1, 1}, 16};
const BeamStyle gBeamStylePointLaser = {{0, 0.7f, 0.7f}, {0, 0.7f, 0.7f}, 4};
const BeamStyle gBeamStylePointGun = {{1, 0, 0}, {1, 0, 0}, 6};
const BeamStyle gBeamStyleInterceptor = {{0.3f, 0, 0}, {1, 0.1f, 0}, 12};

namespace {

// The weight isn't clamped: 0 gives a, 1 gives b, and anything outside that range runs past the
// ends.
void lerp(float out[3], const float a[3], const float b[3], float w) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] * (1 - w) + b[i] * w;
}

// Takes a point in the current local frame and transforms it here, so callers must not pass one
// already in world space.
void glowat(const float local[3], uint32_t colour, float size) {
    GlowSprite g;
    float world[3];
    grtransformpoint(world, local);
    g.x = world[0];
    g.y = world[1];
    g.z = world[2];
    g.colour = colour;
    g.size = size;
    queueglow(&g);
}

// The lag is how many combat frames behind the head the trail starts, so a larger lag draws a
// longer trail.
struct Projectile {
    bool weaving;
    uint32_t colour;
    float size;
    float lag;
    const BeamStyle* trail;
};

// Null means the kind has no projectile, which is how drawshot tells beams and unknown kinds apart
// from shells and missiles. The entries are static, so the returned pointer stays valid.
const Projectile* projectile(uint32_t kind) {
    static const Projectile missile{true, 0xFFFFFFFFu, 8, 9, &gBeamStyleTrail};
    static const Projectile rocket{false, 0xFFFF8844u, 12, 6, &gBeamStyleTrail};
    static const Projectile torpedo{true, 0xFFFF8844u, 16, 12, &gBeamStyleTrail};
    static const Projectile turret{false, 0xFFFF8844u, 12, 2, &gBeamStyleBolt};
    static const Projectile gun{false, 0xFFFF8844u, 12, 10, &gBeamStyleBolt};
    switch (kind) {
        case SHOTKIND_MISSILE: return &missile;
        case SHOTKIND_ROCKET: return &rocket;
        case SHOTKIND_TORPEDO: return &torpedo;
        case SHOTKIND_TURRET: return &turret;
        case SHOTKIND_GUN: return &gun;
        default: return nullptr;
    }
}

// The projectile's point at whole step k of its flight.
void pathpoint(const ShotView& s, const float m[3], const float d[3], bool weaving, int32_t k, float out[3]) {
    const float n = float(s.transit);
    // A shot without travel time counts as arrived, which also avoids dividing by zero.
    const float f = s.transit > 0 ? float(k) / n : 1.0f;
    for (int i = 0; i < 3; ++i) out[i] = m[i] + d[i] * f;
    if (!weaving || s.transit <= 0) return;
    const int32_t h = s.transit / 2;
    // Counts up to the middle of the flight and down again, so the sideways offset swells and
    // fades. With transit 20, steps 5 and 15 both give 5, step 10 gives 10 (the full 0.25 weight)
    // and step 20 gives 0.
    const int32_t mid = h - std::abs(k - h);
    const float w = 0.25f * std::sin(3.14f * float(mid) / n);
    const float sp = float(std::sin(s.phase)), cp = float(std::cos(s.phase));
    // The phase picks the direction of the offset by mixing the components of d, so its size grows
    // with the length of the flight.
    const float q[3] = {d[1] * sp + d[2] * cp, d[0] * cp + d[2] * sp, d[0] * sp + d[1] * cp};
    for (int i = 0; i < 3; ++i) out[i] += w * q[i];
}

}  // namespace

void spawnbeam(const float from_[3], const float to_[3], int32_t t, int32_t n, const BeamStyle* style,
               uint32_t flags) {
    float from[3] = {from_[0], from_[1], from_[2]}, to[3] = {to_[0], to_[1], to_[2]};
    if (flags & BEAMFLAG_GROW) {
        // A beam without travel time is taken as arrived rather than divided by zero.
        const float u = n > 0 ? float(t) / float(n) : 1.0f;
        float grown[3];
        if (flags & BEAMFLAG_PULSE) {
            // The far end runs out from the start, then the start catches up with it: at u = 0.1
            // the beam reaches 0.4 of the way, and at u = 0.9 its start has covered 0.6. The
            // impact flash is dropped while the far end is still short of its goal.
            if (u < 0.25f) {
                lerp(grown, from, to, 4 * u);
                std::copy(grown, grown + 3, to);
                flags &= ~BEAMFLAG_IMPACT;
            } else if (u > 0.75f) {
                lerp(grown, from, to, 4 * (u - 0.75f));
                std::copy(grown, grown + 3, from);
            }
        } else if (u < 0.1f) {
            // Without the pulse the beam reaches full length in the first tenth of its time and
            // stays there; u = 0.05 draws half of it.
            lerp(grown, from, to, 10 * u);
            std::copy(grown, grown + 3, to);
            flags &= ~BEAMFLAG_IMPACT;
        }
    }
    BeamRecord b;
    grtransformpoint(b.start, from);
    grtransformpoint(b.end, to);
    const float a6[3] = {style->a[0] * 0.6f, style->a[1] * 0.6f, style->a[2] * 0.6f};
    const float b6[3] = {style->b[0] * 0.6f, style->b[1] * 0.6f, style->b[2] * 0.6f};
    // The beam gets the style's colours at 0.6 strength, the end glows get them in full. The top
    // byte, alpha, is cleared at the start end alone.
    b.colourA = colour3toargb(a6) & 0x00FFFFFFu;
    b.colourB = colour3toargb(b6);
    b.width = style->width;
    b.flags = flags;
    queuebeam(&b);
    // The glows use the shortened ends, so they travel with a growing beam. They are passed in
    // local coordinates because glowat does the transform.
    if (!(flags & BEAMFLAG_NOENDS)) {
        glowat(from, colour3toargb(style->a), style->width);
        glowat(to, colour3toargb(style->b), style->width);
    }
    if (flags & BEAMFLAG_IMPACT) glowat(to, 0xFFFFFFFFu, 2 * style->width);
}

void spawntrail(const float* from, const float* to, const BeamStyle* style) {
    // Without the grow flag the 50 and 100 have no effect and the trail is drawn at full length.
    spawnbeam(from, to, 50, 100, style, BEAMFLAG_NOENDS);
}

void shotmuzzle(const ShotView& s, float out[3]) {
    const float pi = 3.14159265f;
    // Slots are spread over a half turn that turns with the ship; a single slot fires ahead.
    const float spread = s.slots > 1 ? float(s.slot) / float(s.slots - 1) - 0.5f : 0.0f;
    // With three slots and heading 0, slots 0, 1 and 2 fire at -90, 0 and +90 degrees.
    const float theta = spread * pi + s.heading;
    const float r = float(chassisscale(s.sourcechassis) * 0.5);
    out[0] = s.source[0] + std::sin(theta) * r;
    // Heading 0 points along negative y, hence the minus.
    out[1] = s.source[1] - std::cos(theta) * r;
    out[2] = s.source[2];
}

void shotend(const ShotView& s, const float m[3], float e[3]) {
    std::copy(s.target, s.target + 3, e);
    if (!(s.result & SHOTBIT_SHIELDS)) return;
    const float v[3] = {e[0] - m[0], e[1] - m[1], e[2] - m[2]};
    const float d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float R = float(chassisscale(s.targetchassis) + 0.2);
    // Pulls the end back towards the muzzle by R: at distance 5 with R = 1.2 the shot stops 3.8
    // from the muzzle. A muzzle already within R would be overshot, so there the end is set three
    // quarters of the way to the target.
    for (int i = 0; i < 3; ++i) e[i] = d > R ? e[i] - v[i] * R / d : 0.75f * e[i] + 0.25f * m[i];
}

void drawshot(ShotView& s) {
    float m[3], e[3];
    shotmuzzle(s, m);
    shotend(s, m, e);
    // Runs from ship centre to ship centre, so a projectile keeps its muzzle's offset from the
    // source all the way, and the shield point e does not shorten its path.
    const float d[3] = {s.target[0] - s.source[0], s.target[1] - s.source[1], s.target[2] - s.source[2]};
    const uint32_t kind = s.result & 0xFFu;
    if (const Projectile* p = projectile(kind)) {
        float head[3], tail[3];
        pathpoint(s, m, d, p->weaving, int32_t(s.age), head);
        // Stored before the defence effects below, which aim at this position.
        std::copy(head, head + 3, s.position);
        glowat(head, p->colour, p->size);
        // Clamped so that a young shot's trail begins at the muzzle: a missile of age 4 has its
        // tail at step 0, one of age 12 at step 3.
        pathpoint(s, m, d, p->weaving, int32_t(std::max(0.0f, s.age - p->lag)), tail);
        spawntrail(tail, head, p->trail);
    } else if (kind == SHOTKIND_LASER || kind == SHOTKIND_LANCE) {
        const uint32_t flags = BEAMFLAG_GROW | ((s.result & SHOTBIT_SHIELDS) ? BEAMFLAG_IMPACT : 0);
        spawnbeam(m, e, int32_t(s.age), s.transit,
                  kind == SHOTKIND_LASER ? &gBeamStyleLaser : &gBeamStyleLance, flags);
    }
    const int32_t n = s.transit;
    if (s.result & (SHOTBIT_POINTLASER | SHOTBIT_POINTGUN)) {
        // Defence beams leave the target's end of the shot once half the flight is over and are
        // timed to finish at 0.8 of it. With n = 100 they start after frame 50 and span 30 frames.
        const int32_t h = n / 2;
        const int32_t j = int32_t(s.age - float(h));
        const int32_t span = int32_t(float(n) * 0.8f - float(h));
        if (j > 0) {
            if (s.result & SHOTBIT_POINTLASER)
                spawnbeam(e, s.position, j, span, &gBeamStylePointLaser, BEAMFLAG_GROW);
            if (s.result & SHOTBIT_POINTGUN)
                spawnbeam(e, s.position, j, span, &gBeamStylePointGun, BEAMFLAG_GROW | BEAMFLAG_PULSE);
        }
    }
    if (s.result & SHOTBIT_INTERCEPTED) {
        // The interceptor leaves after a third of the flight and meets the projectile at 0.7 of
        // it: n = 100 gives a start after frame 33 and L = 37, so it arrives at frame 70.
        const int32_t third = n / 3;
        const int32_t L = int32_t(float(n) * 0.7f - float(third));
        const int32_t j = int32_t(s.age - float(third));
        if (j > 0) {
            auto at = [&](int32_t jj, float out[3]) {
                // Once met, the interceptor stays with the projectile (past a = 2 the easing
                // would divide by zero).
                const float a = L > 0 ? std::min(1.0f, float(jj) / float(L)) : 1.0f;
                // Starts slowly and speeds up: halfway in time (a = 0.5) it has covered a third of
                // the distance, and a = 1 lands on the projectile.
                lerp(out, e, s.position, a / (2 - a));
            };
            float p0[3], p1[3];
            at(j, p0);
            at(std::max(0, j - 6), p1);
            glowat(p0, 0xFFFF4400u, 6);
            spawntrail(p1, p0, &gBeamStyleInterceptor);
        }
    }
}

void Shot::draw() {
    // A shot whose ships are gone has nothing to be drawn between.
    const Ship* s = source.get();
    const Ship* t = target.get();
    if (!s || !t || !s->design) return;
    const Design* d = s->design;
    ShotView v{};
    v.source[0] = s->x, v.source[1] = s->y, v.source[2] = s->z;
    v.heading = s->heading;
    v.sourcechassis = d->chassis;
    v.slots = d->fighterslots + d->turretslots + d->heavyslots + d->capitalslots;
    v.target[0] = t->x, v.target[1] = t->y, v.target[2] = t->z;
    // A target without a design is still drawn to; -1 stands for no chassis.
    v.targetchassis = t->design ? t->design->chassis : -1;
    v.age = progress;
    v.transit = transit;
    v.slot = slot;
    v.result = uint32_t(result);
    v.phase = phase;
    // Copied in as well as out because drawshot leaves the position alone for beam kinds, and the
    // write-back below must then not change it.
    v.position[0] = x, v.position[1] = y, v.position[2] = z;
    drawshot(v);
    x = v.position[0], y = v.position[1], z = v.position[2];
}
