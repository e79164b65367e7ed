// Turning a wished device description into one the enumerated hardware supports.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shell/framework/app.h"

// Picks the enumerated device combination nearest to a wish and turns it into complete device
// settings. Each setting has its own rule: ignore takes a default, preserve insists on the input,
// and closest moves to something supported. The search first builds an ideal description, then
// drops combinations that break a preserve rule, ranks the rest against the ideal, and builds the
// final settings from the winner. The ideal only steers the ranking; the final values come from
// the winning combination, the input and the rules. The bit-count helpers let formats be compared
// by size.
MatchOptions matchall(MatchType rule) {
    return MatchOptions{rule, rule, rule, rule, rule, rule, rule, rule,
                        rule, rule, rule, rule, rule, rule, rule};
}

// Returns the bits of one colour channel, not of the whole pixel. Unlisted formats give 0, so the
// tests for fewer than 8 bits treat an unknown format as a low-colour one.
UINT colorchannelbits(D3DFORMAT format) {
    switch (static_cast<int>(format)) {
        case 20:
        case 21:
        case 22:
        case 32: return 8;
        case 23:
        case 24:
        case 25: return 5;
        case 26:
        case 30: return 4;
        case 27:
        case 29: return 2;
        case 31:
        case 35: return 10;
        case 36: return 16;
        default: return 0;
    }
}

// Counts depth bits only; stencil bits come from stencilbits. A format missing here gives 0, which
// the cost calculation in appbuildvalidsettings then uses as an ordinary depth.
UINT depthbits(D3DFORMAT format) {
    switch (static_cast<int>(format)) {
        case 70:
        case 80: return 16;
        case 71:
        case 82: return 32;
        case 73: return 15;
        case 75:
        case 77:
        case 79:
        case 83: return 24;
        default: return 0;
    }
}

UINT stencilbits(D3DFORMAT format) {
    switch (static_cast<int>(format)) {
        case 73: return 1;
        case 75:
        case 83: return 8;
        case 79: return 4;
        default: return 0;
    }
}

namespace {

// A combination without device info counts as having no hardware transform and lighting, which
// leads to software vertex processing.
bool hashardwaretnl(const DeviceSettingsCombo* combo) {
    return combo->deviceinfo && (combo->deviceinfo->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
}

// Only modes in the combination's own adapter format count, so a size the adapter offers solely in
// another format is not found.
bool hasmode(const DeviceSettingsCombo* combo, UINT width, UINT height) {
    if (!combo->adapterinfo) return false;
    for (const D3DDISPLAYMODE& mode : combo->adapterinfo->displaymodes)
        if (mode.Format == combo->adapterformat && mode.Width == width && mode.Height == height) return true;
    return false;
}

// The size of the mode plays no part here. A rate of 0 is compared like any other and is not a
// wildcard.
bool hasrefreshrate(const DeviceSettingsCombo* combo, UINT rate) {
    if (!combo->adapterinfo) return false;
    for (const D3DDISPLAYMODE& mode : combo->adapterinfo->displaymodes)
        if (mode.Format == combo->adapterformat && mode.RefreshRate == rate) return true;
    return false;
}

// The two lists run in parallel. The second holds the number of quality levels, and valid
// qualities start at 0, hence the strict comparison: with 4 levels, quality 3 passes and 4 fails.
bool hasmultisample(const DeviceSettingsCombo* combo, D3DMULTISAMPLE_TYPE type, DWORD quality) {
    for (int i = 0; i < combo->multisampletypes.size; ++i)
        if (combo->multisampletypes[i] == type && combo->multisamplequalities[i] > quality) return true;
    return false;
}

// Gives 1 for the same format and at most 0.9 for a different one, less 0.2 per bit of channel
// difference. 8 against 10 bits gives 0.5, 8 against 5 gives 0.3, and 8 against 2 would be
// negative and becomes 0.
float formatcloseness(D3DFORMAT a, D3DFORMAT b) {
    if (a == b) return 1.0f;
    int diff = std::abs(static_cast<int>(colorchannelbits(a)) - static_cast<int>(colorchannelbits(b)));
    float score = 0.9f - 0.2f * static_cast<float>(diff);
    return score > 0.0f ? score : 0.0f;
}

// Without a Direct3D object the mode stays all zero, so callers see a size of 0 by 0 and a format
// with 0 channel bits.
D3DDISPLAYMODE desktopmode(UINT adapter) {
    D3DDISPLAYMODE mode{};
    IDirect3D9* d3d = appgetd3d();
    if (d3d) d3d->GetAdapterDisplayMode(adapter, &mode);
    return mode;
}

}  // namespace

// Leaves the output untouched unless a combination is found. The result is built in a local record
// first, so out and in may be the same object. Without options every setting is ignored and the
// defaults decide.
HRESULT appfindvaliddevicesettings(DeviceSettings* out, const DeviceSettings* in,
                                   const MatchOptions* options) {
    if (!out) return E_INVALIDARG;
    DeviceEnumeration* enumeration = appprepareenumeration(false);
    MatchOptions rules = options ? *options : matchall(MATCH_IGNORE);

    DeviceSettings optimal;
    appbuildoptimalsettings(&optimal, in, &rules);

    // Ranks are never negative, so the first combination that passes the tests always beats this
    // start value. The strict comparison below keeps the earlier one on a tie.
    float bestranking = -1.0f;
    DeviceSettingsCombo* best = nullptr;
    IDirect3D9* d3d = appgetd3d();
    for (AdapterInfo* adapter : enumeration->adapters) {
        D3DDISPLAYMODE desktop{};
        if (d3d) d3d->GetAdapterDisplayMode(adapter->adapterordinal, &desktop);
        for (DeviceInfo* device : adapter->devices) {
            for (DeviceSettingsCombo* combo : device->combos) {
                // A window shares the desktop's display mode, so a windowed combination is usable
                // only in the desktop's current format.
                if (combo->windowed && combo->adapterformat != desktop.Format) continue;
                if (!appcombomatches(combo, in, &rules)) continue;
                float ranking = apprankcombo(combo, &optimal, &desktop);
                if (ranking > bestranking) {
                    bestranking = ranking;
                    best = combo;
                }
            }
        }
    }
    if (!best) return APPERR_NOCOMPATIBLEDEVICES;

    DeviceSettings valid;
    appbuildvalidsettings(&valid, best, in, &rules);
    *out = valid;
    return S_OK;
}

// Here closest and preserve act alike: both copy the input, and only ignore brings in a default.
// The result need not be supported by any device, since it serves just as the target for
// apprankcombo. A null input is read as an all-zero one.
void appbuildoptimalsettings(DeviceSettings* out, const DeviceSettings* in, const MatchOptions* options) {
    DeviceSettings zero{};
    if (!in) in = &zero;
    DeviceSettings s{};
    const D3DPRESENT_PARAMETERS& ip = in->presentparams;
    D3DPRESENT_PARAMETERS& op = s.presentparams;

    s.adapterordinal = options->adapterordinal == MATCH_IGNORE ? 0 : in->adapterordinal;
    s.devicetype = options->devicetype == MATCH_IGNORE ? D3DDEVTYPE_HAL : in->devicetype;
    // The adapter and the windowed state are settled first because the desktop mode, adapter
    // format and resolution below depend on them.
    op.Windowed = options->windowed == MATCH_IGNORE ? TRUE : ip.Windowed;

    D3DDISPLAYMODE desktop = desktopmode(s.adapterordinal);
    if (options->adapterformat == MATCH_IGNORE) {
        // A full-screen default keeps the desktop format only if it has at least 8 bits per
        // channel; a 5-bit desktop leads to D3DFMT_X8R8G8B8 instead.
        if (op.Windowed || colorchannelbits(desktop.Format) >= 8)
            s.adapterformat = desktop.Format;
        else
            s.adapterformat = D3DFMT_X8R8G8B8;
    } else {
        s.adapterformat = in->adapterformat;
    }

    s.behaviorflags =
        options->vertexprocessing == MATCH_IGNORE ? D3DCREATE_HARDWARE_VERTEXPROCESSING : in->behaviorflags;

    if (options->resolution == MATCH_IGNORE) {
        if (op.Windowed) {
            op.BackBufferWidth = 640;
            op.BackBufferHeight = 480;
        } else {
            op.BackBufferWidth = desktop.Width;
            op.BackBufferHeight = desktop.Height;
        }
    } else {
        op.BackBufferWidth = ip.BackBufferWidth;
        op.BackBufferHeight = ip.BackBufferHeight;
    }

    // Must follow the adapter format, which is its default, and precede the depth format, which is
    // chosen from its channel bits.
    op.BackBufferFormat = options->backbufferformat == MATCH_IGNORE ? s.adapterformat : ip.BackBufferFormat;
    op.BackBufferCount = options->backbuffercount == MATCH_IGNORE ? 2 : ip.BackBufferCount;

    if (options->multisample == MATCH_IGNORE) {
        op.MultiSampleType = D3DMULTISAMPLE_NONE;
        op.MultiSampleQuality = 0;
    } else {
        op.MultiSampleType = ip.MultiSampleType;
        op.MultiSampleQuality = ip.MultiSampleQuality;
    }

    op.SwapEffect = options->swapeffect == MATCH_IGNORE ? D3DSWAPEFFECT_DISCARD : ip.SwapEffect;

    // The default applies only when both rules are ignore, because one format value carries depth
    // and stencil together. An 8-bit back buffer gets D3DFMT_D32, a 5-bit one D3DFMT_D16.
    if (options->depthformat == MATCH_IGNORE && options->stencilformat == MATCH_IGNORE) {
        op.EnableAutoDepthStencil = TRUE;
        op.AutoDepthStencilFormat = colorchannelbits(op.BackBufferFormat) < 8 ? D3DFMT_D16 : D3DFMT_D32;
    } else {
        op.EnableAutoDepthStencil = ip.EnableAutoDepthStencil;
        op.AutoDepthStencilFormat = ip.AutoDepthStencilFormat;
    }

    op.Flags = options->presentflags == MATCH_IGNORE ? D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : ip.Flags;
    op.FullScreen_RefreshRateInHz = options->refreshrate == MATCH_IGNORE ? 0 : ip.FullScreen_RefreshRateInHz;
    op.PresentationInterval =
        options->presentinterval == MATCH_IGNORE ? D3DPRESENT_INTERVAL_DEFAULT : ip.PresentationInterval;
    *out = s;
}

// Only preserve rules can reject a combination; ignore and closest let everything through.
// Back-buffer count, swap effect and present flags are not tested here and are settled in
// appbuildvalidsettings. Without an input there is nothing to preserve, so every combination
// matches.
bool appcombomatches(DeviceSettingsCombo* combo, const DeviceSettings* in, const MatchOptions* options) {
    if (!in) return true;
    const D3DPRESENT_PARAMETERS& ip = in->presentparams;
    if (options->adapterordinal == MATCH_PRESERVE && combo->adapterordinal != in->adapterordinal)
        return false;
    if (options->devicetype == MATCH_PRESERVE && combo->devicetype != in->devicetype) return false;
    // Both sides are reduced to true or false first, because a BOOL may hold any nonzero value for
    // true.
    if (options->windowed == MATCH_PRESERVE && (combo->windowed != 0) != (ip.Windowed != 0)) return false;
    if (options->adapterformat == MATCH_PRESERVE && combo->adapterformat != in->adapterformat) return false;
    if (options->vertexprocessing == MATCH_PRESERVE &&
        (in->behaviorflags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && !hashardwaretnl(combo))
        return false;
    if (options->resolution == MATCH_PRESERVE && !hasmode(combo, ip.BackBufferWidth, ip.BackBufferHeight))
        return false;
    if (options->backbufferformat == MATCH_PRESERVE && combo->backbufferformat != ip.BackBufferFormat)
        return false;
    if (options->multisample == MATCH_PRESERVE &&
        !hasmultisample(combo, ip.MultiSampleType, ip.MultiSampleQuality))
        return false;
    // With both rules set to preserve the exact format must be listed; equal bit counts are not
    // enough. D3DFMT_UNKNOWN in the input skips this test and the two below.
    if (options->depthformat == MATCH_PRESERVE && options->stencilformat == MATCH_PRESERVE) {
        if (ip.AutoDepthStencilFormat != D3DFMT_UNKNOWN &&
            !combo->depthstencilformats.contains(ip.AutoDepthStencilFormat))
            return false;
    }
    // Preserving depth alone accepts any listed format with the same number of depth bits,
    // whatever its stencil part.
    if (options->depthformat == MATCH_PRESERVE && ip.AutoDepthStencilFormat != D3DFMT_UNKNOWN) {
        bool found = false;
        for (D3DFORMAT f : combo->depthstencilformats)
            if (depthbits(f) == depthbits(ip.AutoDepthStencilFormat)) found = true;
        if (!found) return false;
    }
    if (options->stencilformat == MATCH_PRESERVE && ip.AutoDepthStencilFormat != D3DFMT_UNKNOWN) {
        bool found = false;
        for (D3DFORMAT f : combo->depthstencilformats)
            if (stencilbits(f) == stencilbits(ip.AutoDepthStencilFormat)) found = true;
        if (!found) return false;
    }
    if (options->refreshrate == MATCH_PRESERVE && !hasrefreshrate(combo, ip.FullScreen_RefreshRateInHz))
        return false;
    if (options->presentinterval == MATCH_PRESERVE &&
        !combo->presentintervals.contains(ip.PresentationInterval))
        return false;
    return true;
}

// The weights form tiers. Everything below the windowed test adds up to at most 8.3, or 8.4 with
// the bonus for a HAL device, so it cannot outweigh the 10 for the right windowed state. That in
// turn cannot outweigh the 100 for the device type, nor all of these the 1000 for the adapter. A
// new criterion must keep the small ones below 10 in total.
float apprankcombo(DeviceSettingsCombo* combo, const DeviceSettings* optimal, const D3DDISPLAYMODE* desktop) {
    const D3DPRESENT_PARAMETERS& op = optimal->presentparams;
    float rank = 0.0f;
    if (combo->adapterordinal == optimal->adapterordinal) rank += 1000.0f;
    if (combo->devicetype == optimal->devicetype) rank += 100.0f;
    // The steps of 0.1 are tie-breakers that favour hardware, whatever the ideal asks for.
    if (combo->devicetype == D3DDEVTYPE_HAL) rank += 0.1f;
    if ((combo->windowed != 0) == (op.Windowed != 0)) rank += 10.0f;
    rank += formatcloseness(combo->adapterformat, optimal->adapterformat);
    if (!combo->windowed) {
        // The same choice as the full-screen default in appbuildoptimalsettings: the desktop
        // format unless it has fewer than 8 bits per channel.
        D3DFORMAT wanted = colorchannelbits(desktop->Format) < 8 ? D3DFMT_X8R8G8B8 : desktop->Format;
        if (combo->adapterformat == wanted) rank += 0.1f;
    }
    bool tnl = hashardwaretnl(combo);
    if ((optimal->behaviorflags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) &&
        tnl)
        rank += 1.0f;
    if (tnl) rank += 0.1f;
    if (hasmode(combo, op.BackBufferWidth, op.BackBufferHeight)) rank += 1.0f;
    rank += formatcloseness(combo->backbufferformat, op.BackBufferFormat);
    if (combo->backbufferformat == combo->adapterformat) rank += 0.1f;
    if (hasmultisample(combo, op.MultiSampleType, op.MultiSampleQuality)) rank += 1.0f;
    if (combo->depthstencilformats.contains(op.AutoDepthStencilFormat)) rank += 1.0f;
    if (hasrefreshrate(combo, op.FullScreen_RefreshRateInHz)) rank += 1.0f;
    if (combo->presentintervals.contains(op.PresentationInterval)) rank += 1.0f;
    return rank;
}

// Fills in every setting for one chosen combination, which appcombomatches should already have
// accepted: preserved values are copied here without being checked again. The steps build on each
// other, as the refresh rate needs the resolution and the present flags need the depth format.
void appbuildvalidsettings(DeviceSettings* out, DeviceSettingsCombo* combo, const DeviceSettings* in,
                           const MatchOptions* options) {
    DeviceSettings zero{};
    const DeviceSettings* input = in ? in : &zero;
    const D3DPRESENT_PARAMETERS& ip = input->presentparams;
    D3DDISPLAYMODE desktop = desktopmode(combo->adapterordinal);
    bool tnl = hashardwaretnl(combo);
    const DWORD vpmask = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING;

    // 1. Vertex processing.
    DWORD behavior;
    if (options->vertexprocessing == MATCH_PRESERVE) {
        behavior = input->behaviorflags;
    } else if (options->vertexprocessing == MATCH_IGNORE) {
        // Without a wish the device decides: hardware processing if it has hardware transform and
        // lighting, software otherwise.
        behavior = tnl ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    } else {
        behavior = input->behaviorflags;
        // Creation flags outside the vertex processing group survive the switch. Hardware
        // processing with D3DCREATE_MULTITHREADED on a device without the capability becomes
        // software processing with D3DCREATE_MULTITHREADED.
        if ((behavior & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) && !tnl) {
            behavior &= ~(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
            behavior |= D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        }
        // Device creation needs one of the three vertex processing flags, so an input without any,
        // such as a null one, gets the one that suits the device.
        if (!(behavior & vpmask))
            behavior |= tnl ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }

    // 2. Resolution.
    D3DDISPLAYMODE size{};
    if (options->resolution == MATCH_PRESERVE) {
        size.Width = ip.BackBufferWidth;
        size.Height = ip.BackBufferHeight;
    } else {
        D3DDISPLAYMODE wanted{};
        // Closest needs a real input; with a null one the size falls back to the defaults below
        // rather than to 0 by 0.
        if (options->resolution == MATCH_CLOSEST && in) {
            wanted.Width = ip.BackBufferWidth;
            wanted.Height = ip.BackBufferHeight;
        } else if (combo->windowed) {
            wanted.Width = 640;
            wanted.Height = 480;
        } else {
            wanted.Width = desktop.Width;
            wanted.Height = desktop.Height;
        }
        // The search fails only for a full-screen combination with no mode in its adapter format;
        // the wanted size is then used as it is.
        if (FAILED(appfindvalidresolution(combo, wanted, &size))) size = wanted;
    }

    // 3. Back-buffer count.
    UINT count;
    // Closest limits the count to 1 through 3, so 0 becomes 1 and 5 becomes 3. Preserve passes the
    // count on without that limit.
    if (options->backbuffercount == MATCH_PRESERVE)
        count = ip.BackBufferCount;
    else if (options->backbuffercount == MATCH_IGNORE)
        count = 2;
    else
        count = ip.BackBufferCount < 1 ? 1 : (ip.BackBufferCount > 3 ? 3 : ip.BackBufferCount);

    // 4. Multisample: only a discarding swap chain can be multisampled.
    D3DMULTISAMPLE_TYPE msType = D3DMULTISAMPLE_NONE;
    DWORD msQuality = 0;
    if (in && ip.SwapEffect != D3DSWAPEFFECT_DISCARD) {
        msType = D3DMULTISAMPLE_NONE;
        msQuality = 0;
    } else if (options->multisample == MATCH_PRESERVE) {
        msType = ip.MultiSampleType;
        msQuality = ip.MultiSampleQuality;
    } else if (options->multisample == MATCH_CLOSEST) {
        int wanted = static_cast<int>(ip.MultiSampleType);
        for (int i = 0; i < combo->multisampletypes.size; ++i) {
            int type = static_cast<int>(combo->multisampletypes[i]);
            // The search starts from no multisampling and moves only to a strictly nearer type.
            // For a wish of 3 with 2 and 4 listed in that order, 2 is taken and 4, equally near,
            // does not replace it.
            if (std::abs(type - wanted) < std::abs(static_cast<int>(msType) - wanted)) {
                msType = combo->multisampletypes[i];
                DWORD levels = combo->multisamplequalities[i];
                // The quality is capped at the last valid level: with 3 levels, a wish of 5
                // becomes 2. Testing for 0 levels first keeps the unsigned subtraction from
                // wrapping to a huge number.
                msQuality = levels == 0
                                ? 0
                                : (levels - 1 < ip.MultiSampleQuality ? levels - 1 : ip.MultiSampleQuality);
            }
        }
    }

    // 5. Swap effect.
    D3DSWAPEFFECT swap;
    // Closest keeps one of the three listed effects and replaces other values, including the 0 of
    // an empty input, with D3DSWAPEFFECT_DISCARD.
    if (options->swapeffect == MATCH_PRESERVE)
        swap = ip.SwapEffect;
    else if (options->swapeffect == MATCH_IGNORE)
        swap = D3DSWAPEFFECT_DISCARD;
    else
        swap = (ip.SwapEffect == D3DSWAPEFFECT_DISCARD || ip.SwapEffect == D3DSWAPEFFECT_FLIP ||
                ip.SwapEffect == D3DSWAPEFFECT_COPY)
                   ? ip.SwapEffect
                   : D3DSWAPEFFECT_DISCARD;

    // 6. Depth/stencil: the cheapest format of the combination.
    int inputdepth = static_cast<int>(depthbits(ip.AutoDepthStencilFormat));
    int inputstencil = static_cast<int>(stencilbits(ip.AutoDepthStencilFormat));
    int colourbits = static_cast<int>(colorchannelbits(combo->backbufferformat));
    D3DFORMAT depthformat = D3DFMT_UNKNOWN;
    // Higher than two penalties of 10000 together, so a preserve rule makes a mismatch expensive
    // but does not rule it out: with only mismatching formats listed, the least bad one still
    // wins.
    int bestcost = 100000;
    for (D3DFORMAT f : combo->depthstencilformats) {
        int d = static_cast<int>(depthbits(f));
        int st = static_cast<int>(stencilbits(f));
        int cost;
        // The ignore rule aims at four times the channel bits. For an 8-bit back buffer the target
        // is 32, so 32 depth bits cost 0 and 24 cost 8; 8 stencil bits add 8 more under an ignored
        // stencil rule. Closest adds up the differences instead: for a wish of 24 and 8, a format
        // with 24 and 0 costs 8.
        if (options->depthformat == MATCH_PRESERVE)
            cost = d == inputdepth ? 0 : 10000;
        else if (options->depthformat == MATCH_IGNORE)
            cost = std::abs(d - 4 * colourbits);
        else
            cost = std::abs(d - inputdepth);
        if (options->stencilformat == MATCH_PRESERVE)
            cost += st != inputstencil ? 10000 : 0;
        else if (options->stencilformat == MATCH_IGNORE)
            cost += st;
        else
            cost += std::abs(st - inputstencil);
        // On equal cost the format listed first stays.
        if (cost < bestcost) {
            bestcost = cost;
            depthformat = f;
        }
    }
    // False when the combination lists no depth formats. The automatic depth buffer is then
    // switched off in the record.
    bool hasdepth = depthformat != D3DFMT_UNKNOWN;

    // 7. Present flags.
    DWORD flags;
    // Outside preserve, the discard flag is added only when there is a depth format. Closest keeps
    // the other input flags, while ignore drops them.
    if (options->presentflags == MATCH_PRESERVE)
        flags = ip.Flags;
    else if (options->presentflags == MATCH_IGNORE)
        flags = hasdepth ? D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : 0;
    else
        flags = ip.Flags | (hasdepth ? D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : 0);

    // 8. Refresh rate.
    UINT refresh = 0;
    // Direct3D 9 requires a refresh rate of 0 for a window, so the rate is worked out only for
    // full screen.
    if (!combo->windowed) {
        if (options->refreshrate == MATCH_PRESERVE) {
            refresh = ip.FullScreen_RefreshRateInHz;
        } else {
            UINT wanted =
                options->refreshrate == MATCH_CLOSEST ? ip.FullScreen_RefreshRateInHz : desktop.RefreshRate;
            // A wanted rate of 0 stays 0, which leaves the choice to the driver.
            if (wanted != 0 && combo->adapterinfo) {
                int bestdistance = -1;
                for (const D3DDISPLAYMODE& mode : combo->adapterinfo->displaymodes) {
                    // Only modes of the size chosen in step 2 count, since a rate offered at
                    // another size may not work at this one.
                    if (mode.Format != combo->adapterformat || mode.Width != size.Width ||
                        mode.Height != size.Height)
                        continue;
                    int distance = std::abs(static_cast<int>(mode.RefreshRate) - static_cast<int>(wanted));
                    // A negative distance means no mode has been taken yet. With a wish of 75 and
                    // rates of 60 and 85, the distances are 15 and 10, so 85 is chosen; on a tie
                    // the earlier mode stays.
                    if (bestdistance < 0 || distance < bestdistance) {
                        bestdistance = distance;
                        refresh = mode.RefreshRate;
                        if (distance == 0) break;
                    }
                }
            }
        }
    }

    // 9. Present interval.
    UINT interval;
    // Closest does not look for a similar interval: one the combination does not list becomes the
    // default.
    if (options->presentinterval == MATCH_PRESERVE)
        interval = ip.PresentationInterval;
    else if (options->presentinterval == MATCH_IGNORE)
        interval = D3DPRESENT_INTERVAL_DEFAULT;
    else
        interval = combo->presentintervals.contains(ip.PresentationInterval) ? ip.PresentationInterval
                                                                             : D3DPRESENT_INTERVAL_DEFAULT;

    // 10. The record.
    DeviceSettings s{};
    // Adapter, device type, formats and windowed state come from the combination and not from the
    // input, so they stay a set that was enumerated together.
    s.adapterordinal = combo->adapterordinal;
    s.devicetype = combo->devicetype;
    s.adapterformat = combo->adapterformat;
    s.behaviorflags = behavior;
    D3DPRESENT_PARAMETERS& op = s.presentparams;
    op.BackBufferFormat = combo->backbufferformat;
    op.Windowed = combo->windowed;
    op.BackBufferWidth = size.Width;
    op.BackBufferHeight = size.Height;
    op.BackBufferCount = count;
    op.MultiSampleType = msType;
    op.MultiSampleQuality = msQuality;
    op.SwapEffect = swap;
    op.EnableAutoDepthStencil = hasdepth ? TRUE : FALSE;
    op.AutoDepthStencilFormat = depthformat;
    op.Flags = flags;
    op.FullScreen_RefreshRateInHz = refresh;
    op.PresentationInterval = interval;
    AppState& state = getappstate();
    // The window follows the mode of the combination, which may differ from the input's when that
    // rule is not preserve.
    op.hDeviceWindow = combo->windowed ? state.gethwnddevicewindowed() : state.gethwnddevicefullscreen();
    *out = s;
}

// Finds a size the combination can use. A window may keep a size that is no display mode, whereas
// full screen always takes a listed mode. The output is filled in on failure too, with the wanted
// size.
HRESULT appfindvalidresolution(DeviceSettingsCombo* combo, D3DDISPLAYMODE wanted, D3DDISPLAYMODE* out) {
    // Sizes come from the settings file and the command line as signed numbers: a negative
    // one arrives as a huge unsigned one and is taken back as what it was.
    const long long width = static_cast<int>(wanted.Width);
    const long long height = static_cast<int>(wanted.Height);
    const D3DDISPLAYMODE* best = nullptr;
    long long bestdistance = 0;
    // The two maxima are tracked separately and may come from different modes: with 1920 by 1080
    // and 1600 by 1200 listed, a window of 1920 by 1200 still fits.
    UINT largestwidth = 0, largestheight = 0;
    if (combo->adapterinfo) {
        for (const D3DDISPLAYMODE& mode : combo->adapterinfo->displaymodes) {
            if (mode.Format != combo->adapterformat) continue;
            largestwidth = std::max(largestwidth, mode.Width);
            largestheight = std::max(largestheight, mode.Height);
            // The distance is the sum of the width and height differences. For a wish of 1000 by
            // 700, 1024 by 768 scores 24 + 68 = 92 and beats 800 by 600 with 300. Among equal
            // distances the mode listed first stays.
            long long distance = std::llabs(static_cast<long long>(mode.Width) - width) +
                                 std::llabs(static_cast<long long>(mode.Height) - height);
            if (!best || distance < bestdistance) {
                bestdistance = distance;
                best = &mode;
            }
        }
    }
    if (combo->windowed) {
        // A window may take any size up to the largest mode (0 is the window's own size);
        // beyond what any display of the adapter can hold it takes the nearest mode.
        bool fits = (width == 0 || (width >= 1 && width <= largestwidth)) &&
                    (height == 0 || (height >= 1 && height <= largestheight));
        // Without any mode to compare with, the wanted size is accepted unchanged for a window.
        if (fits || !best) {
            *out = wanted;
            return S_OK;
        }
        *out = *best;
        // Only the format is restored from the wish; size and refresh rate are those of the
        // nearest mode.
        out->Format = wanted.Format;
        return S_OK;
    }
    // Full screen cannot do without a real mode, so this case is reported as a failure, unlike for
    // a window.
    if (!best) {
        *out = wanted;
        return E_FAIL;
    }
    *out = *best;
    return S_OK;
}
