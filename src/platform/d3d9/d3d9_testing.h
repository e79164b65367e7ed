// For tests only: replace what IDirect3D9 reports about adapters with a scripted table,
// so that device enumeration and matching can be tested against machines we do not have.
// While a table is installed, every IDirect3D9 query (adapter count, identifier, modes,
// current mode, device type, format, depth and multisample checks, caps, monitor) answers
// from it; CreateDevice still makes a real device (on the window given) for any scripted
// adapter ordinal. Installing an empty table, or calling d3dtestingrestoreadapters, goes
// back to the real SDL answers.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

struct D3DTestMultisample {
    D3DMULTISAMPLE_TYPE type = D3DMULTISAMPLE_NONE;
    DWORD qualitylevels = 1;
};

struct D3DTestAdapter {
    std::string description = "Scripted adapter";
    std::string devicename = "\\\\.\\DISPLAY1";
    std::string driver = "scripted.dll";
    DWORD vendorid = 0;
    DWORD deviceid = 0;
    // Modes reported by GetAdapterModeCount/EnumAdapterModes for their format, in this order.
    std::vector<D3DDISPLAYMODE> modes;
    // The current (desktop) mode.
    D3DDISPLAYMODE current = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // Back-buffer formats accepted by CheckDeviceType and by CheckDeviceFormat for render
    // targets and textures (including the post-pixel-shader blending query).
    std::vector<D3DFORMAT> backbufferformats = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    // Formats accepted as adapter (display) formats by CheckDeviceType.
    std::vector<D3DFORMAT> adapterformats = {D3DFMT_X8R8G8B8};
    // Depth/stencil formats accepted by CheckDeviceFormat (D3DUSAGE_DEPTHSTENCIL) and
    // CheckDepthStencilMatch.
    std::vector<D3DFORMAT> depthformats = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};
    // Multisample types accepted by CheckDeviceMultiSampleType for every format above.
    std::vector<D3DTestMultisample> multisampletypes = {{D3DMULTISAMPLE_NONE, 1}};
    // Device types for which CheckDeviceType, GetDeviceCaps and CreateDevice succeed;
    // others answer D3DERR_NOTAVAILABLE.
    std::vector<D3DDEVTYPE> devicetypes = {D3DDEVTYPE_HAL};
    // Overrides of the fixed capability record.
    DWORD vertexshaderversion = D3DVS_VERSION(3, 0);
    DWORD pixelshaderversion = D3DPS_VERSION(3, 0);
    DWORD devcaps = 0;                // 0: the fixed record's DevCaps
    DWORD presentationintervals = 0;  // 0: the fixed record's intervals
};

// Installs the table (copied). An empty vector is the same as d3dtestingrestoreadapters.
void d3dtestingsetadapters(const std::vector<D3DTestAdapter>& adapters);
void d3dtestingrestoreadapters();
// True while a scripted table is installed.
bool d3dtestingactive();

// The capability record every real adapter reports (HAL, shader model 3.0).
D3DCAPS9 d3dfixedcaps(UINT adapter);
