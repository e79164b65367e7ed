/*
 * Writes, lists and loads the numbered save files and runs the timed autosave. A save is built in
 * memory as a name token followed by whatever sBody writes, and loadsave reads the two back in the
 * same order. scansaveslots reads only the name and file time of each slot and sorts the records
 * newest first; autosave relies on that order to choose the slot it overwrites.
 */
#include "ui/saveslots.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <locale>
#include <sstream>

#include "campaign/mission.h"
#include "foundation/textreader.h"
#include "foundation/userfolder.h"
#include "world/clock.h"
#include "world/game.h"

float gAutosaveTimer = 0.0f;

namespace {

class GameBody : public SaveBody {
  public:
    bool write(std::ostream& out) override { return gGame && gGame->save(out); }
    bool read(TextReader& in) override { return gGame && gGame->load(in); }
};

GameBody sGameBody;
// Never null, because setsavebody puts the game's body in place of null; writesave and loadsave
// use it unchecked.
SaveBody* sBody = &sGameBody;

constexpr const char* AUTOSAVE_MARK = "<>";

std::string missiontitle() { return gMission ? gMission->getname() : std::string(); }

}  // namespace

void setsavebody(SaveBody* body) { sBody = body ? body : &sGameBody; }

std::string savefilename(int32_t slot) { return userpath("Save\\Game" + std::to_string(slot) + ".sav"); }

std::string gamedatetext() {
    int d = 19, m = 3, y = 2062;
    if (gGame) {
        d = gGame->day;
        m = gGame->month;
        y = gGame->year;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%d", d, m, y);
    return buf;
}

// "Alpha 12 " becomes "Alpha_12". A blank left inside would end the token early on reading, and
// the rest of the name would be taken for the body.
std::string savenametoken(const std::string& name) {
    std::string t = name;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::replace(t.begin(), t.end(), ' ', '_');
    return t;
}

bool writesave(int32_t slot, const std::string& name) {
    std::ostringstream out;
    // The classic locale keeps digit grouping and decimal commas out of the numbers, whatever the
    // global locale is.
    out.imbue(std::locale::classic());
    out << savenametoken(name) << ' ';
    // A body that fails returns before any file is touched.
    if (!sBody->write(out) || !out) return false;
    return replacefile(savefilename(slot), out.str());
}

// "Alpha 12/03/2062" splits into "Alpha " and "12/03/2062"; without a digit everything goes to
// before and rest is empty.
void splitsavename(const std::string& name, std::string& before, std::string& rest) {
    size_t i = 0;
    while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    before = name.substr(0, i);
    rest = name.substr(i);
}

std::string plainsavename(const std::string& name) {
    const bool autosaved = name.compare(0, 2, AUTOSAVE_MARK) == 0;
    std::string t = autosaved ? name.substr(2) : name;
    std::replace(t.begin(), t.end(), '<', '{');
    return autosaved ? AUTOSAVE_MARK + t : t;
}

void scansaveslots(SaveSlot records[SAVESLOT_COUNT]) {
    for (int32_t n = 0; n < SAVESLOT_COUNT; ++n) {
        SaveSlot& r = records[n];
        r = SaveSlot{};
        r.slot = n;
        const std::string path = savefilename(n);
        std::string name;
        {
            TextReader in(path, TEXTREADER_DISK);
            if (in.fail()) continue;
            in >> name;
            if (in.fail()) continue;
        }
        r.exists = 1;
        std::replace(name.begin(), name.end(), '_', ' ');
        std::string before, rest;
        splitsavename(plainsavename(name), before, rest);
        // plainsavename has turned every other '<' into '{', so one in front can only be the
        // autosave marker.
        const bool autosaved = !before.empty() && before[0] == '<';
        if (autosaved) before = "<#8AF>" + before + "<#>";
        r.label = before;
        uint64_t t = 0;
        if (getfiletime(path, t)) {
            r.filetime = t;
            const char* c1 = autosaved ? "<#8AF>" : "<#>";
            const char* c2 = autosaved ? "<#458>" : "<#888>";
            r.detail = c1 + rest + "<#>  " + c2 + filetimetext(t) + "<#>";
        }
    }
    // Equal times (slots without a file) keep ascending slot order.
    std::stable_sort(records, records + SAVESLOT_COUNT, comparesaveslots);
}

// Strictly greater, as the sort needs: equal times must compare false both ways.
bool comparesaveslots(const SaveSlot& a, const SaveSlot& b) { return a.filetime > b.filetime; }

LoadResult loadsave(int32_t slot) {
    TextReader in(savefilename(slot), TEXTREADER_DISK);
    if (in.fail()) return LoadResult::Missing;
    std::string name;
    in >> name;
    if (in.fail()) return LoadResult::Missing;
    return sBody->read(in) ? LoadResult::Loaded : LoadResult::Refused;
}

int32_t autosave() {
    SaveSlot records[SAVESLOT_COUNT];
    scansaveslots(records);
    int32_t slot = -1;
    // The last match wins. With files only in slots 0 and 1, the empty slots 2 and 3 sort to the
    // end and 3 is taken; with all four filled it is the oldest.
    for (const SaveSlot& r : records)
        if (r.slot < AUTOSAVE_SLOTS) slot = r.slot;
    const std::string name = AUTOSAVE_MARK + missiontitle() + " " + gamedatetext();
    return writesave(slot, name) ? slot : -1;
}

void updateautosave(float ft) {
    // Paused time does not count towards the interval.
    if (gamespeed() == 0) return;
    gAutosaveTimer += ft;
    if (gAutosaveTimer > AUTOSAVE_INTERVAL) {
        autosave();
        // Reset even when the write failed, so the next try comes a full interval later and not on
        // every frame.
        gAutosaveTimer = 0.0f;
    }
}
