/*
 * Picks the music track and at most one interface sound, and passes them to the wired SoundHooks.
 * updatemusic and playframesound each gather a snapshot from the game and interface hooks, then
 * leave the decision to choosemusic or SoundChooser::choose. The chooser compares each snapshot
 * with the previous one, so it reacts to changes, while choosemusic looks at the present situation
 * and whether music is playing.
 */
#include "world/sounddirector.h"

#include <algorithm>

#include "foundation/gamerand.h"
#include "world/campaignhooks.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/planet.h"
#include "world/viewhooks.h"

int32_t gSoundCue = SOUND_NONE;
int32_t gPendingMusicTrack = 0;
int32_t gMenuMusicTrack = 0;

namespace {
NullSoundHooks sNullSound;
// Never null, since setsoundhooks puts the Null object back when given null. The hooks are not
// owned and must outlive their use here.
SoundHooks* sSound = &sNullSound;
SoundChooser sChooser;

bool isbattle(int32_t track) { return track == MUSIC_BATTLE || track == MUSIC_BATTLE + 1; }
}  // namespace

SoundHooks& soundhooks() { return *sSound; }
void setsoundhooks(SoundHooks* hooks) { sSound = hooks ? hooks : &sNullSound; }

// Speeds 1 and 4 both give 1, so switching between them makes no speed sound.
int32_t effectivespeed(int32_t speed) { return speed >= 4 && speed <= 6 ? speed - 3 : speed; }

int32_t randommissiontrack(int32_t missionindex) {
    // Index 0 allows only track 1, index 2 tracks 1 to 3, and index 9 all five. The lower bound of
    // 1 keeps a negative index from causing a remainder by zero.
    const int32_t n = std::max(1, std::min(missionindex + 1, MUSIC_PEACE_COUNT));
    return gamerand() % n + 1;
}

int32_t choosemusic(const MusicSituation& now, bool playing, int32_t track) {
    if (now.running) {
        if (now.combat) return playing && isbattle(track) ? 0 : MUSIC_BATTLE + gamerand() % 2;
        // Battle music still playing after the battle ends is replaced as well.
        return playing && !isbattle(track) ? 0 : randommissiontrack(now.missionindex);
    }
    // Reached only outside a running mission, so a pending track waits until then; it is returned
    // even if other music is playing.
    if (gPendingMusicTrack != 0) {
        const int32_t t = gPendingMusicTrack;
        gMenuMusicTrack = t;
        gPendingMusicTrack = 0;
        return t;
    }
    if (now.menumode == MENU_STORY) {
        if (now.missionresult == 1) return MUSIC_LOST;
        if (gMenuMusicTrack != 0) return gMenuMusicTrack;
        return randommissiontrack(now.missionindex);
    }
    return playing ? 0 : 1;
}

FrameSound SoundChooser::choose(const SoundWatch& now, int32_t cue) {
    if (!seen) {
        seen = true;
        last = now;
        return {};
    }
    // No cue and a plain click may be replaced. Every replacement is above SOUND_CLICK, so the
    // first change found wins: if a panel opens as the speed changes, only the panel sounds.
    auto isfree = [&] { return cue <= SOUND_CLICK; };
    if (now.modal != last.modal && isfree()) cue = now.modal ? SOUND_PANEL_OPENED : SOUND_PANEL_CLOSED;
    if (now.speed != last.speed && isfree()) cue = now.speed > last.speed ? SOUND_FASTER : SOUND_SLOWER;
    if (now.viewlevel != last.viewlevel && isfree())
        cue =
            (now.viewlevel == VIEW_GALAXY || last.viewlevel == VIEW_GALAXY) ? SOUND_TIME_JUMP : SOUND_CAMERA;
    if (now.hoveredplanet != last.hoveredplanet && now.hoveredplanet >= 0 && isfree()) cue = SOUND_HOVER;
    if (now.hoveredsystem != last.hoveredsystem && now.hoveredsystem >= 0 && isfree()) cue = SOUND_HOVER;
    if (now.buildtype != last.buildtype && isfree()) cue = SOUND_SELECT;
    if (now.colony != last.colony && now.colony && isfree()) cue = SOUND_HOVER;

    FrameSound out;
    if (cue == SOUND_HOVER) {
        out = {SOUND_HOVER, false};
    } else if (cue == SOUND_CAMERA) {
        // The turn advances before use, so the first three view changes play 20, 21 and 19.
        turn = (turn + 1) % 3;
        out = {SOUND_CAMERA + turn, true};
    } else if (cue >= 0) {
        // A click that nothing replaced plays here, ahead of the widget hover below.
        out = {cue, true};
    } else if (now.hoveredwidget != last.hoveredwidget && now.hoveredwidget != -1) {
        out = {SOUND_HOVER, false};
    }
    // Stored even when a cue hid a change, so that change does not sound a frame late.
    last = now;
    return out;
}

void updatemusic(bool running) {
    Game* g = gGame;
    MusicSituation now;
    now.running = running;
    now.combat = g && g->currentplanet && g->currentplanet->combat;
    now.menumode = interfacehooks().menumode();
    now.missionresult = g ? g->missionresult : 0;
    now.missionindex = campaignhooks().missionindex();
    SoundHooks& s = soundhooks();
    const int32_t track = choosemusic(now, s.musicplaying(), s.currenttrack());
    if (track != 0) s.playmusic(track);
    s.refreshmusicvolume();
}

void playframesound() {
    InterfaceHooks& gui = interfacehooks();
    const Game* g = gGame;
    SoundWatch now;
    now.modal = gui.modalpanelopen();
    now.speed = effectivespeed(gamespeed());
    now.viewlevel = g ? g->viewlevel : 0;
    now.hoveredplanet = gui.hoveredplanet();
    now.hoveredsystem = gui.hoveredsystem();
    now.buildtype = g ? g->buildtype : 0;
    now.colony = g ? g->selectedcolony : nullptr;
    now.hoveredwidget = gui.hoveredwidget();
    const FrameSound sound = sChooser.choose(now, gSoundCue);
    if (sound.id >= 0) soundhooks().playsound(sound.id, sound.restart);
}

void resetframesound() { sChooser.reset(); }
