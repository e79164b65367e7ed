/*
 * Carries a message from creation or loading through display to expiry. post puts it in the log;
 * update counts its timers down and builds title and body once, on the first call. A message ends
 * by having its expired flag set, directly or, for the transient kind, when its timer runs out.
 * Game data and the window are reached through messageglue.
 */
#include "world/message.h"

#include <cmath>
#include <ostream>

#include "world/messagelog.h"
#include "world/messageglue.h"
#include "world/campaignhooks.h"
#include "foundation/pool.h"
#include "foundation/textreader.h"

float gMessageSlideStart = 2.0f;

namespace {
BlockPool gMessagePool(sizeof(Message), 16);
}

void* allocmessage(std::size_t size) { return gMessagePool.alloc(size); }
void freemessage(void* p, std::size_t size) { gMessagePool.free(p, size); }

Message* planetmessage(int icon, Planet* planet, int textid) {
    Message* m = new Message();
    m->icon = icon;
    m->advisor = 0;
    m->planet = planet;
    m->sector = -1;
    m->textid = textid;
    return m;
}

Message::Message()
    : slide(gMessageSlideStart),
      built(false),
      timer(5.0f),
      expired(false),
      read(false),
      icon(0),
      date(-1),
      link(-1),
      planet(nullptr),
      system(nullptr),
      sector(-1),
      advisor(-1),
      textid(-1) {}

Message::Message(TextReader& in, Game& game, int version) : Message() {
    // The fourth field repeats the sector; it is skipped here and the second copy is read from
    // version 2 on. Version 0 records carry neither that copy nor the read flag.
    int dropped = 0, value7 = 0, p = -2, s = -2;
    in >> icon >> advisor >> textid >> dropped >> date >> link;
    if (version >= 1) {
        in >> value7;
        read = value7 == 1;
    }
    if (version >= 2) in >> sector;
    in >> p >> s;
    if (in.fail()) {
        loadok = false;
        return;
    }
    // Both indices at -1 mean no place. An index that finds nothing clears loadok.
    if (p != -1) {
        planet = messageglue::findplanet(game, p, s);
        loadok = planet != nullptr;
    } else if (s != -1) {
        system = messageglue::findsystem(game, s);
        loadok = system != nullptr;
    }
}

Message::~Message() {
    // A message the window still shows must not leave the Game pointing at freed memory.
    messageglue::forgetshown(this);
}

void Message::dismiss() { expired = true; }

void Message::update(Game& game) {
    float dt = messageglue::frametime();
    if (slide > 0.0f)
        slide -= dt;
    else
        slide = 0.0f;
    if (timer > 0.0f) timer -= dt;
    buildtext(game);
}

TransientMessage::~TransientMessage() = default;

void TransientMessage::update(Game& game) {
    Message::update(game);
    // The base step stops the timer at about zero; here it runs on to -60 before the message
    // expires.
    if (timer <= -60.0f)
        expired = true;
    else
        timer -= messageglue::frametime();
}

// Leaves 7.5 before expiry at -60; min keeps a message already further along from being set back.
void TransientMessage::dismiss() { timer = std::min(timer, -52.5f); }

void Message::buildtext(Game& game) {
    if (built) return;
    built = true;
    if (date == -1) date = messageglue::datecode(game);
    const messageglue::Tables tables = messageglue::tables(game);
    if (textid == -1) {
        body = "TEXT HAS NOT BEEN DEFINED IN GAMETEXT.H";
        title = "TITLE HAS NOT BEEN DEFINED IN GAMETEXT.H";
    } else if (!tables.bodies) {
        body = title = "GAME TEXT HAS NOT BEEN INITILISED";
    } else if (textid >= 0 && textid < kGameTextCount) {
        body = tables.bodies[textid];
        title = tables.titles[textid];
    } else {
        body = "TEXT HAS NOT BEEN ADDED TO GAMETEXT.CPP";
        title = "TITLE HAS NOT BEEN ADDED TO GAMETEXT.CPP";
    }
    if (planet) replace("%p", messageglue::planetname(*planet));
    int topic = messageglue::researchtopic();
    if (topic >= 0 && topic < kHintCount) {
        replace("%r", messageglue::researchname(topic));
        // Added after the replacements, so patterns inside the hint stay as written.
        if (textid == 54 && tables.hints) body += "\n\n" + tables.hints[topic];
    }
}

void Message::replace(const char* pattern, const std::string& with) {
    const std::string pat(pattern);
    // An empty pattern matches everywhere, so the loop below might not end.
    if (pat.empty()) return;
    // Search on after the inserted text, so a replacement holding the pattern ends.
    for (std::string* s : {&body, &title}) {
        for (size_t p = s->find(pat); p != std::string::npos; p = s->find(pat, p + with.size()))
            s->replace(p, pat.size(), with);
    }
}

void Message::post(uint8_t flags) {
    Game& game = messageglue::game();
    MessageLog& log = messageglue::log(game);
    messageglue::setgamespeed(1);
    log.slowdown |= uint8_t(flags & 1);
    log.append(this);
    messageglue::onmessageposted();
    // Bit 1 opens the message at once; update comes first because it builds the text to be shown.
    // Flags of 3 also request the slowdown through bit 0.
    if (flags & 2) {
        update(game);
        messageglue::show(game, this);
    }
}

void Message::save(std::ostream& out) const {
    int p = -1, s = -1;
    // A planet takes precedence over a system; with neither set, both indices stay -1, which the
    // loader takes as no place.
    if (planet)
        messageglue::planetlocation(*planet, p, s);
    else if (system)
        s = messageglue::systemindex(*system);
    out << icon << ' ' << advisor << ' ' << textid << ' ' << sector << ' ' << date << ' ' << link << ' '
        << (read ? 1 : 0) << ' ' << sector << ' ' << p << ' ' << s << ' ';
}

bool messagedeletable(const Message& m) {
    // A link of -1 may go unread, -2 never goes, and another link needs both read set and its
    // objective done.
    if (!(m.read || m.link == -1)) return false;
    if (m.link == -2) return false;
    return m.link == -1 || messageglue::objectivedone(m.link);
}

void deletemessage(Message& m) {
    // Set before the notice goes out, so whatever it triggers already finds the message expired.
    m.expired = true;
    messageglue::onmessagedeleted();
}
