// DirectSound 8 on SDL2 audio (the mixer follows).
#include "platform/dsound.h"

HRESULT DirectSoundCreate8(LPCGUID, LPDIRECTSOUND8* out, LPUNKNOWN)
{
    if (out)
        *out = nullptr;
    return DSERR_NODRIVER;
}
