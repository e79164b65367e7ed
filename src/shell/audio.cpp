/*
 * Loads the sound effects of a fixed id table into DirectSound buffers, plays them by id, and
 * passes music requests on to the stream. Constructing Audio sets up the stream and then runs
 * loadsounds, which opens the device and takes each file through readdatafile, parsewav and
 * createsound. The switches, volumes, effects and stream are globals that playsound, playmusic and
 * the slider functions share. Stream updates, opening and closing run with pack channel 1
 * selected, and channel 0 is put back afterwards. Effects must be deleted before the device.
 * linksound connects the world's sound hooks to the Audio object.
 */
#include "shell/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/gamerand.h"
#include "foundation/packfile.h"
#include "shell/framework/app.h"
#include "shell/music.h"
#include "world/sounddirector.h"

// Set by the Audio constructor and cleared by its destructor, so users such as the hooks below
// test it for null.
Audio* gAudio = nullptr;
uint32_t gSoundFlags = SOUNDFLAG_EFFECTS | SOUNDFLAG_MUSIC;
int32_t gSoundVolumes[2] = {-2000, -2000};
// Indexed by sound id. An entry stays null when the id has no file or its file could not be
// loaded, and playsound then does nothing.
SoundEffect* gSoundEffects[SOUND_COUNT] = {};
SoundDevice* gSoundDevice = nullptr;
MusicStream* gMusicStream = nullptr;

namespace {

// Returned when there is no device or buffer to work on.
constexpr HRESULT kNotInitialised = static_cast<HRESULT>(0x800401F0u);

// The table of these is indexed by sound id, so an entry's place in it is its id and the order
// must be kept.
struct SoundFile {
    const wchar_t* name;  // under Sounds/, without ".wav"; null: no sound
    LONG offset;          // added to the effects volume
};

// Ids that share a file get effects of their own, so that they can sound at the same time.
const SoundFile kSounds[SOUND_COUNT] = {
    {nullptr, 0},
    {L"pcmouseclick4", 0},
    {L"Fireball2", 0},
    {L"Fireball2", 0},
    {L"Fireball2", 0},
    {L"BuyItem", 0},
    {L"Interference", -3000},
    {L"Build3", 0},
    {L"Build", 0},
    {L"Choose", 0},
    {L"Curser Over", -200},
    {L"Destroy", 0},
    {L"Discard", 0},
    {L"Long Zoom", 0},
    {L"Menu Enlarge", 0},
    {L"Message Negative", 0},
    {L"Message Positive", 0},
    {L"Slow Down", -500},
    {L"Speed Up", 0},
    {L"Zoom Adjust", 0},
    {L"Zoom Adjust", 0},
    {L"Zoom Adjust", 0},
    {nullptr, 0},
};

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The whole data file, or false.
bool readdatafile(const std::string& name, std::vector<uint8_t>& out) {
    FILE* f = packfopen(name.c_str(), "rb");
    if (!f) return false;
    long length = -1;
    // The length stays -1 if the seek fails, which makes the check below fail too.
    if (packfseek(f, 0, SEEK_END) == 0) length = packftell(f);
    bool ok = length >= 0 && packfseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(length));
        // A short read counts as failure, so a caller does not get a partly filled file reported
        // as whole.
        ok = packfread(out.data(), 1, out.size(), f) == out.size();
    }
    packfclose(f);
    return ok;
}

}  // namespace

size_t WaveSource::read(uint8_t* out, size_t bytes) {
    // The inner minimum keeps the subtraction from wrapping if the position lies past the end.
    // With 10 bytes of data and position 8, a request for 5 yields 2.
    size_t n = std::min(bytes, data.size() - std::min(position, data.size()));
    if (n) std::memcpy(out, data.data() + position, n);
    position += n;
    return n;
}

bool parsewav(const uint8_t* file, size_t length, WavLayout& out) {
    // 44 bytes is the smallest header: 12 for RIFF, 24 for the format chunk and 8 for the data
    // chunk's head. The fixed offsets read below rely on it.
    if (!file || length < 44) return false;
    // The format chunk must be exactly 16 bytes long, because the next chunk is then known to
    // start at byte 36.
    if (std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0 ||
        std::memcmp(file + 12, "fmt ", 4) != 0 || le32(file + 16) != 16)
        return false;
    // Only plain PCM samples can be played as they are; A-law, mu-law, ADPCM or float data
    // played as PCM is noise.
    if (le16(file + 20) != WAVE_FORMAT_PCM) return false;
    WAVEFORMATEX f{};
    // Played as mono PCM whatever the file says.
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = le32(file + 24);
    f.nAvgBytesPerSec = le32(file + 28);
    f.nBlockAlign = le16(file + 32);
    f.wBitsPerSample = le16(file + 34);
    f.cbSize = 0;
    // The block size must equal one sample, so a 16-bit stereo file, with blocks of 4 bytes, is
    // rejected here even though the channel count is not looked at.
    if ((f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nBlockAlign != f.wBitsPerSample / 8 ||
        f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX)
        return false;

    // 64 bits wide, so that adding a chunk size near the 32-bit limit cannot wrap round and pass
    // the length checks.
    uint64_t sizeat, dataat;
    if (file[36] == 'd') {
        sizeat = 40;
        dataat = 44;
        if (std::memcmp(file + 36, "data", 4) != 0) return false;
    } else {
        // One other chunk (such as "fact") before the data chunk.
        const uint64_t skip = 4 * uint64_t(le32(file + 40) / 4);
        // A "fact" chunk of 4 bytes gives a skip of 4: the data tag is at 48, its size at 52 and
        // the samples at 56.
        sizeat = 48 + skip;
        dataat = 52 + skip;
        // The length test must come first, since it keeps the comparison inside the file.
        if (dataat > length || std::memcmp(file + 44 + skip, "data", 4) != 0) return false;
    }
    uint32_t size = le32(file + sizeat);
    if (dataat + size > length) return false;
    // Whole samples only: a trailing partial sample is dropped.
    size -= size % f.nBlockAlign;
    if (size == 0) return false;
    // The result is written only once every check has passed; on failure the caller's layout is
    // untouched.
    out.format = f;
    out.dataoffset = size_t(dataat);
    out.datasize = size;
    return true;
}

// ----------------------------------------------------------------------------- SoundEffect

SoundEffect::SoundEffect(IDirectSoundBuffer** b, DWORD size, DWORD n, WaveSource* s, DWORD f)
    : buffers(new IDirectSoundBuffer*[n]), buffersize(size), source(s), count(n), flags(f) {
    // The pointers are copied into an array of the effect's own, but the buffers themselves and
    // the source now belong to the effect, which releases them in its destructor.
    for (DWORD i = 0; i < n; ++i) buffers[i] = b[i];
    // Buffers duplicated from the first share its sample memory, so one fill serves them too. A
    // constructor cannot return the result, so it is kept for createsound to check.
    if (count) fillresult = fillbuffer(buffers[0], false);
}

SoundEffect::~SoundEffect() {
    for (DWORD i = 0; i < count; ++i) SafeRelease(buffers[i]);
    delete[] buffers;
    delete source;
}

HRESULT SoundEffect::fillbuffer(IDirectSoundBuffer* buffer, bool repeat) {
    if (!buffer) return E_INVALIDARG;
    // A lost buffer cannot be locked, so it is restored first. S_FALSE, meaning it was not lost,
    // passes as success.
    HRESULT hr = restorebuffer(buffer, nullptr);
    if (FAILED(hr)) return hr;
    void* p = nullptr;
    DWORD bytes = 0;
    // Locking from 0 for the whole size cannot wrap round the end, so no second region is asked
    // for.
    hr = buffer->Lock(0, buffersize, &p, &bytes, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    auto* dest = static_cast<uint8_t*>(p);
    // 8-bit PCM is unsigned with its middle at 128; 16-bit PCM is signed and rests at 0.
    const uint8_t silence = source->format.wBitsPerSample == 8 ? 128 : 0;
    source->rewind();
    size_t got = source->read(dest, bytes);
    if (got == 0) {
        std::memset(dest, silence, bytes);
    } else if (got < bytes) {
        // A source of 10 bytes in a buffer of 24 is laid down as 10, 10 and 4 when repeating;
        // otherwise the last 14 bytes become silence.
        if (repeat) {
            while (got < bytes) {
                source->rewind();
                size_t n = source->read(dest + got, bytes - got);
                // Guards against looping for good if the source stops giving data.
                if (n == 0) break;
                got += n;
            }
        }
        if (got < bytes) std::memset(dest + got, silence, bytes - got);
    }
    return buffer->Unlock(p, bytes, nullptr, 0);
}

HRESULT SoundEffect::restorebuffer(IDirectSoundBuffer* buffer, bool* restored) {
    if (restored) *restored = false;
    if (!buffer) return kNotInitialised;
    DWORD status = 0;
    HRESULT hr = buffer->GetStatus(&status);
    if (FAILED(hr)) return hr;
    // Three outcomes: S_FALSE if nothing was lost, S_OK if the buffer was restored, or a failure
    // code.
    if (!(status & DSBSTATUS_BUFFERLOST)) return S_FALSE;
    // A lost buffer can be restored only once the application has the focus again.
    for (int tries = 0; tries < 100; ++tries) {
        hr = buffer->Restore();
        if (hr != DSERR_BUFFERLOST) break;
        // Blocks the caller for up to about a second in all before giving up.
        Sleep(10);
    }
    if (FAILED(hr)) return hr;
    // Restoring brings back the memory but not the samples, so this tells the caller to fill the
    // buffer again, as play does.
    if (restored) *restored = true;
    return S_OK;
}

IDirectSoundBuffer* SoundEffect::getfreebuffer() {
    if (!buffers || count == 0) return nullptr;
    for (DWORD i = 0; i < count; ++i) {
        DWORD status = 0;
        if (buffers[i] && SUCCEEDED(buffers[i]->GetStatus(&status)) && !(status & DSBSTATUS_PLAYING))
            return buffers[i];
    }
    // With all buffers busy one is picked at random. The cast to unsigned keeps the index in range
    // even for a negative random number.
    return buffers[DWORD(gamerand()) % count];
}

HRESULT SoundEffect::play(DWORD priority, DWORD playflags, LONG volume, LONG frequency, LONG pan) {
    if (!buffers || count == 0) return kNotInitialised;
    IDirectSoundBuffer* b = getfreebuffer();
    if (!b) return E_FAIL;
    bool restored = false;
    HRESULT hr = restorebuffer(b, &restored);
    if (FAILED(hr)) return hr;
    if (restored && FAILED(hr = fillbuffer(b, false))) return hr;
    // DirectSound accepts a control call only if the buffer was created with that capability.
    // Effects made by loadsounds have volume control alone, so their frequency and pan arguments
    // are ignored.
    if (flags & DSBCAPS_CTRLVOLUME) b->SetVolume(volume);
    if (frequency != -1 && (flags & DSBCAPS_CTRLFREQUENCY)) b->SetFrequency(DWORD(frequency));
    if (flags & DSBCAPS_CTRLPAN) b->SetPan(pan);
    return b->Play(0, priority, playflags);
}

HRESULT SoundEffect::stop() {
    HRESULT hr = S_OK;
    for (DWORD i = 0; i < count; ++i)
        if (buffers[i]) hr |= buffers[i]->Stop();
    return hr;
}

HRESULT SoundEffect::reset() {
    HRESULT hr = S_OK;
    // Stopping a buffer keeps its play position, so starting again from the beginning needs this
    // call after stop.
    for (DWORD i = 0; i < count; ++i)
        if (buffers[i]) hr |= buffers[i]->SetCurrentPosition(0);
    return hr;
}

bool SoundEffect::isplaying() {
    for (DWORD i = 0; i < count; ++i) {
        DWORD status = 0;
        if (buffers[i] && SUCCEEDED(buffers[i]->GetStatus(&status)) && (status & DSBSTATUS_PLAYING))
            return true;
    }
    return false;
}

// ----------------------------------------------------------------------------- SoundDevice

HRESULT SoundDevice::initialize(HWND window, DWORD level) {
    // Drops an earlier device first, so that calling this twice does not leak one.
    release();
    HRESULT hr = DirectSoundCreate8(nullptr, &device, nullptr);
    if (FAILED(hr)) return hr;
    return device->SetCooperativeLevel(window, level);
}

HRESULT SoundDevice::setprimaryformat(WORD channels, DWORD rate, WORD bits) {
    if (!device) return kNotInitialised;
    DSBUFFERDESC desc{};
    desc.dwSize = DSBUFFERDESC_MINSIZE;
    // The description of a primary buffer carries no size or format; the format is set on the
    // buffer afterwards.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    HRESULT hr = device->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr)) return hr;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    // For 16-bit mono at 22050 Hz this gives blocks of 2 bytes and 44100 bytes per second.
    f.nBlockAlign = WORD(bits / 8 * channels);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    hr = primary->SetFormat(&f);
    SafeRelease(primary);
    return hr;
}

HRESULT SoundDevice::createsound(SoundEffect** out, const uint8_t* samples, DWORD size,
                                 const WAVEFORMATEX& format, DWORD creationflags, GUID algorithm,
                                 DWORD buffercount) {
    if (!device) return kNotInitialised;
    if (!out || size == 0 || buffercount == 0 || !samples) return E_INVALIDARG;
    std::vector<IDirectSoundBuffer*> buffers(buffercount, nullptr);
    // A local copy, because the description takes a pointer to non-const.
    WAVEFORMATEX f = format;
    DSBUFFERDESC desc{};
    desc.dwSize = DSBUFFERDESC_MINSIZE;
    desc.dwFlags = creationflags;
    desc.dwBufferBytes = size;
    desc.lpwfxFormat = &f;
    desc.guid3DAlgorithm = algorithm;
    HRESULT hr = device->CreateSoundBuffer(&desc, &buffers[0], nullptr);
    // Stops at the first failure; the entries not reached are still null when the buffers are
    // released below.
    for (DWORD i = 1; SUCCEEDED(hr) && i < buffercount; ++i) {
        if (creationflags & DSBCAPS_LOCDEFER)
            hr = device->CreateSoundBuffer(&desc, &buffers[i], nullptr);
        else
            hr = device->DuplicateSoundBuffer(buffers[0], &buffers[i]);
    }
    if (FAILED(hr)) {
        for (auto*& b : buffers) SafeRelease(b);
        return hr;
    }
    // The buffer holds whole samples only; it is filled to its own size.
    DSBCAPS caps{};
    caps.dwSize = sizeof(caps);
    hr = buffers[0]->GetCaps(&caps);
    if (FAILED(hr)) {
        for (auto*& b : buffers) SafeRelease(b);
        return hr;
    }
    auto* source = new WaveSource;
    source->format = format;
    // The effect keeps its own copy of the samples, because a lost buffer may have to be refilled
    // long after the caller's file data is gone.
    source->data.assign(samples, samples + size);
    // From here the effect owns the buffers and the source, so deleting it on failure frees them
    // all.
    auto* effect = new SoundEffect(buffers.data(), caps.dwBufferBytes, buffercount, source, creationflags);
    if (FAILED(effect->fillresult)) {
        hr = effect->fillresult;
        delete effect;  // an effect that could not be filled would only play silence
        return hr;
    }
    *out = effect;
    return S_OK;
}

void SoundDevice::release() { SafeRelease(device); }

// ----------------------------------------------------------------------------- Audio

std::string widetostring(const wchar_t* text) {
    if (!text) return {};
    // A length of -1 makes the count include the terminator, which is cut off again below:
    // "BuyItem" gives 8 and ends up as 7 characters.
    int n = WideCharToMultiByte(0, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(0, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    return out;
}

bool loadsounds() {
    for (SoundEffect*& e : gSoundEffects) e = nullptr;
    gSoundDevice = new SoundDevice;
    // The priority level is what DirectSound requires before the primary format may be set, hence
    // the order. On failure the device object stays for releasesounds to delete, and every effect
    // stays null.
    if (FAILED(gSoundDevice->initialize(appgethwnd(), DSSCL_PRIORITY)) ||
        FAILED(gSoundDevice->setprimaryformat(1, 22050, 16)))
        return false;
    for (int id = 0; id < SOUND_COUNT; ++id) {
        if (!kSounds[id].name) continue;
        const std::string name = widetostring(kSounds[id].name);
        std::vector<uint8_t> file;
        // A missing file is passed over without a message, unlike a malformed one.
        if (!readdatafile("Sounds/" + name + ".wav", file)) continue;
        WavLayout wav;
        if (!parsewav(file.data(), file.size(), wav)) {
            std::fprintf(stderr,
                         "Sound %s.wav is not a WAV file of 8- or 16-bit PCM samples; it is left out\n",
                         name.c_str());
            continue;  // a bad file leaves its id without a sound
        }
        // One buffer per effect, so an effect cannot overlap itself; playsound restarts it or
        // leaves it alone.
        HRESULT hr = gSoundDevice->createsound(&gSoundEffects[id], file.data() + wav.dataoffset, wav.datasize,
                                               wav.format, DSBCAPS_CTRLVOLUME, DS3DALG_DEFAULT, 1);
        if (FAILED(hr)) {
            gSoundEffects[id] = nullptr;
            std::fprintf(stderr, "Sound %s.wav could not be loaded (error 0x%08X); it is left out\n",
                         name.c_str(), unsigned(hr));
        }
    }
    return true;
}

void releasesounds() {
    // Effects go first, because their buffers were created by the device deleted below.
    for (SoundEffect*& e : gSoundEffects) {
        delete e;
        e = nullptr;
    }
    delete gSoundDevice;
    gSoundDevice = nullptr;
}

Audio::Audio() {
    gAudio = this;
    gMusicStream = new MusicStream;
    gMusicStream->init(appgethwnd());
    currenttrack = 0;
    // The result is not used: without a device the effects are silent, while the object and the
    // music stream still exist.
    loadsounds();
}

Audio::~Audio() {
    gAudio = nullptr;
    // Closing the stream is done on its own pack channel, and channel 0 is selected again before
    // the effects are released.
    packselectchannel(1);
    gMusicStream->close();
    delete gMusicStream;
    gMusicStream = nullptr;
    packselectchannel(0);
    releasesounds();
}

void Audio::update() {
    if (!gMusicStream) return;
    packselectchannel(1);
    gMusicStream->update();
    packselectchannel(0);
}

void Audio::playsound(int id, bool restart) {
    if (!(gSoundFlags & SOUNDFLAG_EFFECTS) || id <= 0 || id >= SOUND_COUNT || !gSoundEffects[id]) return;
    SoundEffect* e = gSoundEffects[id];
    if (e->isplaying()) {
        if (!restart) return;
        // Both calls are needed: stop halts the sound and reset moves it back to its beginning.
        e->stop();
        e->reset();
    }
    // Id 6 has offset -3000, so at the starting volume of -2000 it plays at -5000 or -5001. The
    // sum can fall below DirectSound's minimum, hence the clamp in the next line. Each play that
    // gets this far also draws a number from gamerand.
    LONG volume = kSounds[id].offset + gSoundVolumes[0] - (gamerand() & 1);
    e->play(0, 0, std::max<LONG>(volume, DSBVOLUME_MIN), -1, 0);
}

void Audio::playmusic(int track) {
    MusicStream* m = gMusicStream;
    const char* file = musictrackfile(track);
    if (file && (gSoundFlags & SOUNDFLAG_MUSIC) && m) {
        // Both tests are needed: a track that has ended or was stopped can be asked for again and
        // is then reopened.
        if (track == currenttrack && m->isplaying()) return;
        packselectchannel(1);
        if (m->open(file)) m->play(false);
        refreshmusicvolume();
        packselectchannel(0);
        // Recorded even if the file could not be opened.
        currenttrack = track;
        return;
    }
    // Reached for a track without a file and also when music is switched off, so any request made
    // with the switch off stops the current track.
    if (m) m->stop();
    currenttrack = 0;
}

Audio* getaudio() { return gAudio; }

MusicStream* getmusicstream() { return gMusicStream; }

uint32_t getsoundflags() { return gSoundFlags; }

// Just stores the switches; a track already playing goes on until the next playmusic call.
void setsoundflags(uint32_t flags) { gSoundFlags = flags; }

int32_t getvolumeslider(int index) {
    if (index != 0 && index != 1) return 0;
    // Squares the volume's hundredths of the range: -2000 gives 80, then 6400, so the slider shows
    // -3600. The division drops the remainder, so a slider value may not come back exactly: -3599
    // is stored as -1999 and read as -3600.
    int32_t q = (gSoundVolumes[index] + 10000) / 100;
    return q * q - 10000;
}

void setvolumeslider(int index, int32_t value) {
    if (index != 0 && index != 1) return;
    // Keeps the square root's argument from going negative and the stored volume within -10000..0.
    value = std::clamp(value, int32_t(-10000), int32_t(0));
    const int32_t old = gSoundVolumes[index];
    gSoundVolumes[index] = int32_t(std::sqrt(double(value + 10000)) * 100 - 10000);
    // Music is already sounding and needs the change applied now; the effects volume is picked up
    // by the next playsound.
    if (index == 1 && gSoundVolumes[1] != old && gMusicStream) gMusicStream->applyvolume();
}

void refreshmusicvolume() {
    MusicStream* m = gMusicStream;
    if (m && m->ready && m->isopen && !m->stopped) m->applyvolume();
}

// ---------------------------------------------------------------------------------------
// The world's music director plays through the Audio object.

namespace {

// Each method copes with the audio objects not existing: queries answer false or 0 and requests do
// nothing. The hooks can therefore be installed before Audio is constructed and outlive it.
class AudioSoundHooks : public SoundHooks {
  public:
    bool musicplaying() override { return gMusicStream && gMusicStream->isplaying(); }
    int32_t currenttrack() override { return gAudio ? gAudio->currenttrack : 0; }
    void playmusic(int32_t track) override {
        if (gAudio) gAudio->playmusic(track);
    }
    void playsound(int32_t id, bool restart) override {
        if (gAudio) gAudio->playsound(id, restart);
    }
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    void refreshmusicvolume() override { ::refreshmusicvolume(); }
};

// A static object, so the pointer handed over by linksound does not depend on the lifetime of any
// Audio object.
AudioSoundHooks sAudioSoundHooks;

}  // namespace

void linksound() { setsoundhooks(&sAudioSoundHooks); }
