#pragma once
// The music director and the end-of-frame interface sound chooser: the music track follows
// the situation (battle, peace, menu screens) and at most one interface sound plays a
// frame, either the one requested during the frame or one derived from what changed.

#include <cstdint>

class Colony;

// The interface sound requested during a frame, -1 none. A request of 2 or more wins over
// the sounds the end-of-frame chooser derives from what changed.
extern int32_t gSoundCue;
// A track to start at the next menu frame (0 none); a starting mission sets it.
extern int32_t gPendingMusicTrack;
// The track last started from gPendingMusicTrack, 0 none.
extern int32_t gMenuMusicTrack;

// Interface sound cues.
constexpr int32_t SOUND_NONE = -1;
constexpr int32_t SOUND_CLICK = 1;          // a button press
constexpr int32_t SOUND_SELECT = 9;         // build type changed, message opened
constexpr int32_t SOUND_HOVER = 10;         // planet, system, colony or widget under the mouse
constexpr int32_t SOUND_PANEL_CLOSED = 12;  // the message window or a modal panel closed
constexpr int32_t SOUND_TIME_JUMP = 13;     // a time jump, or the view to or from the galaxy
constexpr int32_t SOUND_PANEL_OPENED = 14;  // a modal panel opened
constexpr int32_t SOUND_NEGATIVE = 15;      // "Message Negative", a build failure
constexpr int32_t SOUND_POSITIVE = 16;      // "Message Positive"
constexpr int32_t SOUND_SLOWER = 17;
constexpr int32_t SOUND_FASTER = 18;
constexpr int32_t SOUND_CAMERA = 19;  // the view level changed; 20, 21 and 19 are its turns

// Music tracks: 1..5 peace, 6 and 7 battle, 8 a lost mission.
constexpr int32_t MUSIC_PEACE_COUNT = 5;
constexpr int32_t MUSIC_BATTLE = 6;
constexpr int32_t MUSIC_LOST = 8;

// What the director asks of the sound system. The shell implements it with its Audio
// object; the Null one plays nothing and reports no music.
class SoundHooks {
  public:
    virtual ~SoundHooks() = default;
    // The music stream is ready and not stopped.
    virtual bool musicplaying() = 0;
    virtual int32_t currenttrack() = 0;
    // Leaves a track that is still playing alone.
    virtual void playmusic(int32_t track) = 0;
    virtual void playsound(int32_t id, bool restart) = 0;
    virtual void refreshmusicvolume() = 0;
};
class NullSoundHooks : public SoundHooks {
  public:
    bool musicplaying() override { return false; }
    int32_t currenttrack() override { return 0; }
    void playmusic(int32_t) override {}
    void playsound(int32_t, bool) override {}
    void refreshmusicvolume() override {}
};
SoundHooks& soundhooks();
void setsoundhooks(SoundHooks* hooks);

// The watched state of the interface sound chooser, one frame's values.
struct SoundWatch {
    bool modal = false;
    int32_t speed = 0;  // the game speed, combat speeds 4..6 counted as 1..3
    int32_t viewlevel = 0;
    int32_t hoveredplanet = -1;
    int32_t hoveredsystem = -1;
    int32_t buildtype = 0;
    const Colony* colony = nullptr;
    int32_t hoveredwidget = -1;
};

// The interface sound of a frame: id -1 for none.
struct FrameSound {
    int32_t id = SOUND_NONE;
    bool restart = true;
};

// The chooser's memory between frames. The first frame only records.
class SoundChooser {
  public:
    FrameSound choose(const SoundWatch& now, int32_t cue);
    void reset() { *this = SoundChooser(); }

  private:
    bool seen = false;
    SoundWatch last;
    int32_t turn = 0;  // 0..2, the view-level sound's turn
};

// The effective speed of the chooser: the combat speeds 4..6 count as 1..3.
int32_t effectivespeed(int32_t speed);
// A draw of the game's generator mod min(mission index + 1, 5), plus 1.
int32_t randommissiontrack(int32_t missionindex);

// The music of the frame: running is true when no menu screen is open.
struct MusicSituation {
    bool running = false;
    bool combat = false;  // the current planet is in combat
    int32_t menumode = -1;
    int32_t missionresult = 0;
    int32_t missionindex = 0;
};
// The track to play this frame, 0 to leave the music as it is. Consumes gPendingMusicTrack.
int32_t choosemusic(const MusicSituation& now, bool playing, int32_t track);

void updatemusic(bool running);
void playframesound();
// Forgets the watched values: the next frame records without a sound.
void resetframesound();
