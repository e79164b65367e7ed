/*
 * Drives the message log through append, update, save and load, and checks the text, date, sound
 * cue, place, colour and removal of its messages. Appending sets the cue and may mark older news
 * as expired, while an update builds texts, runs timers and takes expired messages out. The tests
 * share the fixture's game, whose date and clock step are set before each one. An appended message
 * belongs to the log and can be gone after an update, a clear or a load, so values needed later
 * are copied out first.
 */
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "campaign/gametext.h"
#include "foundation/packfile.h"
#include "foundation/testfiles.h"
#include "foundation/textreader.h"
#include "ui/messagebar.h"
#include "world/message.h"
#include "world/messageglue.h"
#include "world/messagelog.h"
#include "render/mouse.h"
#include "world/clock.h"
#include "campaign/colony_fixture.h"
#include "world/sounddirector.h"

namespace {

class Messages : public WorldFixture {
  public:
    void SetUp() override {
        WorldFixture::SetUp();
        game->year = 2063;
        game->month = 4;
        game->day = 7;
        // Sets the time step to 0.1 seconds. The log's update is given no step of its own, so the
        // frame counts in the timer tests rest on this value.
        updateclock(0.1f);
    }
    MessageLog& log() { return game->messagelog; }
    // Returns a heap message. A test deletes it itself only if it was never handed to the log.
    Message* make(int textid, Planet* p = nullptr, bool transient = false) {
        Message* m = transient ? new TransientMessage() : new Message();
        m->textid = textid;
        m->planet = p;
        return m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) log().update(*game);
    }
};

TEST_F(Messages, BuildTextFillsPlaceholdersAndStampsTheDate) {
    Message* m = make(3, &planet());
    log().append(m);
    log().update(*game);
    EXPECT_TRUE(m->built);
    // The date is one day number in a year of twelve 30-day months, with month and day counted
    // from zero: 7 April 2063 gives 742680 + 90 + 6 = 742776.
    EXPECT_EQ(m->date, 2063 * 360 + 3 * 30 + 6);
    EXPECT_EQ(m->title, "<#F00>Colonies on Ceres overrun<#>");
    EXPECT_EQ(m->body.find("Your colonies at Ceres have been overrun"), 0u);
    // Built once: later changes do not reach it.
    planet().name = "Vesta";
    log().update(*game);
    EXPECT_EQ(m->title, "<#F00>Colonies on Ceres overrun<#>");
}

TEST_F(Messages, ResearchPlaceholderAndHintComeFromTheTopicCurrentAtBuilding) {
    Research::get()->currenttopic = 3;
    Message* m = make(54);
    m->date = 1234;  // a dated message keeps its date
    m->buildtext(*game);
    EXPECT_EQ(m->date, 1234);
    EXPECT_EQ(m->title, "Researched 'Advanced colonial quarters'");
    // The topic's hint follows the text after a blank line, and the topic is looked up when the
    // text is built, not when the message is made.
    EXPECT_EQ(m->body,
              "Research of 'Advanced colonial quarters' has been completed.\n\n" + game->texthints[3]);
    delete m;
    // Without a topic "%r" stays, and a text without a planet keeps "%p".
    Research::get()->currenttopic = -1;
    Message* n = make(54);
    n->buildtext(*game);
    EXPECT_EQ(n->title, "Researched '%r'");
    delete n;
    Message* p = make(9);
    p->buildtext(*game);
    EXPECT_EQ(p->title, "New Colony on %p");
    delete p;
}

TEST_F(Messages, PlaceholderInsideTheReplacementDoesNotLoop) {
    // The name holds the placeholder itself, so a replacement that searched its own output again
    // would never finish. One pass gives "New Colony on New %p".
    planet().name = "New %p";
    Message* m = make(9, &planet());
    m->buildtext(*game);
    EXPECT_EQ(m->title, "New Colony on New %p");
    delete m;
}

TEST_F(Messages, DiagnosticTexts) {
    struct Case {
        int textid;
        bool tables;
        const char *body, *title;
    } cases[] = {
        {-1, true, "TEXT HAS NOT BEEN DEFINED IN GAMETEXT.H", "TITLE HAS NOT BEEN DEFINED IN GAMETEXT.H"},
        {359, true, "TEXT HAS NOT BEEN ADDED TO GAMETEXT.CPP", "TITLE HAS NOT BEEN ADDED TO GAMETEXT.CPP"},
        {-7, true, "TEXT HAS NOT BEEN ADDED TO GAMETEXT.CPP", "TITLE HAS NOT BEEN ADDED TO GAMETEXT.CPP"},
        {5, false, "GAME TEXT HAS NOT BEEN INITILISED", "GAME TEXT HAS NOT BEEN INITILISED"},
        {358, true, nullptr, "NEWS FLASH"},  // the last valid id: its own body
    };
    for (const auto& k : cases) {
        std::string* bodies = game->textbodies;
        // Taking away the table of bodies alone is enough to turn both the body and the title into
        // the diagnostic.
        if (!k.tables) game->textbodies = nullptr;
        Message* m = make(k.textid);
        m->buildtext(*game);
        // The table goes back before the checks, because the last case reads its expected body
        // from it and the fixture still needs it.
        game->textbodies = bodies;
        EXPECT_EQ(m->body, k.body ? std::string(k.body) : game->textbodies[k.textid]) << k.textid;
        EXPECT_EQ(m->title, k.title) << k.textid;
        delete m;
    }
}

TEST_F(Messages, NewsAboutAPlanetSupersedesOlderNews) {
    struct Case {
        int newid;
        bool advisorgone, warninggone;
    } cases[] = {{5, true, true}, {2, true, true}, {1, false, true}, {9, false, false}};
    for (const auto& k : cases) {
        log().clear();
        Message* advisor = make(60, &planet());
        Message* warning = make(1, &planet());
        Message* elsewhere = make(1, &otherplanet());
        log().append(advisor);
        log().append(warning);
        log().append(elsewhere);
        log().append(make(k.newid, &planet()));
        // Append only marks the older news. The objects stay in the log until an update, so these
        // pointers can still be read here.
        EXPECT_EQ(advisor->expired, k.advisorgone) << k.newid;
        EXPECT_EQ(warning->expired, k.warninggone) << k.newid;
        EXPECT_FALSE(elsewhere->expired) << k.newid;
    }
    // A transient notice is faded out rather than removed at once.
    log().clear();
    Message* t = make(2, &planet(), true);
    log().append(t);
    log().append(make(7, &planet()));
    EXPECT_FALSE(t->expired);
    // The timer has jumped into the fade, where the notice is drawn at half alpha, and later
    // updates run it out.
    EXPECT_FLOAT_EQ(t->timer, -52.5f);
}

TEST_F(Messages, SoundCueByNews) {
    struct Case {
        int textid, link, cue;
    } cases[] = {{5, -1, 16}, {6, -1, 15}, {16, -1, 15}, {60, 1, 15}, {60, 0, 16}, {9, -1, 16}};
    for (const auto& k : cases) {
        // Cleared for each case, so that a cue left by the case before cannot pass for this one.
        // Text 60 shows that the link can decide too: link 1 gives 15, link 0 gives 16.
        gSoundCue = -1;
        Message* m = make(k.textid);
        m->link = k.link;
        log().append(m);
        EXPECT_EQ(gSoundCue, k.cue) << k.textid << " " << k.link;
    }
}

TEST_F(Messages, OnlyTheFirstTwelveAreUpdated) {
    for (int i = 0; i < 13; ++i) log().append(make(60));
    EXPECT_EQ(log().capacity, 24);
    log().update(*game);
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(log().get(i)->built) << i;
    Message* thirteenth = log().get(12);
    EXPECT_FALSE(thirteenth->built);
    // A message beyond the first twelve does not age either: its timer still has the starting 5
    // seconds.
    EXPECT_FLOAT_EQ(thirteenth->timer, 5.0f);
    log().get(0)->expired = true;
    log().update(*game);
    EXPECT_EQ(log().count, 12);
    EXPECT_EQ(log().get(11), thirteenth);
    EXPECT_FALSE(thirteenth->built);  // the slot it moved into was past this frame's twelve
    log().update(*game);
    EXPECT_TRUE(thirteenth->built);
}

// An untouched notice lasts between 62 and 63 seconds. One dismissed after 10 seconds goes 7 to 8
// seconds later instead of running its full time. Once the count is 0 the pointer must not be
// used.
TEST_F(Messages, TransientLifetimeAndDismissal) {
    Message* t = make(2, &planet(), true);
    log().append(t);
    frames(620);  // 62.0 seconds at 0.1 a frame
    ASSERT_EQ(log().count, 1);
    frames(10);
    EXPECT_EQ(log().count, 0);

    Message* u = make(2, &planet(), true);
    log().append(u);
    frames(100);
    u->dismiss();
    frames(70);
    ASSERT_EQ(log().count, 1);
    frames(10);
    EXPECT_EQ(log().count, 0);
}

TEST_F(Messages, SlideInThenRestInTheSlot) {
    Message* m = make(60);
    float x, y;
    m->position(0, x, y);
    // The bar is one icon wide, 0.075, against the right edge of the screen. A new message starts
    // a full icon width further right, just out of view.
    const float x0 = messageglue::aspect() - 0.075f;
    EXPECT_FLOAT_EQ(x, x0 + 0.075f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    m->slide = 0.0f;
    m->position(0, x, y);
    // At rest the height is 0.5 - (12 - slot) * 0.075: slot 0 gives 0.5 - 0.9 = -0.4 and slot 11
    // gives 0.5 - 0.075 = 0.425, so slot 0 is the lowest.
    EXPECT_FLOAT_EQ(y, -0.4f);
    m->position(11, x, y);
    EXPECT_FLOAT_EQ(y, 0.425f);
    // Strictly inside the icon.
    Mouse mouse;
    // The global points at a local here, so it has to be set back to null before the test ends.
    gMouse = &mouse;
    mouse.x = x0 + 0.03;
    mouse.y = 0.4;
    EXPECT_TRUE(m->hittest(11));
    // The left edge itself does not count as a hit, though 0.03 further in does.
    mouse.x = x0;
    EXPECT_FALSE(m->hittest(11));
    gMouse = nullptr;
    EXPECT_FALSE(m->hittest(11)) << "no mouse, no hit";
    delete m;
}

TEST_F(Messages, IconColourBlinksFadesAndDimsWhenRead) {
    struct Case {
        // The two blinking cases share the half second above 4.5: 4.7 is 0.2 into it and grey, 4.9
        // is 0.4 into it and white.
        float timer;
        bool read;
        int link;
        uint32_t colour;  // the layer's colour once the icon and its title are drawn
    } cases[] = {
        {4.7f, false, -1, 0xFF888888u},  // blinking: grey in the first quarter of each half second
        {4.9f, false, -1, 0xFFFFFFFFu},
        {0.0f, true, -1, 0x7FFFFFFFu},       // a read message's title at half alpha
        {-52.5f, false, -1, 0x80FFFFFFu},    // a dismissed transient starts its fade at alpha 0.5
        {0.0f, false, 0x1003, 0xFFFFFF00u},  // the yellow marker of an open objective
    };
    for (const auto& k : cases) {
        Message m;
        m.slide = 0.0f;
        m.timer = k.timer;
        m.read = k.read;
        m.link = k.link;
        m.draw(3);
        EXPECT_EQ(messageglue::currentcolour(), k.colour) << k.timer << " " << k.read;
    }
}

// Only link -1 lets a message be deleted, read or not. Having read a message with another link,
// even -2, does not make it deletable.
TEST_F(Messages, DeletionRule) {
    struct Case {
        int link;
        bool read, deletable;
    } cases[] = {{-1, false, true}, {-1, true, true},  {0, false, false},
                 {0, true, false},  {-2, true, false}, {0x1003, true, false}};
    for (const auto& k : cases) {
        Message m;
        m.link = k.link;
        m.read = k.read;
        EXPECT_EQ(messagedeletable(m), k.deletable) << k.link << " " << k.read;
    }
    Message* m = make(60);
    log().append(m);
    // The mission is told during this call, and the update that follows takes the message out of
    // the log, after which m must not be used.
    deletemessage(*m);
    EXPECT_EQ(mission.deleted, 1);
    log().update(*game);
    EXPECT_EQ(log().count, 0);
}

TEST_F(Messages, PostingSlowsTheGameAndCanOpenAtOnce) {
    setgamespeed(3);
    Message* m = make(60);
    // The 2 opens the message at once, which is why its text is built with no update run. It is
    // not kept in slowdown, where only the 1 arrives.
    m->post(2 | 1);
    EXPECT_EQ(gGameSpeed, 1);  // the open window pauses the game on top of that
    EXPECT_EQ(log().slowdown, 1);
    EXPECT_EQ(mission.posted, 1);
    EXPECT_EQ(game->shownmessage, m);
    EXPECT_TRUE(m->built);
    // Deleting the shown message leaves the window nothing to point at.
    log().clear();
    EXPECT_EQ(game->shownmessage, nullptr);
    log().add(make(60), 4);
    // The 1 from the first post outlives the clear, and the new 4 joins it to make 5.
    EXPECT_EQ(log().slowdown, 5);
    EXPECT_EQ(mission.posted, 2);
}

TEST_F(Messages, SaveAndLoadTheLog) {
    Message* a = make(5, &planet());
    a->icon = 6;
    a->advisor = 0;
    a->sector = 40;
    a->link = 0x1003;
    a->read = true;
    Message* b = make(60);
    b->system = &game->systems[0];
    log().append(a);
    log().append(b);
    log().update(*game);
    // The 64 appears nowhere in the saved text below, so finding it again after the load shows
    // that loading leaves these flags alone.
    log().missionflags = 64;
    std::ostringstream out;
    log().save(out);
    // Copied now because the load replaces the log's messages, and a is gone afterwards.
    const int date = a->date;
    // Version and count come first, then ten numbers a message: icon, advisor, text id, sector,
    // date, link, read, sector again, planet index and system index. The link 0x1003 is written as
    // 4099, and -1 stands for no planet.
    EXPECT_EQ(out.str(), "2 2 6 0 5 40 " + std::to_string(date) + " 4099 1 40 1 0 " + "0 -1 60 -1 " +
                             std::to_string(date) + " -1 0 -1 -1 0 ");

    Research::get()->currenttopic = 5;
    auto in = readerof(out.str());
    ASSERT_TRUE(log().load(*in, *game));
    EXPECT_EQ(log().missionflags, 64u);
    ASSERT_EQ(log().count, 2);
    Message* a2 = log().get(0);
    EXPECT_EQ(a2->planet, &planet());
    EXPECT_EQ(a2->sector, 40);
    EXPECT_TRUE(a2->read);
    EXPECT_EQ(a2->link, 0x1003);
    EXPECT_EQ(a2->date, date);
    // Title and body are not in the save, so a loaded message has yet to have them built.
    EXPECT_FALSE(a2->built);
    EXPECT_EQ(dynamic_cast<TransientMessage*>(a2), nullptr);
    EXPECT_EQ(log().get(1)->system, &game->systems[0]);
    EXPECT_EQ(log().get(1)->planet, nullptr);

    // A version-1 section has no second sector: every message gets -1.
    auto old = readerof("1 1 6 0 5 40 100 -1 0 1 0 ");
    ASSERT_TRUE(log().load(*old, *game));
    // The 40 in the record's first sector place is passed over: a loaded message takes its sector
    // from the second place only.
    EXPECT_EQ(log().get(0)->sector, -1);
    EXPECT_FALSE(log().get(0)->read);
    EXPECT_EQ(log().get(0)->planet, &planet());
}

// A reader over `text` in either mode: from a disk file as saves are read, or from a pack
// entry, where reads past the end give zeros and no failure.
std::unique_ptr<TextReader> readerin(int mode, const std::string& text) {
    if (mode == TEXTREADER_DISK) return readerof(text);
    const std::filesystem::path dir = scratchdir();
    writefile(dir / "src/LOG.TXT", text);
    writesourcepack(dir);
    // Opened before the reader is made, since the reader is handed just an entry name and no pack.
    PackDirectory pack((dir / "t.pak").string());
    return std::make_unique<TextReader>("log.txt", TEXTREADER_PACK);
}

TEST_F(Messages, LoadRefusesBadRecords) {
    const char* sections[] = {
        "2 1 6 0 5 40 100 -1 0 40 7 0 ",   // planet 7 of a three-body system
        "2 1 6 0 5 40 100 -1 0 40 1 3 ",   // star system 3 of one
        "2 1 6 0 5 40 100 -1 0 40 -1 5 ",  // system only, out of range
        "2 2 6 0 5 40 100 -1 0 40 1 0 ",   // second record missing
        "2 1 6 0 5 40 100 -1 0 40 1 ",     // record cut short
        "2 2000000000 ",                   // a count no game reaches
        "2 65537 ",                        // just past the bound
        "2 ",                              // no count
        "3 0 ",                            // unknown version
        "2 -4 ",                           // negative count
    };
    // Both modes matter because a pack gives zeros past its end: the record cut short would seem
    // to have system 0, which exists, and the missing count would look like an empty log. Both
    // must still be refused.
    for (int mode : {TEXTREADER_DISK, TEXTREADER_PACK}) {
        for (const char* s : sections) {
            // Gives the log something to lose, so that the count of 0 shows a refused load also
            // drops the messages held before.
            log().append(make(60));
            auto in = readerin(mode, s);
            EXPECT_FALSE(log().load(*in, *game)) << mode << ": " << s;
            EXPECT_EQ(log().count, 0) << mode << ": " << s;
        }
        // A whole record still loads in either mode.
        auto in = readerin(mode, "2 1 6 0 5 40 100 -1 0 40 1 0");
        // This text has no space after its last number, so reaching the end while reading that
        // number must not count as a record cut short.
        EXPECT_TRUE(log().load(*in, *game)) << mode;
        EXPECT_EQ(log().count, 1) << mode;
    }
}

}  // namespace
