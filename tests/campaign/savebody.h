// A saved body in memory: written with the game's writer, read back as a data file is read.
#pragma once

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>

#include "foundation/textreader.h"
#include "world/game.h"

// What `f` writes into a stream of the "C" locale.
template <class F>
std::string written(F f) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    f(out);
    return out.str();
}

inline std::string savedbody(Game& game) {
    return written([&](std::ostream& o) { EXPECT_TRUE(game.save(o)); });
}

inline bool loadbody(Game& game, const std::string& text) {
    TextReader in("", TEXTREADER_DISK);
    in.usetext(text);
    return game.load(in);
}
