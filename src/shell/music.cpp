#include "shell/music.h"

#include <algorithm>
#include <cstring>

#include "foundation/gamerand.h"
#include "foundation/packfile.h"
#include "shell/audio.h"

namespace {

const char* const kTracks[MUSIC_TRACK_COUNT] = {
    "Sounds/147213_Beyond_Reach.ogg",
    "Sounds/202416_Sinking_Ship.ogg",
    "Sounds/Hazard.ogg",
    "Sounds/ShadowKeeper.ogg",
    "Sounds/SpaceIdle.ogg",
    "Sounds/SpaceAssault.ogg",
    "Sounds/Obelisk.ogg",
    "Sounds/SectorIntro.ogg",
};

// The decoder reads strictly forward through the data-file layer, on the current channel.
size_t readcallback(void* ptr, size_t size, size_t count, void* source) {
    return packfread(ptr, size, count, static_cast<FILE*>(source));
}

int closecallback(void* source) { return packfclose(static_cast<FILE*>(source)); }

const ov_callbacks kCallbacks = {readcallback, nullptr, closecallback, nullptr};

}  // namespace

const char* musictrackfile(int track) {
    return track >= 1 && track <= MUSIC_TRACK_COUNT ? kTracks[track - 1] : nullptr;
}

MusicStream::~MusicStream() {
    close();
    if (ownsdevice) SafeRelease(device);
}

bool MusicStream::init(HWND window) {
    if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr)) || !device) {
        device = nullptr;
        ready = false;
        return false;
    }
    device->SetCooperativeLevel(window, DSSCL_PRIORITY);
    ownsdevice = true;
    ready = true;
    return true;
}

uint32_t MusicStream::decode(uint8_t* dest, uint32_t bytes) {
    uint32_t filled = 0;
    int section = 0;
    while (filled < bytes) {
        long n =
            ov_read(&decoder, reinterpret_cast<char*>(dest + filled), int(bytes - filled), 0, 2, 1, &section);
        // A damaged page or the seam of a chained stream: the decoder goes on after it.
        if (n == OV_HOLE) continue;
        // The end of the track, or an error nothing more comes after.
        if (n <= 0) break;
        // A chained link in another format cannot play in this buffer: the track ends
        // before it rather than sounding at the wrong rate.
        const vorbis_info* info = ov_info(&decoder, -1);
        if (!info || info->rate != rate || info->channels != channels) break;
        filled += uint32_t(n);
    }
    return filled;
}

void MusicStream::fill(uint8_t* dest, uint32_t offset, uint32_t bytes) {
    uint32_t filled = decode(dest, bytes);
    if (filled < bytes) {
        std::memset(dest + filled, 0, bytes - filled);
        if (!endreached) {
            endreached = true;
            endoffset = offset + filled;
            endhalf = endoffset >= MUSIC_HALF_BYTES ? 1 : 0;
            // Filled ahead of the cursor, except when opening: then the cursor is in half 0.
            finalhalf = endhalf == cursorhalf;
        }
    }
}

bool MusicStream::open(const char* name) {
    if (!ready) return false;
    close();
    // Until a track is open and playing, the stream counts as stopped, so that whoever chooses
    // the music asks for another track.
    stopped = true;
    endreached = false;

    FILE* f = packfopen(name, "rb");
    if (!f) return false;
    if (ov_open_callbacks(f, &decoder, nullptr, 0, kCallbacks) != 0) {
        packfclose(f);  // a failed open leaves the handle to us
        return false;
    }
    vorbis_info* info = ov_info(&decoder, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < DSBFREQUENCY_MIN ||
        info->rate > DSBFREQUENCY_MAX) {
        ov_clear(&decoder);
        return false;
    }
    rate = info->rate;
    channels = info->channels;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(info->channels);
    format.nSamplesPerSec = DWORD(info->rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(2 * info->channels);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;

    DSBUFFERDESC desc{};
    desc.dwSize = DSBUFFERDESC_MINSIZE;
    desc.dwFlags = DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = MUSIC_BUFFER_BYTES;
    desc.lpwfxFormat = &format;
    if (FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer) {
        buffer = nullptr;
        ov_clear(&decoder);
        return false;
    }
    buffer->SetVolume(gSoundVolumes[1]);

    void* p = nullptr;
    DWORD bytes = 0;
    currenthalf = 0;
    cursorhalf = 0;
    finalhalf = false;
    bool decoded = false;
    if (SUCCEEDED(buffer->Lock(0, MUSIC_BUFFER_BYTES, &p, &bytes, nullptr, nullptr, 0))) {
        fill(static_cast<uint8_t*>(p), 0, bytes);
        decoded = !endreached || endoffset > 0;
        buffer->Unlock(p, bytes, nullptr, 0);
    }
    if (!decoded) {
        // Nothing could be decoded: no track.
        SafeRelease(buffer);
        ov_clear(&decoder);
        return false;
    }
    isopen = true;
    return true;
}

void MusicStream::play(bool loop) {
    if (!ready || !isopen) return;
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    looping = loop;
    stopped = false;
}

void MusicStream::stop() {
    if (!ready || !isopen) return;
    stopped = true;
    buffer->Stop();
}

void MusicStream::applyvolume() {
    if (buffer) buffer->SetVolume(std::max<LONG>(gSoundVolumes[1] - (gamerand() & 1), DSBVOLUME_MIN));
}

LONG MusicStream::getvolume() {
    LONG v = 0;
    if (buffer) buffer->GetVolume(&v);
    return v;
}

bool MusicStream::isplaying() const {
    if (stopped || !ready) return false;
    if (!endreached || !buffer) return true;
    DWORD play = 0, write = 0;
    if (FAILED(buffer->GetCurrentPosition(&play, &write))) return true;
    const uint32_t half = play >= MUSIC_HALF_BYTES ? 1 : 0;
    // The cursor is in the half that holds the end, or has left it since the last poll.
    if (finalhalf) return half == endhalf && play < endoffset;
    if (half == endhalf && half != currenthalf) return play < endoffset;
    return true;
}

void MusicStream::update() {
    if (!buffer || !ready || !isopen) return;
    DWORD play = 0, write = 0;
    if (FAILED(buffer->GetCurrentPosition(&play, &write))) return;
    cursorhalf = play >= MUSIC_HALF_BYTES ? 1 : 0;
    if (cursorhalf == currenthalf) return;
    if ((stopped || finalhalf) && !looping) {
        // The last decoded sound has played out.
        stop();
        currenthalf = cursorhalf;
        return;
    }
    if (endreached && !looping && cursorhalf == endhalf)
        finalhalf = true;  // the cursor plays the end; the next half change stops it

    void* p = nullptr;
    DWORD bytes = 0;
    if (FAILED(buffer->Lock(currenthalf * MUSIC_HALF_BYTES, MUSIC_HALF_BYTES, &p, &bytes, nullptr, nullptr,
                            0))) {
        currenthalf = cursorhalf;
        return;
    }
    fill(static_cast<uint8_t*>(p), currenthalf * MUSIC_HALF_BYTES, bytes);
    buffer->Unlock(p, bytes, nullptr, 0);
    currenthalf = cursorhalf;
}

void MusicStream::close() {
    if (isopen) ov_clear(&decoder);  // closes the pack entry through the close callback
    isopen = false;
    SafeRelease(buffer);
}
