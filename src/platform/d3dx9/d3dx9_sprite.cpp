// D3DX sprites: textured quads queued between Begin and End and drawn as pre-transformed
// triangles, grouped by texture in the order they were queued.
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/d3dx9_internal.h"
#include "platform/d3d9/gl_device.h"

using namespace d3dgl;

namespace {

struct SpriteVertex {
    float x, y, z, w;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kSpriteFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ObjectVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kObjectFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Quad {
    IDirect3DTexture9* texture;
    D3DXVECTOR3 corners[4];  // after the sprite transform
    float u0, v0, u1, v1;
    D3DCOLOR colour;
};

class Sprite final : public RefCounted<ID3DXSprite> {
  public:
    explicit Sprite(IDirect3DDevice9* d) : device(d) {
        device->AddRef();
        D3DXMatrixIdentity(&transform);
    }
    ~Sprite() override {
        clearqueue();
        if (saved) saved->Release();
        device->Release();
    }

    HRESULT GetDevice(IDirect3DDevice9** out) override { return d3dxgivedevice(device, out); }
    HRESULT GetTransform(D3DXMATRIX* m) override {
        if (!m) return D3DERR_INVALIDCALL;
        *m = transform;
        return D3D_OK;
    }
    HRESULT SetTransform(const D3DXMATRIX* m) override {
        if (!m) return D3DERR_INVALIDCALL;
        transform = *m;
        return D3D_OK;
    }
    HRESULT SetWorldViewRH(const D3DXMATRIX*, const D3DXMATRIX*) override { return D3D_OK; }
    HRESULT SetWorldViewLH(const D3DXMATRIX*, const D3DXMATRIX*) override { return D3D_OK; }

    HRESULT Begin(DWORD f) override {
        if (begun) return D3DERR_INVALIDCALL;
        begun = true;
        flags = f;
        if (!(flags & D3DXSPRITE_DONOTSAVESTATE)) device->CreateStateBlock(D3DSBT_ALL, &saved);
        if (!(flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) setstates();
        return D3D_OK;
    }

    HRESULT Draw(IDirect3DTexture9* texture, const RECT* rect, const D3DXVECTOR3* center,
                 const D3DXVECTOR3* position, D3DCOLOR colour) override {
        if (!begun || !texture) return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC d;
        texture->GetLevelDesc(0, &d);
        RECT r = rect ? *rect : RECT{0, 0, static_cast<LONG>(d.Width), static_cast<LONG>(d.Height)};
        D3DXVECTOR3 c = center ? *center : D3DXVECTOR3(0, 0, 0);
        D3DXVECTOR3 p = position ? *position : D3DXVECTOR3(0, 0, 0);
        float w = static_cast<float>(r.right - r.left), h = static_cast<float>(r.bottom - r.top);
        Quad q;
        q.texture = texture;
        texture->AddRef();
        const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
        for (int i = 0; i < 4; ++i) {
            D3DXVECTOR3 local(xs[i] - c.x + p.x, ys[i] - c.y + p.y, p.z - c.z);
            D3DXVec3TransformCoord(&q.corners[i], &local, &transform);
        }
        q.u0 = static_cast<float>(r.left) / static_cast<float>(d.Width);
        q.v0 = static_cast<float>(r.top) / static_cast<float>(d.Height);
        q.u1 = static_cast<float>(r.right) / static_cast<float>(d.Width);
        q.v1 = static_cast<float>(r.bottom) / static_cast<float>(d.Height);
        q.colour = colour;
        queue.push_back(q);
        return D3D_OK;
    }

    HRESULT Flush() override {
        if (!begun) return D3DERR_INVALIDCALL;
        size_t i = 0;
        while (i < queue.size()) {
            IDirect3DTexture9* tex = queue[i].texture;
            size_t j = i;
            std::vector<SpriteVertex> tl;
            std::vector<ObjectVertex> obj;
            for (; j < queue.size() && queue[j].texture == tex; ++j) {
                const Quad& q = queue[j];
                const float us[4] = {q.u0, q.u1, q.u0, q.u1}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
                static const int order[6] = {0, 1, 2, 2, 1, 3};
                for (int k : order) {
                    const D3DXVECTOR3& c = q.corners[k];
                    if (flags & D3DXSPRITE_OBJECTSPACE)
                        obj.push_back({c.x, c.y, c.z, q.colour, us[k], vs[k]});
                    else  // pixel edges, as Direct3D 9 addresses pixel centres
                        tl.push_back({c.x - 0.5f, c.y - 0.5f, c.z, 1.0f, q.colour, us[k], vs[k]});
                }
            }
            device->SetTexture(0, tex);
            if (flags & D3DXSPRITE_OBJECTSPACE) {
                device->SetFVF(kObjectFVF);
                device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(obj.size() / 3), obj.data(),
                                        sizeof(ObjectVertex));
            } else {
                device->SetFVF(kSpriteFVF);
                device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(tl.size() / 3), tl.data(),
                                        sizeof(SpriteVertex));
            }
            i = j;
        }
        clearqueue();
        return D3D_OK;
    }

    HRESULT End() override {
        if (!begun) return D3DERR_INVALIDCALL;
        Flush();
        if (saved) {
            saved->Apply();
            saved->Release();
            saved = nullptr;
        }
        begun = false;
        return D3D_OK;
    }

    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

  private:
    void clearqueue() {
        for (Quad& q : queue) q.texture->Release();
        queue.clear();
    }

    void setstates() {
        IDirect3DDevice9* d = device;
        if (flags & D3DXSPRITE_ALPHABLEND) {
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
            d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            d->SetRenderState(D3DRS_ALPHAREF, 0);
            d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        } else {
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        }
        d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_FOGENABLE, FALSE);
        d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        d->SetRenderState(D3DRS_ZENABLE,
                          (flags & (D3DXSPRITE_SORT_DEPTH_FRONTTOBACK | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT))
                              ? D3DZB_TRUE
                              : D3DZB_FALSE);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        d->SetVertexShader(nullptr);
        d->SetPixelShader(nullptr);
    }

    IDirect3DDevice9* device;
    D3DXMATRIX transform;
    DWORD flags = 0;
    bool begun = false;
    IDirect3DStateBlock9* saved = nullptr;
    std::vector<Quad> queue;
};

}  // namespace

HRESULT WINAPI D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
    if (!device || !sprite) return D3DERR_INVALIDCALL;
    *sprite = new Sprite(device);
    return D3D_OK;
}
