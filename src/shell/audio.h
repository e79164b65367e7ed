// Sound effects: 21 effects loaded whole from the pack's WAV files, each in its own DirectSound
// buffer, played by id with a per-id volume offset; the effects and music switches and volumes;
// and the front of the music streamer. Volumes are hundredths of a decibel, -10000..0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dsound/dsound.h"

class MusicStream;

// Sample data in memory, read from its start by the effect that owns it.
struct WaveSource {
    WAVEFORMATEX format{};
    std::vector<uint8_t> data;
    size_t position = 0;
    void rewind() { position = 0; }
    // Copies up to `bytes` bytes from the read position; returns how many.
    size_t read(uint8_t* out, size_t bytes);
};

// One sound's secondary buffers; a play takes a buffer that is not playing.
class SoundEffect {
  public:
    SoundEffect(IDirectSoundBuffer** buffers, DWORD buffersize, DWORD count, WaveSource* source, DWORD flags);
    virtual ~SoundEffect();
    SoundEffect(const SoundEffect&) = delete;
    SoundEffect& operator=(const SoundEffect&) = delete;

    HRESULT fillbuffer(IDirectSoundBuffer* buffer, bool repeat);
    HRESULT restorebuffer(IDirectSoundBuffer* buffer, bool* restored);
    IDirectSoundBuffer* getfreebuffer();
    HRESULT play(DWORD priority, DWORD playflags, LONG volume, LONG frequency, LONG pan);
    HRESULT stop();
    HRESULT reset();
    bool isplaying();

    IDirectSoundBuffer** buffers;
    DWORD buffersize;
    WaveSource* source;
    DWORD count;
    DWORD flags;
    HRESULT fillresult = E_FAIL;  // of the constructor's fill of the first buffer
};

// The DirectSound device of the effects.
class SoundDevice {
  public:
    SoundDevice() = default;
    ~SoundDevice() { release(); }
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    HRESULT initialize(HWND window, DWORD cooperativelevel);
    HRESULT setprimaryformat(WORD channels, DWORD rate, WORD bits);
    HRESULT createsound(SoundEffect** out, const uint8_t* samples, DWORD size, const WAVEFORMATEX& format,
                        DWORD creationflags, GUID algorithm, DWORD buffercount);
    void release();

    IDirectSound8* device = nullptr;
};

// Where a WAV file's samples are and how they are laid out: the format chunk is 16 bytes at
// byte 12 and the data chunk follows it, directly or after one other chunk. Every size and
// offset is checked against the file; false for anything else.
struct WavLayout {
    WAVEFORMATEX format{};
    size_t dataoffset = 0;
    uint32_t datasize = 0;
};
bool parsewav(const uint8_t* file, size_t length, WavLayout& out);

class Audio {
  public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Polls the music stream (each frame of the running game).
    void update();
    // Plays effect id 1..22 when effects are enabled; with restart, a playing instance starts
    // again from the beginning, else a playing effect is left alone.
    void playsound(int id, bool restart);
    // Starts music track 1..8 unless it is already playing; anything else stops the music.
    void playmusic(int track);

    int32_t currenttrack = 0;  // 0: none
};

constexpr int SOUND_COUNT = 23;  // ids 0..22; 0 and 22 have no sound
constexpr uint32_t SOUNDFLAG_EFFECTS = 1;
constexpr uint32_t SOUNDFLAG_MUSIC = 2;

extern Audio* gAudio;
extern uint32_t gSoundFlags;      // bit 0 effects, bit 1 music; 3 at start
extern int32_t gSoundVolumes[2];  // 0 effects, 1 music; -2000 at start
extern SoundEffect* gSoundEffects[SOUND_COUNT];
extern SoundDevice* gSoundDevice;
extern MusicStream* gMusicStream;

Audio* getaudio();
MusicStream* getmusicstream();
uint32_t getsoundflags();
void setsoundflags(uint32_t flags);
// Options-dialog slider values, -10000..0, on a square scale of the volume.
int32_t getvolumeslider(int index);
void setvolumeslider(int index, int32_t value);
// Re-applies the music volume to a playing stream.
void refreshmusicvolume();

// Makes the Audio object the world's sound system.
void linksound();

bool loadsounds();
void releasesounds();
std::string widetostring(const wchar_t* text);
