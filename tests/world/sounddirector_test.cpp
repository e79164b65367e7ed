/*
 * Tests the choice of one sound per frame and of the music track to start. The sound tests hand a
 * SoundChooser one SoundWatch snapshot after another; the first is only recorded and later ones
 * are compared with what was recorded, so a test spends its first choose call on a baseline. The
 * music tests set the shared track variables and seed the generator before they ask for a track.
 * The last test runs the whole frame step through hooks that record calls instead of playing
 * anything.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/gamerand.h"
#include "world/interfacehooks.h"
#include "world/sounddirector.h"

namespace {

// The chooser's rules, each case as two frames: a base frame that is recorded, then a frame
// with one or more changes and a requested cue.
struct CueCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It
    // edits a copy of the base frame, so one row may change several fields at once.
    void (*change)(SoundWatch&);
    int32_t cue;
    int32_t id;
    // Compared only when the chooser returns a sound, so the value in a silent row has no effect.
    bool restart;
};

// The values are picked against the base frame of speed 1, view level 4 and hovered planet 2:
// speed 2 is a rise and 0 a fall, planet 3 is a new hover and -1 the end of one. A row that
// repeated a base value would test no change at all.
const CueCase kCueCases[] = {
    {"nothing changed, nothing requested", [](SoundWatch&) {}, SOUND_NONE, SOUND_NONE, true},
    {"a requested click plays with restart", [](SoundWatch&) {}, SOUND_CLICK, SOUND_CLICK, true},
    {"a modal panel opens", [](SoundWatch& w) { w.modal = true; }, SOUND_NONE, SOUND_PANEL_OPENED, true},
    {"the speed rises", [](SoundWatch& w) { w.speed = 2; }, SOUND_NONE, SOUND_FASTER, true},
    {"the speed falls", [](SoundWatch& w) { w.speed = 0; }, SOUND_NONE, SOUND_SLOWER, true},
    {"a speed button's click gives way to the speed sound", [](SoundWatch& w) { w.speed = 2; }, SOUND_CLICK,
     SOUND_FASTER, true},
    {"a build failure wins over a view-level change", [](SoundWatch& w) { w.viewlevel = 3; }, SOUND_NEGATIVE,
     SOUND_NEGATIVE, true},
    {"entering the galaxy is the long zoom", [](SoundWatch& w) { w.viewlevel = 5; }, SOUND_NONE,
     SOUND_TIME_JUMP, true},
    {"a hovered body plays the hover sound without restart", [](SoundWatch& w) { w.hoveredplanet = 3; },
     SOUND_NONE, SOUND_HOVER, false},
    {"the hover ending is silent", [](SoundWatch& w) { w.hoveredplanet = -1; }, SOUND_NONE, SOUND_NONE, true},
    {"a hovered reachable system", [](SoundWatch& w) { w.hoveredsystem = 7; }, SOUND_NONE, SOUND_HOVER,
     false},
    {"a new build type", [](SoundWatch& w) { w.buildtype = 9; }, SOUND_NONE, SOUND_SELECT, true},
    {"a colony selected", [](SoundWatch& w) { w.colony = reinterpret_cast<const Colony*>(&kCueCases); },
     SOUND_NONE, SOUND_HOVER, false},
    {"a hovered widget without a request", [](SoundWatch& w) { w.hoveredwidget = 12; }, SOUND_NONE,
     SOUND_HOVER, false},
    {"a requested sound hides the widget hover", [](SoundWatch& w) { w.hoveredwidget = 12; }, SOUND_POSITIVE,
     SOUND_POSITIVE, true},
    {"the first change found wins over later ones", [](SoundWatch& w) { w.modal = true, w.buildtype = 9; },
     SOUND_NONE, SOUND_PANEL_OPENED, true},
};

TEST(SoundChooser, CuesByPriorityAndChange) {
    for (const CueCase& c : kCueCases) {
        SCOPED_TRACE(c.what);
        // A new chooser for each row, so that nothing recorded by one case is compared with the
        // next.
        SoundChooser chooser;
        SoundWatch base;
        base.speed = 1;
        base.viewlevel = 4;
        base.hoveredplanet = 2;
        EXPECT_EQ(chooser.choose(base, SOUND_NONE).id, SOUND_NONE);
        SoundWatch now = base;
        c.change(now);
        const FrameSound s = chooser.choose(now, c.cue);
        EXPECT_EQ(s.id, c.id);
        if (s.id != SOUND_NONE) {
            EXPECT_EQ(s.restart, c.restart);
        }
    }
}

TEST(SoundChooser, FirstFrameOnlyRecordsWhateverTheState) {
    SoundChooser chooser;
    SoundWatch w;
    w.modal = true;
    w.speed = 3;
    w.hoveredplanet = 4;
    w.hoveredwidget = 8;
    EXPECT_EQ(chooser.choose(w, SOUND_NONE).id, SOUND_NONE);
    EXPECT_EQ(chooser.choose(w, SOUND_NONE).id, SOUND_NONE);  // and nothing has changed since
}

TEST(SoundChooser, ViewLevelSoundsTakeTurns) {
    SoundChooser chooser;
    SoundWatch w;
    w.viewlevel = 1;
    chooser.choose(w, SOUND_NONE);
    std::vector<int32_t> ids;
    // Each level differs from the one before, starting from 1, so every step counts as a change.
    // Level 5 is left out because entering it gives SOUND_TIME_JUMP instead of a turn.
    for (int level : {2, 3, 2, 3}) {
        w.viewlevel = level;
        ids.push_back(chooser.choose(w, SOUND_NONE).id);
    }
    // The turns go round the ids 19, 20 and 21, and a new chooser begins at 20: 20, 21, back to
    // 19, then 20. That leaves 21 for the requested cue below.
    EXPECT_EQ(ids, (std::vector<int32_t>{20, 21, 19, 20}));
    // A requested camera cue takes the next turn as well.
    EXPECT_EQ(chooser.choose(w, SOUND_CAMERA).id, 21);
}

TEST(SoundChooser, CombatSpeedsCountAsThePeaceSpeeds) {
    EXPECT_EQ(effectivespeed(0), 0);
    EXPECT_EQ(effectivespeed(3), 3);
    EXPECT_EQ(effectivespeed(4), 1);
    EXPECT_EQ(effectivespeed(6), 3);
    // A battle starting at normal speed (1 becomes 4) is no speed change.
    SoundChooser chooser;
    SoundWatch w;
    w.speed = effectivespeed(1);
    chooser.choose(w, SOUND_NONE);
    w.speed = effectivespeed(4);
    EXPECT_EQ(chooser.choose(w, SOUND_NONE).id, SOUND_NONE);
    // Speed 6 counts as 3, which is above the 1 recorded by the two calls before, so this is a
    // real rise.
    w.speed = effectivespeed(6);
    EXPECT_EQ(chooser.choose(w, SOUND_NONE).id, SOUND_FASTER);
}

// The music rules: situation, whether music plays and which track, and the track chosen
// (0: leave it). Random choices are checked against the generator's next value.
struct MusicCase {
    const char* what;
    MusicSituation now;
    bool playing;
    int32_t track;
    int32_t pending;
    int32_t menutrack;
    int32_t want;  // -1: a battle track, -2: a peace track of the mission
};

const MusicCase kMusicCases[] = {
    {"battle music plays on in battle", {true, true, MENU_NONE, 0, 0}, true, 7, 0, 0, 0},
    {"peace music turns to battle music at once", {true, true, MENU_NONE, 0, 0}, true, 3, 0, 0, -1},
    {"silence in battle starts battle music", {true, true, MENU_NONE, 0, 0}, false, 0, 0, 0, -1},
    {"peace music plays on", {true, false, MENU_NONE, 0, 3}, true, 2, 0, 0, 0},
    {"battle music after the battle plays on to its end", {true, false, MENU_NONE, 0, 3}, true, 6, 0, 0, -2},
    {"a pending track starts at a menu frame", {false, false, MENU_LEVELS, 0, 2}, true, 1, 3, 0, 3},
    {"a lost mission's story page", {false, false, MENU_STORY, 1, 0}, true, 2, 0, 4, MUSIC_LOST},
    {"the story page replays the mission's track", {false, false, MENU_STORY, 0, 0}, true, 2, 0, 4, 4},
    {"other menus start track 1 in silence", {false, false, MENU_MAIN, 0, 0}, false, 0, 0, 0, 1},
    {"other menus leave playing music", {false, false, MENU_MAIN, 0, 0}, true, 5, 0, 0, 0},
};

TEST(MusicDirector, TracksBySituation) {
    for (const MusicCase& c : kMusicCases) {
        SCOPED_TRACE(c.what);
        gPendingMusicTrack = c.pending;
        gMenuMusicTrack = c.menutrack;
        gamesrand(99);
        // Looks at the first number after the seed; seeding again rewinds the generator, so a
        // random choice in choosemusic starts from the same number.
        const int r = gamerand();
        gamesrand(99);
        const int32_t got = choosemusic(c.now, c.playing, c.track);
        int32_t want = c.want;
        if (want == -1) want = MUSIC_BATTLE + r % 2;
        // The remainder picks among the tracks open to the mission, and the 1 added makes it a
        // track number, since tracks count from 1. With missionindex 1 the divisor is 2, so an odd
        // r gives track 2 and an even one track 1.
        if (want == -2) want = r % std::min(c.now.missionindex + 1, MUSIC_PEACE_COUNT) + 1;
        EXPECT_EQ(got, want);
        if (c.pending) {
            // Starting a pending track uses it up and moves its number to gMenuMusicTrack, the
            // variable from which the story page row takes track 4.
            EXPECT_EQ(gPendingMusicTrack, 0);
            EXPECT_EQ(gMenuMusicTrack, c.pending);
        }
    }
    gPendingMusicTrack = gMenuMusicTrack = 0;
}

TEST(MusicDirector, MissionTracksGrowWithTheMissionIndex) {
    gamesrand(5);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(randommissiontrack(0), 1);
    // Indexed directly by track number, so entry 0 stays unused. The two range assertions in the
    // loop must come before the write, as a larger track would land outside the array.
    bool seen[6] = {};
    for (int i = 0; i < 400; ++i) {
        const int t = randommissiontrack(9);
        ASSERT_GE(t, 1);
        ASSERT_LE(t, 5);
        seen[t] = true;
    }
    for (int t = 1; t <= 5; ++t) EXPECT_TRUE(seen[t]) << t;
    for (int i = 0; i < 200; ++i) EXPECT_LE(randommissiontrack(1), 2);
}

// The frame step reads the interface and plays through the sound hooks.
struct RecordingSound : NullSoundHooks {
    std::vector<std::pair<int32_t, bool>> sounds;
    std::vector<int32_t> tracks;
    void playsound(int32_t id, bool restart) override { sounds.push_back({id, restart}); }
    void playmusic(int32_t track) override { tracks.push_back(track); }
};
struct HoverInterface : NullInterfaceHooks {
    int widget = -1;
    int hoveredwidget() override { return widget; }
};

TEST(MusicDirector, FrameStepsPlayThroughTheHooks) {
    RecordingSound sound;
    HoverInterface gui;
    setsoundhooks(&sound);
    setinterfacehooks(&gui);
    // The frame step keeps its recorded state between calls, outside this test. Without the reset
    // the first frame could be compared with an older one and make a sound.
    resetframesound();
    gSoundCue = SOUND_NONE;
    gui.widget = 5;
    playframesound();  // the first frame only records
    EXPECT_TRUE(sound.sounds.empty());
    gui.widget = 6;
    playframesound();
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(sound.sounds.size(), 1u);
    EXPECT_EQ(sound.sounds[0], std::make_pair(SOUND_HOVER, false));
    gPendingMusicTrack = 0;
    gMenuMusicTrack = 0;
    updatemusic(false);  // a menu screen without music starts track 1
    EXPECT_EQ(sound.tracks, std::vector<int32_t>{1});
    // The hooks are locals of this test, so the global pointers to them have to go before they are
    // destroyed.
    setinterfacehooks(nullptr);
    setsoundhooks(nullptr);
    resetframesound();
}

}  // namespace
