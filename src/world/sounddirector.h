#pragma once
// The music director and the end-of-frame interface sound chooser.

#include <cstdint>

// The interface sound requested during a frame, -1 none. A request of 2 or more wins over
// the sounds the end-of-frame chooser derives from what changed.
extern int32_t gSoundCue;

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
constexpr int32_t SOUND_CAMERA = 19;        // the camera turned or moved; 20..22 are its turns

// updatemusic starts no track and playframesound plays nothing and clears the request:
// there is no music director.
void updatemusic(bool gameview);
void playframesound();
