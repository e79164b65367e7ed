// Music: an Ogg Vorbis track of the pack decoded while it plays into one DirectSound buffer used
// as a ring of two halves. Whenever the play cursor crosses into the other half, the half it
// left is refilled. The stream reads its pack entry on data-file channel 1; its callers select
// that channel around every call.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>

#include "platform/dsound/dsound.h"

constexpr uint32_t MUSIC_BUFFER_BYTES = 0x140000;
constexpr uint32_t MUSIC_HALF_BYTES = MUSIC_BUFFER_BYTES / 2;
constexpr int MUSIC_TRACK_COUNT = 8;

// The file of track 1..8, or null.
const char* musictrackfile(int track);

class MusicStream {
  public:
    MusicStream() = default;
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    bool init(HWND window);
    // Opens a track, closing the previous one, and fills the whole buffer; playback has not
    // started. A track that cannot be opened or decoded leaves the stream stopped.
    bool open(const char* name);
    void play(bool loop);
    void stop();
    // True until the last decoded sample has been mixed.
    bool isplaying() const;
    void applyvolume();
    LONG getvolume();
    void update();
    void close();

    bool ready = false;
    bool isopen = false;
    bool ownsdevice = false;
    IDirectSound8* device = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    OggVorbis_File decoder{};
    uint32_t currenthalf = 0;
    uint32_t cursorhalf = 0;
    bool endreached = false;
    bool stopped = true;
    bool looping = false;
    // Where the decoded sound ends, once end reached is set: the half that holds the end, the
    // buffer offset just past its last byte, and whether the play cursor has entered that half.
    uint32_t endhalf = 0;
    uint32_t endoffset = 0;
    bool finalhalf = false;
    // The format the buffer was made for; a chained link in another format ends the track.
    long rate = 0;
    int channels = 0;

  private:
    // Decodes into dest until it is full or the track ends (or fails); returns the bytes written.
    uint32_t decode(uint8_t* dest, uint32_t bytes);
    // Decodes into the buffer at `offset`; when the track ends there, fills the rest with
    // zeros and records where the sound ends.
    void fill(uint8_t* dest, uint32_t offset, uint32_t bytes);
};
