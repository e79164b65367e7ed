// The DirectSound 8 subset the game uses, declared by us and mixed on SDL2 audio
// (dsound*.cpp). Every device object mixes into one shared SDL output; buffers are
// resampled to the output rate, and play and write cursors advance with what was mixed.
#pragma once

#include "platform/win32/windows.h"

// Declares the constants, records and abstract interfaces through which the game talks to
// DirectSound. DirectSoundCreate8 hands out a device, the device's CreateSoundBuffer fills in a
// buffer pointer from a DSBUFFERDESC, and sample data then goes in through Lock and Unlock before
// Play starts it. Every call reports through an HRESULT, and results travel back through pointer
// parameters. Both interface families derive from IUnknown, and the versions numbered 8 extend the
// plain ones, so a newer pointer can be passed wherever the older type is expected.
#define DS_OK S_OK
// The top bit is clear here, unlike in the 0x8878.... codes below, so SUCCEEDED accepts this
// value. A caller that needs to notice it must compare for it explicitly.
#define DS_NO_VIRTUALIZATION (static_cast<HRESULT>(0x0878000Au))
#define DSERR_ALLOCATED (static_cast<HRESULT>(0x8878000Au))
#define DSERR_CONTROLUNAVAIL (static_cast<HRESULT>(0x8878001Eu))
// This and the other names defined through a general code (DSERR_GENERIC, DSERR_OUTOFMEMORY,
// DSERR_UNSUPPORTED, DSERR_NOAGGREGATION) are equal to that code. A switch can't list both names
// as separate cases.
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL (static_cast<HRESULT>(0x88780032u))
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED (static_cast<HRESULT>(0x88780046u))
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT (static_cast<HRESULT>(0x88780064u))
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER (static_cast<HRESULT>(0x88780078u))
#define DSERR_ALREADYINITIALIZED (static_cast<HRESULT>(0x88780082u))
#define DSERR_NOAGGREGATION CLASS_E_NOAGGREGATION
#define DSERR_BUFFERLOST (static_cast<HRESULT>(0x88780096u))
#define DSERR_OTHERAPPHASPRIO (static_cast<HRESULT>(0x887800A0u))
#define DSERR_UNINITIALIZED (static_cast<HRESULT>(0x887800AAu))

// The levels are values to compare, not flags to test: DSSCL_EXCLUSIVE is 3, which has the bits of
// both DSSCL_NORMAL and DSSCL_PRIORITY.
#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// These are single bits, combined with | in dwFlags of DSBUFFERDESC, so a new one must not overlap
// a bit already taken.
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
// The game's value for deferred location; it asks for separate buffers instead of duplicates.
#define DSBCAPS_LOCDEFER 0x00000200
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000

// Play flags and status flags are separate sets although both speak of looping: DSBPLAY_LOOPING is
// 1, while DSBSTATUS_LOOPING is 4 and 1 in a status means playing.
#define DSBPLAY_LOOPING 0x00000001
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004
#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

// Zero lies below DSBFREQUENCY_MIN, so it can't be mistaken for a real rate; a range check has to
// let it through first.
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 200000
// Pan and volume are in hundredths of a decibel, so -10000 stands for -100 dB. Volume ends at 0
// because it can only attenuate.
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

#define DS3DALG_DEFAULT                     \
    GUID {                                  \
        0, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0 } \
    }

// The pointer makes the record's size depend on the platform. With 4-byte pointers it is 4 * 4 + 4
// + 16 = 36 bytes; with 8-byte pointers it is 16 + 8 + 16 = 40. Adding or reordering fields would
// break callers that fill it in by layout.
struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
using LPDSBUFFERDESC = DSBUFFERDESC*;
using LPCDSBUFFERDESC = const DSBUFFERDESC*;
// The record the game fills in is 36 bytes on its original 32-bit platform; both that size
// and sizeof(DSBUFFERDESC) are accepted in dwSize.
#define DSBUFFERDESC_MINSIZE 36

// Five DWORDs, hence 20 bytes on 32-bit and 64-bit builds alike, as there is no pointer in it.
struct DSBCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwUnlockTransferRate;
    DWORD dwPlayCpuOverhead;
};
using LPDSBCAPS = DSBCAPS*;

// Holds 24 DWORDs and no pointer, so it takes 96 bytes whatever the pointer size.
struct DSCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwPrimaryBuffers;
    DWORD dwMaxHwMixingAllBuffers;
    DWORD dwMaxHwMixingStaticBuffers;
    DWORD dwMaxHwMixingStreamingBuffers;
    DWORD dwFreeHwMixingAllBuffers;
    DWORD dwFreeHwMixingStaticBuffers;
    DWORD dwFreeHwMixingStreamingBuffers;
    DWORD dwMaxHw3DAllBuffers;
    DWORD dwMaxHw3DStaticBuffers;
    DWORD dwMaxHw3DStreamingBuffers;
    DWORD dwFreeHw3DAllBuffers;
    DWORD dwFreeHw3DStaticBuffers;
    DWORD dwFreeHw3DStreamingBuffers;
    DWORD dwTotalHwMemBytes;
    DWORD dwFreeHwMemBytes;
    DWORD dwMaxContigFreeHwMemBytes;
    DWORD dwUnlockTransferRateHwBuffers;
    DWORD dwPlayCpuOverheadSwBuffers;
    DWORD dwReserved1;
    DWORD dwReserved2;
};
using LPDSCAPS = DSCAPS*;

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT GetCaps(LPDSBCAPS caps) = 0;
    virtual HRESULT GetCurrentPosition(LPDWORD playcursor, LPDWORD writecursor) = 0;
    virtual HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) = 0;
    virtual HRESULT GetVolume(LPLONG volume) = 0;
    virtual HRESULT GetPan(LPLONG pan) = 0;
    virtual HRESULT GetFrequency(LPDWORD frequency) = 0;
    virtual HRESULT GetStatus(LPDWORD status) = 0;
    // The elaborated struct name declares IDirectSound in passing, as its definition only follows
    // further down.
    virtual HRESULT Initialize(struct IDirectSound* device, LPCDSBUFFERDESC desc) = 0;
    // The buffer is a ring, so a range running past its end comes back in two pieces: 300 bytes
    // from offset 900 of a 1000-byte buffer are 100 bytes at ptr1 and 200 at ptr2.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2,
                         LPDWORD bytes2, DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    // Takes back the two pieces Lock returned, with the byte counts really written to each.
    virtual HRESULT Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) = 0;
    virtual HRESULT Restore() = 0;
};
struct IDirectSoundBuffer8 : IDirectSoundBuffer {
    virtual HRESULT SetFX(DWORD count, void* effects, LPDWORD results) = 0;
    virtual HRESULT AcquireResources(DWORD flags, DWORD count, LPDWORD results) = 0;
    virtual HRESULT GetObjectInPath(REFGUID object, DWORD index, REFGUID iface, LPVOID* out) = 0;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;
using LPDIRECTSOUNDBUFFER8 = IDirectSoundBuffer8*;

struct IDirectSound : IUnknown {
    // The result is typed as the plain buffer; a caller wanting IDirectSoundBuffer8 asks that
    // object for it with QueryInterface and IID_IDirectSoundBuffer8.
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) = 0;
    virtual HRESULT GetCaps(LPDSCAPS caps) = 0;
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) = 0;
    virtual HRESULT Compact() = 0;
    virtual HRESULT GetSpeakerConfig(LPDWORD config) = 0;
    virtual HRESULT SetSpeakerConfig(DWORD config) = 0;
    virtual HRESULT Initialize(LPCGUID device) = 0;
};
struct IDirectSound8 : IDirectSound {
    virtual HRESULT VerifyCertification(LPDWORD certified) = 0;
};
using LPDIRECTSOUND = IDirectSound*;
using LPDIRECTSOUND8 = IDirectSound8*;

// Interface identifiers for QueryInterface.
inline constexpr GUID IID_IDirectSound = {
    0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// Being inline, the identifier is one object across all sources that include this header.
inline constexpr GUID IID_IDirectSound8 = {
    0xC50A7E93, 0xF395, 0x4834, {0x9E, 0xF6, 0x7F, 0xA9, 0x9D, 0xE5, 0x09, 0x66}};
inline constexpr GUID IID_IDirectSoundBuffer = {
    0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectSoundBuffer8 = {
    0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};

// The default output device (device GUID null); a non-null GUID is refused.
HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* out, LPUNKNOWN outer);
