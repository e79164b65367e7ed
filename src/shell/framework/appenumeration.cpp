// The inventory of what the Direct3D runtime offers on this machine: adapters, their
// display modes, device types and every usable combination of formats and window mode.
#include <algorithm>
#include <cstring>
#include <new>

#include "shell/framework/app.h"

// Builds a tree of adapters, their device types and the settings each device type accepts, by
// putting candidate values to Direct3D and keeping those that pass. enumerate() empties the tree
// and refills it from the top: enumeratedevices() runs for an adapter, enumeratedevicecombos() for
// a device, and the build...list() methods fill in one combination. A branch that ends up empty is
// deleted instead of being linked to its parent. The destructors free the tree downwards, so
// pointers handed out by the lookup methods die with the next enumeration. appprepareenumeration()
// ties the single shared instance to the application state.
AdapterInfo::~AdapterInfo() {
    for (DeviceInfo* device : devices) delete device;
}

// A device owns its combinations. The adapterinfo and deviceinfo pointers inside a combination
// point back up the tree and own nothing.
DeviceInfo::~DeviceInfo() {
    for (DeviceSettingsCombo* combo : combos) delete combo;
}

// Fills the candidate lists once. They survive clearadapters(), so each enumeration tests the same
// values, and the lists in a combination keep the order given here.
DeviceEnumeration::DeviceEnumeration() {
    const D3DFORMAT depth[] = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24X8,
                               D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
    for (D3DFORMAT f : depth) depthstencilcandidates.add(f);
    multisamplecandidates.add(D3DMULTISAMPLE_NONE);
    multisamplecandidates.add(D3DMULTISAMPLE_NONMASKABLE);
    // The enumeration value equals the sample count, so 2 to 16 covers the maskable types from two
    // samples to sixteen.
    for (int i = 2; i <= 16; ++i) multisamplecandidates.add(static_cast<D3DMULTISAMPLE_TYPE>(i));
    const UINT intervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                              D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                              D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};
    for (UINT i : intervals) presentintervalcandidates.add(i);
}

DeviceEnumeration::~DeviceEnumeration() { clearadapters(); }

// Deleting an adapter takes its devices and their combinations with it. The array is emptied
// afterwards so that no dangling pointers stay in it for a later lookup or a second call.
void DeviceEnumeration::clearadapters() {
    for (AdapterInfo* adapter : adapters) delete adapter;
    adapters.removeall();
}

// Three-way order by width, then height, format and refresh rate. With equal formats, 640x480 at
// 60 Hz sorts before 640x480 at 75 Hz, and both before 800x600. The fields are compared rather
// than subtracted because an unsigned difference would wrap.
int comparedisplaymodes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    if (a.Width != b.Width) return a.Width > b.Width ? 1 : -1;
    if (a.Height != b.Height) return a.Height > b.Height ? 1 : -1;
    if (a.Format != b.Format) return a.Format > b.Format ? 1 : -1;
    if (a.RefreshRate != b.RefreshRate) return a.RefreshRate > b.RefreshRate ? 1 : -1;
    return 0;
}

HRESULT DeviceEnumeration::enumerate(IDirect3D9* object, LPISDEVICEACCEPTABLE callback, void* context) {
    if (!object) object = appgetd3d();
    // This return comes before anything is changed, so without a Direct3D object the previous
    // inventory stays intact.
    if (!object) return APPERR_NODIRECT3D;
    d3d = object;
    isdeviceacceptable = callback;
    isdeviceacceptablecontext = context;
    clearadapters();

    const D3DFORMAT allowed[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
    UINT count = d3d->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < count; ++ordinal) {
        AdapterInfo* adapter = new (std::nothrow) AdapterInfo;
        if (!adapter) return E_OUTOFMEMORY;
        adapter->adapterordinal = ordinal;
        d3d->GetAdapterIdentifier(ordinal, 0, &adapter->identifier);

        // Collects the distinct formats among the modes that pass the limits. These become the
        // adapter formats from which the combinations are built.
        GrowableArray<D3DFORMAT> formats;
        for (D3DFORMAT format : allowed) {
            UINT modes = d3d->GetAdapterModeCount(ordinal, format);
            for (UINT i = 0; i < modes; ++i) {
                D3DDISPLAYMODE mode{};
                if (FAILED(d3d->EnumAdapterModes(ordinal, format, i, &mode))) continue;
                if (mode.Width < minwidth || mode.Width > maxwidth || mode.Height < minheight ||
                    mode.Height > maxheight || mode.RefreshRate < minrefresh || mode.RefreshRate > maxrefresh)
                    continue;
                adapter->displaymodes.add(mode);
                if (!formats.contains(mode.Format)) formats.add(mode.Format);
            }
        }
        // The desktop format is added even if it is not in the allowed list or its modes were
        // filtered out, because windowed devices run in the desktop's format.
        D3DDISPLAYMODE desktop{};
        if (SUCCEEDED(d3d->GetAdapterDisplayMode(ordinal, &desktop)) && !formats.contains(desktop.Format))
            formats.add(desktop.Format);

        std::sort(
            adapter->displaymodes.begin(), adapter->displaymodes.end(),
            [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) { return comparedisplaymodes(a, b) < 0; });

        HRESULT hr = enumeratedevices(adapter, formats);
        // A failure here drops this adapter alone and the loop goes on with the next. Ordinals in
        // the array can therefore have gaps, which is why lookups compare adapterordinal instead
        // of using it as an index.
        if (FAILED(hr) || adapter->devices.size == 0) {
            delete adapter;
            continue;
        }
        // The array takes ownership only when add succeeds; otherwise the adapter has to be freed
        // here.
        if (FAILED(adapters.add(adapter))) delete adapter;
    }

    // Adapters that share a description are told apart by their ordinal.
    bool duplicates = false;
    // One matching pair is enough to settle the question. The break leaves just the inner loop,
    // and the flag in the outer condition ends the search.
    for (int i = 0; i < adapters.size && !duplicates; ++i)
        for (int j = i + 1; j < adapters.size; ++j)
            if (std::strcmp(adapters[i]->identifier.Description, adapters[j]->identifier.Description) == 0) {
                duplicates = true;
                break;
            }
    for (AdapterInfo* adapter : adapters) {
        wchar_t* out = adapter->uniquedescription;
        // The conversion below gets an explicit length and so writes no terminator; the zeroed
        // buffer supplies it.
        std::memset(out, 0, sizeof(adapter->uniquedescription));
        // At most 100 characters: the conversion is given no more than that.
        int length = static_cast<int>(strnlen(adapter->identifier.Description, 100));
        if (length > 0) MultiByteToWideChar(CP_ACP, 0, adapter->identifier.Description, length, out, 100);
        out[100] = 0;
        // The flag covers the whole list, so unique names get a suffix too: adapters named A, B, A
        // with ordinals 0, 1, 2 become "A (#0)", "B (#1)", "A (#2)".
        if (duplicates) {
            size_t n = std::wcslen(out);
            std::swprintf(out + n, 256 - n, L" (#%d)", static_cast<int>(adapter->adapterordinal));
        }
    }
    return S_OK;
}

// Tries each device type in turn and links those that yield at least one combination. A type that
// fails is skipped without an error, so the caller has to check for an empty device list as well
// as the result.
HRESULT DeviceEnumeration::enumeratedevices(AdapterInfo* adapter,
                                            const GrowableArray<D3DFORMAT>& adapterformats) {
    const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
    for (D3DDEVTYPE type : types) {
        DeviceInfo* device = new (std::nothrow) DeviceInfo;
        if (!device) return E_OUTOFMEMORY;
        device->adapterordinal = adapter->adapterordinal;
        device->devicetype = type;
        if (FAILED(d3d->GetDeviceCaps(adapter->adapterordinal, type, &device->caps))) {
            delete device;
            continue;
        }

        // A small test device proves the type is really there.
        D3DDISPLAYMODE desktop{};
        d3d->GetAdapterDisplayMode(0, &desktop);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 1;
        pp.BackBufferHeight = 1;
        pp.BackBufferFormat = desktop.Format;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        // A windowed test device leaves the display mode of the screen alone.
        pp.Windowed = TRUE;
        pp.hDeviceWindow = appgethwndfocus();
        IDirect3DDevice9* test = nullptr;
        HRESULT hr = d3d->CreateDevice(adapter->adapterordinal, type, appgethwndfocus(),
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &test);
        // Just this one error rules the type out. After any other creation failure the type stays
        // in, and the checks on its combinations decide.
        if (hr == D3DERR_NOTAVAILABLE) {
            delete device;
            continue;
        }
        if (SUCCEEDED(hr) && test) test->Release();

        if (FAILED(enumeratedevicecombos(adapter, device, adapterformats)) || device->combos.size == 0) {
            delete device;
            continue;
        }
        if (FAILED(adapter->devices.add(device))) delete device;
    }
    return S_OK;
}

// Crosses adapter formats, back buffer formats and window mode, so two adapter formats give 2 x 6
// x 2 = 24 candidates. Adapter formats hold no duplicates, so a device gets at most one
// combination for each triple.
HRESULT DeviceEnumeration::enumeratedevicecombos(AdapterInfo* adapter, DeviceInfo* device,
                                                 const GrowableArray<D3DFORMAT>& adapterformats) {
    const D3DFORMAT backbuffers[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                     D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
    for (D3DFORMAT adapterformat : adapterformats) {
        for (D3DFORMAT backbuffer : backbuffers) {
            for (int windowed = 0; windowed < 2; ++windowed) {
                // Full screen needs a display mode to switch to; with none left after filtering,
                // only windowed combinations are possible.
                if (!windowed && adapter->displaymodes.size == 0) continue;
                if (FAILED(d3d->CheckDeviceType(adapter->adapterordinal, device->devicetype, adapterformat,
                                                backbuffer, windowed)))
                    continue;
                if (requirepostpixelshaderblending &&
                    FAILED(d3d->CheckDeviceFormat(adapter->adapterordinal, device->devicetype, adapterformat,
                                                  D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                                  backbuffer)))
                    continue;
                // The application's filter comes last and sees only what the runtime has already
                // accepted. Without a callback nothing more is rejected.
                if (isdeviceacceptable && !isdeviceacceptable(&device->caps, adapterformat, backbuffer,
                                                              windowed != 0, isdeviceacceptablecontext))
                    continue;

                DeviceSettingsCombo* combo = new (std::nothrow) DeviceSettingsCombo;
                if (!combo) return E_OUTOFMEMORY;
                // These five fields must be set before the list builders run, since the builders
                // read them for their queries.
                combo->adapterordinal = adapter->adapterordinal;
                combo->devicetype = device->devicetype;
                combo->adapterformat = adapterformat;
                combo->backbufferformat = backbuffer;
                combo->windowed = windowed;
                builddepthstencillist(combo);
                buildmultisamplelist(combo);
                // A combination without any multisample type is unusable and is dropped. An empty
                // depth-stencil list is no reason to drop it.
                if (combo->multisampletypes.size == 0) {
                    delete combo;
                    continue;
                }
                // Must follow the two builders above, because it crosses the lists they filled.
                buildconflictlist(combo);
                buildpresentintervallist(device, combo);
                combo->adapterinfo = adapter;
                combo->deviceinfo = device;
                if (FAILED(device->combos.add(combo))) delete combo;
            }
        }
    }
    return S_OK;
}

// A format has to pass two tests: it exists as a depth-stencil surface under this adapter format,
// and it can be paired with this back buffer format.
void DeviceEnumeration::builddepthstencillist(DeviceSettingsCombo* combo) {
    for (D3DFORMAT format : depthstencilcandidates) {
        if (SUCCEEDED(d3d->CheckDeviceFormat(combo->adapterordinal, combo->devicetype, combo->adapterformat,
                                             D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format)) &&
            SUCCEEDED(d3d->CheckDepthStencilMatch(combo->adapterordinal, combo->devicetype,
                                                  combo->adapterformat, combo->backbufferformat, format)))
            combo->depthstencilformats.add(format);
    }
}

void DeviceEnumeration::buildmultisamplelist(DeviceSettingsCombo* combo) {
    for (D3DMULTISAMPLE_TYPE type : multisamplecandidates) {
        DWORD qualities = 0;
        if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(combo->adapterordinal, combo->devicetype,
                                                      combo->backbufferformat, combo->windowed, type,
                                                      &qualities))) {
            // The runtime reports a number of levels, and valid levels run from 0 to that number
            // minus one. With a maximum of 3, a report of 8 is cut to 4, leaving levels 0 to 3.
            if (qualities > multisamplequalitymax + 1) qualities = multisamplequalitymax + 1;
            if (SUCCEEDED(combo->multisampletypes.add(type)))
                if (FAILED(combo->multisamplequalities.add(qualities)))
                    --combo->multisampletypes.size;  // keep the two lists parallel
        }
    }
}

// The multisample list was tested against the back buffer format alone, so a depth format may
// still refuse one of its types. Each refused pair is recorded: if D24S8 fails with four samples,
// that pair is stored while both values stay in their own lists.
void DeviceEnumeration::buildconflictlist(DeviceSettingsCombo* combo) {
    for (D3DFORMAT format : combo->depthstencilformats) {
        for (D3DMULTISAMPLE_TYPE type : combo->multisampletypes) {
            if (FAILED(d3d->CheckDeviceMultiSampleType(combo->adapterordinal, combo->devicetype, format,
                                                       combo->windowed, type, nullptr)))
                combo->conflicts.add(DepthMultisampleConflict{format, type});
        }
    }
}

void DeviceEnumeration::buildpresentintervallist(DeviceInfo* device, DeviceSettingsCombo* combo) {
    for (UINT interval : presentintervalcandidates) {
        // Intervals of two or more refreshes are offered for full screen only.
        if (combo->windowed &&
            (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
             interval == D3DPRESENT_INTERVAL_FOUR))
            continue;
        // The default interval has the value zero, so the capability mask could never match it and
        // it is let through by name.
        if (interval == D3DPRESENT_INTERVAL_DEFAULT || (device->caps.PresentationIntervals & interval))
            combo->presentintervals.add(interval);
    }
}

AdapterInfo* DeviceEnumeration::getadapterinfo(UINT ordinal) {
    for (AdapterInfo* adapter : adapters)
        if (adapter->adapterordinal == ordinal) return adapter;
    return nullptr;
}

// Returns null both for an unknown ordinal and for a device type that was dropped during
// enumeration. The result still belongs to the inventory.
DeviceInfo* DeviceEnumeration::getdeviceinfo(UINT ordinal, D3DDEVTYPE type) {
    AdapterInfo* adapter = getadapterinfo(ordinal);
    if (!adapter) return nullptr;
    for (DeviceInfo* device : adapter->devices)
        if (device->devicetype == type) return device;
    return nullptr;
}

DeviceSettingsCombo* DeviceEnumeration::getdevicesettingscombo(UINT ordinal, D3DDEVTYPE type,
                                                               D3DFORMAT adapterformat,
                                                               D3DFORMAT backbufferformat, BOOL windowed) {
    DeviceInfo* device = getdeviceinfo(ordinal, type);
    if (!device) return nullptr;
    // Window mode is compared as true or false, so any nonzero BOOL from the caller matches a
    // windowed combination.
    for (DeviceSettingsCombo* combo : device->combos)
        if (combo->adapterformat == adapterformat && combo->backbufferformat == backbufferformat &&
            (combo->windowed != 0) == (windowed != 0))
            return combo;
    return nullptr;
}

DeviceEnumeration* getenumeration() {
    // Constructed on the first call and destroyed at program exit, which frees the inventory.
    static DeviceEnumeration enumeration;
    return &enumeration;
}

DeviceEnumeration* appprepareenumeration(bool enumerateagain) {
    AppState& state = getappstate();
    // The first call registers the shared instance and forces an enumeration, whatever the caller
    // passed, because the inventory is still empty. Later calls reuse the existing results unless
    // a new enumeration is requested.
    if (!state.getenumeration()) {
        state.setenumeration(getenumeration());
        enumerateagain = true;
    }
    DeviceEnumeration* enumeration = state.getenumeration();
    if (enumerateagain)
        enumeration->enumerate(state.getd3d(), state.getisdeviceacceptablecallback(),
                               state.getisdeviceacceptablecallbackcontext());
    return enumeration;
}
