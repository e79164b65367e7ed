// D3DX render-to-surface: a scene drawn into a surface with a depth buffer of its own.
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/d3dx9_internal.h"
#include "platform/d3d9/gl_device.h"

using namespace d3dgl;

namespace {

class RenderToSurface final : public RefCounted<ID3DXRenderToSurface> {
  public:
    RenderToSurface(IDirect3DDevice9* d, const D3DXRTS_DESC& desc) : device(d), description(desc) {
        device->AddRef();
    }
    ~RenderToSurface() override {
        restore();
        if (depth) depth->Release();
        device->Release();
    }

    HRESULT create() {
        if (description.DepthStencil)
            return device->CreateDepthStencilSurface(description.Width, description.Height,
                                                     description.DepthStencilFormat, D3DMULTISAMPLE_NONE, 0,
                                                     TRUE, &depth, nullptr);
        return D3D_OK;
    }

    HRESULT GetDevice(IDirect3DDevice9** out) override { return d3dxgivedevice(device, out); }

    HRESULT GetDesc(D3DXRTS_DESC* d) override {
        if (!d) return D3DERR_INVALIDCALL;
        *d = description;
        return D3D_OK;
    }

    HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) override {
        if (!surface || active) return D3DERR_INVALIDCALL;
        device->GetRenderTarget(0, &oldtarget);
        device->GetDepthStencilSurface(&olddepth);
        device->GetViewport(&oldviewport);
        HRESULT hr = device->SetRenderTarget(0, surface);
        if (FAILED(hr)) {
            restore();
            return hr;
        }
        device->SetDepthStencilSurface(depth);
        if (viewport) device->SetViewport(viewport);
        active = true;
        // A scene may already be open (the caller's frame): then it carries on.
        begunscene = SUCCEEDED(device->BeginScene());
        return D3D_OK;
    }

    HRESULT EndScene(DWORD) override {
        if (!active) return D3DERR_INVALIDCALL;
        if (begunscene) device->EndScene();
        begunscene = false;
        restore();
        return D3D_OK;
    }

    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

  private:
    void restore() {
        if (oldtarget) {
            device->SetRenderTarget(0, oldtarget);
            oldtarget->Release();
            oldtarget = nullptr;
            device->SetViewport(&oldviewport);
        }
        if (active) device->SetDepthStencilSurface(olddepth);
        if (olddepth) olddepth->Release();
        olddepth = nullptr;
        active = false;
    }

    IDirect3DDevice9* device;
    D3DXRTS_DESC description;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* oldtarget = nullptr;
    IDirect3DSurface9* olddepth = nullptr;
    D3DVIEWPORT9 oldviewport{};
    bool active = false;
    bool begunscene = false;
};

}  // namespace

HRESULT WINAPI D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                         BOOL depthstencil, D3DFORMAT depthformat,
                                         ID3DXRenderToSurface** out) {
    if (!device || !out || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *out = nullptr;
    auto* r = new RenderToSurface(device, {width, height, format, depthstencil, depthformat});
    HRESULT hr = r->create();
    if (FAILED(hr)) {
        r->Release();
        return hr;
    }
    *out = r;
    return D3D_OK;
}
