// Internal to src/platform/: helpers shared by our D3DX layer's files.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx9/d3dx9.h"

// UTF-32 wide text to UTF-8 (invalid code points become U+FFFD).
std::string d3dxutf8(LPCWSTR s);
// Reads a whole file named by a wide path ('\' taken as '/'); false when it cannot.
bool d3dxreadfile(LPCWSTR path, std::vector<uint8_t>& out);
// GetDevice for a D3DX object made on device (which it holds a reference to).
inline HRESULT d3dxgivedevice(IDirect3DDevice9* device, IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}
