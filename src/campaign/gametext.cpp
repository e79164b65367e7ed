/*
 * Builds the game's text tables from the constant data and looks up the difficulty labels.
 * filltexttables hands the arrays to the caller but also remembers the labels array in
 * gLabelTable, from which difficultytext reads. freetexttables clears that pointer when it deletes
 * the same array, so the labels can be asked for before, during and after a Game's life.
 */
#include "campaign/gametext.h"

#include "campaign/gametext_data.h"

namespace {
// The labels table of the live Game, for difficultytext.
std::string* gLabelTable = nullptr;
}  // namespace

std::string icontag(int n) { return "<@" + std::to_string(n) + ">"; }

// The pointers are overwritten without freeing what they held, so tables already in use must go
// through freetexttables first. The new strings start empty, which is why ids without a row need
// no handling. The ids in the data are used as indices unchecked and must stay below
// kGameTextCount.
void filltexttables(std::string*& bodies, std::string*& titles, std::string*& hints, std::string*& labels) {
    using namespace gametextdata;
    bodies = new std::string[kGameTextCount];
    titles = new std::string[kGameTextCount];
    hints = new std::string[kHintCount];
    labels = new std::string[kLabelCount];
    // The ranges include their last id: a row of 20 to 23 fills four titles. Where two rows
    // overlap, the later one wins.
    for (int i = 0; i < kTitleRangeCount; ++i)
        for (int id = kTitles[i].first; id <= kTitles[i].last; ++id) titles[id] = kTitles[i].title;
    for (int i = 0; i < kBodyCount; ++i) bodies[kBodies[i].id] = kBodies[i].body;
    for (int i = 0; i < kHintCount; ++i) hints[i] = kHints[i];
    labels[0] = "Difficulty:";
    labels[1] = "Normal " + icontag(13);
    labels[2] = "Hard " + icontag(15);
    // The tables filled last are the ones difficultytext uses.
    gLabelTable = labels;
}

void freetexttables(std::string*& bodies, std::string*& titles, std::string*& hints, std::string*& labels) {
    // Forgets the labels only if they are the ones being freed; if another set was filled since,
    // that set stays in use. The comparison has to come before the pointers are set to null.
    if (labels == gLabelTable) gLabelTable = nullptr;
    delete[] bodies;
    delete[] titles;
    delete[] hints;
    delete[] labels;
    // With the pointers null, a second call is harmless, because delete[] on null does nothing.
    bodies = titles = hints = labels = nullptr;
}

const std::string& difficultytext(int i) {
    // The function returns a reference, so the fallback has to outlive the call; a plain local
    // string would leave the reference dangling. References into the label table last only until
    // freetexttables.
    static const std::string empty;
    return gLabelTable ? gLabelTable[i] : empty;
}
