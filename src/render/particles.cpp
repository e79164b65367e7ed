#include "render/particles.h"

#include <cmath>

#include "foundation/gamerand.h"
#include "render/renderer.h"
#include "render/texturehandler.h"
#include "world/effecthooks.h"
#include "render/shellglobals.h"

float gParticleOrigin[3] = {0, 0, 0};

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kListTextures[PARTICLE_LISTS] = {"Particles/Smoke1.BMP", "Particles/Spark.BMP"};

ParticleSystem* gParticleSystem = nullptr;

// Particles come from blocks of 512 that stay allocated until the program exits.
struct ParticleBlock {
    ParticleBlock* link;
    Particle items[PARTICLE_BLOCK];
};

class ParticlePool {
  public:
    ParticlePool() = default;
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;
    ~ParticlePool() {
        while (blocks_) {
            ParticleBlock* b = blocks_;
            blocks_ = b->link;
            delete b;
        }
    }
    Particle* take() {
        if (!free_) {
            ParticleBlock* b = new ParticleBlock;
            b->link = blocks_;
            blocks_ = b;
            for (int i = PARTICLE_BLOCK - 1; i >= 1; --i) give(&b->items[i]);
            return &b->items[0];
        }
        Particle* p = free_;
        free_ = p->next;
        return p;
    }
    void give(Particle* p) {
        p->next = free_;
        free_ = p;
    }

  private:
    ParticleBlock* blocks_ = nullptr;
    Particle* free_ = nullptr;
};

ParticlePool& pool() {
    static ParticlePool p;
    return p;
}

// U(a, b) of the game's generator.
float uniform(float a, float b) { return float(gamerand()) * (b - a) / float(GAMERAND_MAX) + a; }

// V(k): one draw per component, x first.
void randomvector(float* out, float k) {
    out[0] = uniform(-k, k);
    out[1] = uniform(-k, k);
    out[2] = uniform(-k, k);
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Left unchanged when zero.
void normalise(float* v) {
    float l = std::sqrt(dot(v, v));
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

// V(1) without its part along the unit normal n, normalised.
void randomtangent(float* out, const float* n) {
    randomvector(out, 1.0f);
    float along = dot(out, n);
    for (int i = 0; i < 3; ++i) out[i] -= along * n[i];
    normalise(out);
}

void set3(float* out, float x, float y, float z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// A world position made relative to the origin.
void relative(float* out, const float* world) {
    for (int i = 0; i < 3; ++i) out[i] = world[i] - gParticleOrigin[i];
}

Particle* newparticle(int list) {
    ParticleSystem* ps = ParticleSystem::get();
    return ps ? ps->add(list) : nullptr;
}

// Every spawn draws its random numbers whether or not a particle system is there to take
// the particles, so the generator's sequence does not depend on it.
Particle gScratch;
Particle& particle(int list) {
    Particle* p = newparticle(list);
    if (!p) {
        gScratch = Particle();
        return gScratch;
    }
    return *p;
}

void setlife(Particle& p, float lifetime, uint32_t colour, float birth, float death) {
    p.lifetime = lifetime;
    p.colour = colour;
    p.birthsize = birth;
    p.deathsize = death;
}

// The brightness factor of vent and stack smoke: how far the vent's direction points back
// towards the world origin, kept within 0.2..1.
float ventfacing(const float* p, const float* d) {
    float n[3] = {-p[0], -p[1], -p[2]};
    normalise(n);
    float f = dot(n, d);
    return f < 0.2f ? 0.2f : f > 1.0f ? 1.0f : f;
}

// Velocity (s d + V(0.05)) x 0.3 and the drag that brings it to rest.
void smokemotion(Particle& q, const float* d, float s) {
    float r[3];
    randomvector(r, 0.05f);
    for (int i = 0; i < 3; ++i) {
        q.velocity[i] = (s * d[i] + r[i]) * 0.3f;
        q.acceleration[i] = q.velocity[i] * -0.33f * s;
    }
}

int clampbyte(int v) { return v > 255 ? 255 : v; }

}  // namespace

// ---- the system ----

ParticleSystem::ParticleSystem() {
    gParticleSystem = this;
    if (Texturehandler* th = Texturehandler::get())
        for (int i = 0; i < PARTICLE_LISTS; ++i) lists[i].texture = th->load(kListTextures[i], false);
}

ParticleSystem::~ParticleSystem() {
    clear();
    if (gParticleSystem == this) gParticleSystem = nullptr;
}

ParticleSystem* ParticleSystem::get() { return gParticleSystem; }

Particle* ParticleSystem::add(int list) {
    if (list < 0 || list >= PARTICLE_LISTS) return nullptr;
    Particle* p = pool().take();
    *p = Particle();
    p->next = lists[list].head;
    lists[list].head = p;
    return p;
}

int ParticleSystem::count(int list) const {
    if (list < 0 || list >= PARTICLE_LISTS) return 0;
    int n = 0;
    for (const Particle* p = lists[list].head; p; p = p->next) ++n;
    return n;
}

void ParticleSystem::update(float dt) {
    for (ParticleList& l : lists) {
        Particle** link = &l.head;
        while (Particle* p = *link) {
            for (int i = 0; i < 3; ++i) p->position[i] += p->velocity[i] * dt;
            p->age += dt;
            for (int i = 0; i < 3; ++i) p->velocity[i] += p->acceleration[i] * dt;
            if (p->age >= p->lifetime) {
                *link = p->next;
                pool().give(p);
            } else {
                link = &p->next;
            }
        }
    }
}

void ParticleSystem::clear() {
    for (ParticleList& l : lists) {
        while (Particle* p = l.head) {
            l.head = p->next;
            pool().give(p);
        }
    }
}

void ParticleSystem::emit(Emitter* emitter, const float position[3], const float direction[3]) {
    if (emitter) emitter->spawn(position, direction);
}

// ---- emitters ----

void VentSmokeEmitter::spawn(const float p[3], const float d[3]) {
    float f = ventfacing(p, d);
    int n = gamerand() % 3;
    for (int k = 0; k < n; ++k) {
        Particle& q = particle(list());
        int b = int(float((gamerand() % 64) + 64) * f);
        float r[3];
        relative(q.position, p);
        randomvector(r, 0.02f);
        for (int i = 0; i < 3; ++i) q.position[i] += d[i] * 0.25f + r[i];
        float s = uniform(0.1f, 1.0f);
        smokemotion(q, d, s);
        q.lifetime = uniform(1.5f, 4.0f);
        q.birthsize = 0.1f;
        q.deathsize = s * 4.35f + 0.15f;
        q.angle = uniform(0, 2 * kPi);
        int g = int((1 - s) * 255);
        q.colour = 0xFF000000u | uint32_t(clampbyte(b + g)) << 16 | uint32_t(clampbyte(b + (g >> 2))) << 8 |
                   uint32_t(clampbyte(b));
    }
}

void StackSmokeEmitter::spawn(const float p[3], const float d[3]) {
    float f = ventfacing(p, d);
    if (gamerand() % 6 != 0) return;
    Particle& q = particle(list());
    int b = int(float((gamerand() % 64) + 64) * f);
    float r[3];
    relative(q.position, p);
    randomvector(r, 0.02f);
    for (int i = 0; i < 3; ++i) q.position[i] += r[i];
    float s = uniform(0.05f, 1.0f);
    smokemotion(q, d, s);
    q.lifetime = uniform(1.5f, 4.0f);
    q.birthsize = 0.1f;
    q.deathsize = s * 2.35f + 0.15f;
    q.angle = uniform(0, 2 * kPi);
    uint32_t v = uint32_t(clampbyte((int((1 - s) * 255) & 255) + b));
    q.colour = 0xFF000000u | v << 16 | v << 8 | v;
}

void BurstEmitter::spawn(const float p[3], const float d[3]) {
    int n = (gamerand() % 64) + 16;
    float r[3];
    for (int k = 0; k < n; ++k) {
        Particle& q = particle(list());
        relative(q.position, p);
        randomvector(r, 0.05f);
        for (int i = 0; i < 3; ++i) q.position[i] += d[i] * 0.25f + r[i];
        randomvector(r, 0.1f);
        float speed = float(k) / float(n) + 0.25f;
        for (int i = 0; i < 3; ++i) {
            q.velocity[i] = (d[i] + r[i]) * speed;
            q.acceleration[i] = d[i] * -2.0f;
        }
        setlife(q, 1.5f, 0xFFFFFFFF, 0.2f, uniform(0.1f, 0.5f));
        q.angle = uniform(0, 2 * kPi);
    }
    int m = gamerand() % 8;
    for (int k = 0; k < m; ++k) {
        Particle& q = particle(list());
        relative(q.position, p);
        randomvector(r, 0.05f);
        for (int i = 0; i < 3; ++i) q.position[i] += d[i] * 0.25f + r[i];
        randomvector(r, 1.0f);
        for (int i = 0; i < 3; ++i) {
            q.velocity[i] = d[i] * 0.5f + r[i];
            q.acceleration[i] = d[i] * -2.0f;
        }
        setlife(q, 1.0f, 0xFFFFFFFF, 0.3f, 0.2f);
        q.angle = uniform(0, 2 * kPi);
    }
}

Emitter* ventsmokeemitter() {
    static VentSmokeEmitter e;
    return &e;
}

Emitter* burstemitter() {
    static BurstEmitter e;
    return &e;
}

Emitter* stacksmokeemitter() {
    static StackSmokeEmitter e;
    return &e;
}

// ---- spawn functions ----

void spawntintedpuffs(const float p[3], const float d[3], uint32_t colour) {
    for (int k = 0; k < 16; ++k) {
        Particle& q = particle(PARTICLE_SMOKE);
        float r[3];
        relative(q.position, p);
        randomvector(r, 0.01f);
        for (int i = 0; i < 3; ++i) q.position[i] += r[i];
        randomvector(r, 1.0f);
        float v[3] = {2 * d[0] + r[0], 2 * d[1] + r[1], 2 * d[2] + r[2]};
        normalise(v);
        float speed = uniform(0.3f, 0.42f);
        for (int i = 0; i < 3; ++i) {
            q.velocity[i] = v[i] * speed;
            q.acceleration[i] = d[i] * -0.2f;
        }
        setlife(q, 2.5f, colour, 0.42f, 0.42f * uniform(4.5f, 7.75f));
        q.angle = uniform(0, kPi / 5);
    }
}

// A flat ring in the x-y plane: V(1) without its z part, normalised, times speed.
static void flatvelocity(float* out, float speed) {
    randomvector(out, 1.0f);
    out[2] = 0;
    normalise(out);
    for (int i = 0; i < 3; ++i) out[i] *= speed;
}

void spawnsmoke(const float p[3], float k) {
    Particle& core = particle(PARTICLE_SMOKE);
    relative(core.position, p);
    setlife(core, 2.0f, 0xFF555555, 50 * k, 150 * k);
    core.angle = uniform(0, kPi / 5);
    for (int n = 0; n < 16; ++n) {
        Particle& q = particle(PARTICLE_SMOKE);
        float r[3];
        relative(q.position, p);
        randomvector(r, 0.01f);
        for (int i = 0; i < 3; ++i) q.position[i] += r[i];
        flatvelocity(q.velocity, 6 * k);
        for (int i = 0; i < 3; ++i) q.acceleration[i] = q.velocity[i] * -0.5f;
        float birth = 10.2f * k;
        setlife(q, 2.0f, 0xFF555555, birth, birth * uniform(3.5f, 5.75f));
        q.angle = uniform(0, kPi / 5);
    }
}

void spawnsparks(const float p[3], float k) {
    float at[3];
    relative(at, p);
    for (int n = 0; n < 2; ++n) {
        Particle& f = particle(PARTICLE_SPARKS);
        set3(f.position, at[0], at[1], at[2]);
        setlife(f, 0.25f, 0xFFFFFFFF, n == 0 ? 0 : 100 * k, n == 0 ? 100 * k : 0);
        f.angle = uniform(0, 2 * kPi);
    }
    for (int n = 0; n < 64; ++n) {
        Particle& q = particle(PARTICLE_SPARKS);
        float r[3];
        randomvector(r, 0.01f);
        for (int i = 0; i < 3; ++i) q.position[i] = at[i] + r[i];
        if (n < 32) {
            flatvelocity(q.velocity, 20 * k);
            q.lifetime = 0.5f;
        } else {
            set3(q.velocity, k * 0, k * 0, uniform(-20, 20) * k);
            q.lifetime = 0.25f;
        }
        float birth = 20.2f * k * uniform(0.5f, 1.75f);
        setlife(q, q.lifetime, 0xFFFFFFFF, birth, birth / 10);
        q.angle = uniform(0, 2 * kPi);
    }
}

void spawnexplosion(const float q[3], float k) {
    float n[3] = {q[0], q[1], q[2]};
    normalise(n);
    float at[3] = {q[0] + 0.1f * n[0], q[1] + 0.1f * n[1], q[2] + 0.1f * n[2]};
    float r[3], t[3];

    Particle& core = particle(PARTICLE_SMOKE);
    set3(core.position, at[0], at[1], at[2]);
    for (int i = 0; i < 3; ++i) {
        core.velocity[i] = 10 * k * n[i];
        core.acceleration[i] = core.velocity[i] * -0.5f;
    }
    setlife(core, 1.0f, 0xFF333333, 80 * k, 160 * k);
    core.angle = uniform(0, kPi / 5);

    for (int m = 0; m < 16; ++m) {
        Particle& p = particle(PARTICLE_SMOKE);
        randomvector(r, 0.01f);
        for (int i = 0; i < 3; ++i) p.position[i] = at[i] + r[i] * k;
        randomtangent(t, n);
        float out = uniform(0.5f, 5.0f);
        for (int i = 0; i < 3; ++i) {
            p.velocity[i] = t[i] * 6 * k + n[i] * k * out;
            p.acceleration[i] = p.velocity[i] * -0.5f;
        }
        p.lifetime = uniform(0.5f, 2.0f);
        float birth = 20.2f * k;
        setlife(p, p.lifetime, 0xFF333333, birth, birth * uniform(3.5f, 5.75f));
        p.angle = uniform(0, kPi / 5);
    }

    for (int m = 0; m < 2; ++m) {
        Particle& f = particle(PARTICLE_SPARKS);
        set3(f.position, at[0], at[1], at[2]);
        setlife(f, m == 0 ? 0.4f : 0.25f, 0xFFFFFFFF, m == 0 ? 0 : 100 * k, m == 0 ? 100 * k : 0);
        f.angle = uniform(0, 2 * kPi);
    }

    for (int m = 0; m < 32; ++m) {
        Particle& p = particle(PARTICLE_SPARKS);
        randomvector(r, 0.5f);
        for (int i = 0; i < 3; ++i) p.position[i] = at[i] + r[i] * k;
        randomtangent(t, n);
        for (int i = 0; i < 3; ++i) p.velocity[i] = t[i] * 20 * k;
        p.lifetime = uniform(0.2f, 0.4f);
        float birth = 20.2f * k * uniform(0.5f, 1.75f);
        setlife(p, p.lifetime, 0xFFFFFFFF, birth, birth * 2);
        p.angle = uniform(0, 2 * kPi);
    }

    for (int m = 0; m < 32; ++m) {
        Particle& p = particle(PARTICLE_SPARKS);
        randomvector(r, 2.5f);
        for (int i = 0; i < 3; ++i) p.position[i] = at[i] + r[i] * k;
        randomvector(r, 0.5f);
        float speed = uniform(1, 20) * k;
        for (int i = 0; i < 3; ++i) p.velocity[i] = (n[i] + r[i]) * speed;
        p.lifetime = uniform(0.3f, 0.6f);
        float birth = 20.2f * k * uniform(0.5f, 1.75f);
        setlife(p, p.lifetime, 0xFFFFFFFF, birth, birth / 2);
        p.angle = uniform(0, 2 * kPi);
    }
}

// ---- the world's effects ----

namespace {
class ParticleEffects : public EffectHooks {
  public:
    void setparticleorigin(const float origin[3]) override {
        for (int i = 0; i < 3; ++i) gParticleOrigin[i] = origin[i];
    }
    void spawnexplosion(const float position[3], float scale) override { ::spawnexplosion(position, scale); }
    void spawnsparks(const float position[3], float scale) override { ::spawnsparks(position, scale); }
    void spawnsmoke(const float position[3], float scale) override { ::spawnsmoke(position, scale); }
};
ParticleEffects gParticleEffects;
}  // namespace

void linkparticleeffects() { seteffecthooks(&gParticleEffects); }

// ---- vertices ----

uint32_t buildparticlevertices(const Particle* first, const float right[3], const float up[3], bool expand,
                               GrVertex* out, const Particle** rest) {
    static const float kCorner[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {-1, 1}, {1, -1}, {1, 1}};
    static const float kUV[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    const float aspect = gDisplayWidth > 0 ? float(gDisplayHeight) / float(gDisplayWidth) : 0.75f;
    uint32_t n = 0;
    const Particle* p = first;
    for (; p && n + PARTICLE_VERTICES_EACH <= PARTICLE_MAXVERTICES; p = p->next) {
        float t = p->lifetime > 0 ? p->age / p->lifetime : 1.0f;
        float scaled = 255.0f * t;
        int a = !(scaled > 0) ? 0 : scaled >= 255 ? 255 : int(scaled);
        uint32_t colour = uint32_t(255 - ((a * a) >> 8)) << 24 | (p->colour & 0xFFFFFFu);
        float size = (1 - t) * p->birthsize + t * p->deathsize;
        float c = std::cos(p->angle), s = std::sin(p->angle);
        float hx = size * 0.1f * aspect, hy = size * 0.1f;
        // The corners (-1, -1), (1, -1), (-1, 1), (1, 1) turned by the angle.
        const float offsets[4][2] = {{(s - c) * hx, (-c - s) * hy},
                                     {(s + c) * hx, (s - c) * hy},
                                     {(-s - c) * hx, (c - s) * hy},
                                     {(c - s) * hx, (s + c) * hy}};
        for (int v = 0; v < 6; ++v) {
            int corner = (kCorner[v][0] > 0 ? 1 : 0) + (kCorner[v][1] > 0 ? 2 : 0);
            float ox = offsets[corner][0], oy = offsets[corner][1];
            GrVertex& o = out[n++];
            o.x = p->position[0];
            o.y = p->position[1];
            o.z = p->position[2];
            if (expand) {
                o.x += ox * right[0] + oy * up[0];
                o.y += ox * right[1] + oy * up[1];
                o.z += ox * right[2] + oy * up[2];
            }
            o.nx = ox;
            o.ny = oy;
            o.nz = 0;
            o.colour = colour;
            o.u = kUV[v][0];
            o.v = kUV[v][1];
        }
    }
    if (rest) *rest = p;
    return n;
}

// ---- drawing ----

namespace {
GrVertex gParticleVertices[PARTICLE_MAXVERTICES];

void rs(D3DRENDERSTATETYPE state, DWORD value) { gDevice->SetRenderState(state, value); }

IDirect3DTexture9* listtexture(const ParticleList& l) {
    Texturehandler* th = Texturehandler::get();
    return th ? th->gettexture(l.texture) : nullptr;
}
}  // namespace

void ParticleSystem::draw() {
    if (!gDevice || !gRenderer) return;
    const bool fx = effectactive();
    if (fx) gEffect->SetTechnique("RenderPtcl");
    grmatrixmode(GR_MODELVIEW);
    grpushmatrix();
    grloadidentity();
    D3DXMATRIX* world = grworldmatrix();
    world->_41 += gParticleOrigin[0];
    world->_42 += gParticleOrigin[1];
    world->_43 += gParticleOrigin[2];
    if (fx) gEffect->SetMatrix("g_mWVP", grwvp());
    D3DXMATRIX b;
    billboardmatrix(&b);
    const float right[3] = {b._11, b._12, b._13}, up[3] = {b._21, b._22, b._23};

    // Soft particles write no depth, so none hides another behind its transparent corners;
    // the effect's pass says the same and its End puts the state back.
    DWORD zwrite = TRUE, alphaop = D3DTOP_SELECTARG1;
    if (!fx) {
        gDevice->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
        gDevice->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaop);
        rs(D3DRS_ZWRITEENABLE, FALSE);
    }
    UINT passes = 1;
    if (fx) gEffect->Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        if (fx) gEffect->BeginPass(pass);
        rs(D3DRS_ALPHABLENDENABLE, TRUE);
        gDevice->SetVertexDeclaration(gRenderer->immediatedecl);
        for (int l = 0; l < PARTICLE_LISTS; ++l) {
            const ParticleList& list = lists[l];
            if (!list.head) continue;
            if (fx) {
                gEffect->SetTexture("g_txScene", listtexture(list));
                gEffect->CommitChanges();
            } else {
                gFixedTexture = listtexture(list);
                gRenderer->setfixedstates(0);
                // The particles fade by their vertex alpha, whatever alpha operation stage 0
                // had (the device's default takes the texture's alone).
                gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            }
            rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            rs(D3DRS_DESTBLEND, l == PARTICLE_SMOKE ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
            const Particle* next = list.head;
            while (next) {
                uint32_t n = buildparticlevertices(next, right, up, !fx, gParticleVertices, &next);
                if (n == 0) break;
                gDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, n / 3, gParticleVertices, sizeof(GrVertex));
                gDrawStats.primitives += 1;
                gDrawStats.vertices += n;
            }
            if (!fx) gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaop);
        }
        rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        rs(D3DRS_ALPHABLENDENABLE, FALSE);
        if (fx) gEffect->EndPass();
    }
    if (fx)
        gEffect->End();
    else
        rs(D3DRS_ZWRITEENABLE, zwrite);
    grpopmatrix();
}
