#pragma once
// Save slots: fourteen numbered files "Save/Game<n>.sav" in the user folder. Slots 0..3 are
// written by the autosave (every five minutes of running play and when a mission is left),
// slots 4..13 from the save list; the load list offers all fourteen, newest first. Each file
// is the save name as one token, one blank, then the world's body.

#include <cstdint>
#include <iosfwd>
#include <string>

class TextReader;

constexpr int32_t SAVESLOT_COUNT = 14;
constexpr int32_t AUTOSAVE_SLOTS = 4;  // slots 0..3
constexpr float AUTOSAVE_INTERVAL = 300.0f;

struct SaveSlot {
    std::string label;   // the save name before its first digit, coloured for autosaves
    std::string detail;  // the rest of the name and the file time, with colours
    uint64_t filetime = 0;
    int32_t slot = -1;
    uint8_t exists = 0;
};

// What writes and reads a save's body: the running game's save and load.
class SaveBody {
  public:
    virtual bool write(std::ostream& out) = 0;
    virtual bool read(TextReader& in) = 0;
    virtual ~SaveBody() = default;
};
// The body in use; null puts the game's own back.
void setsavebody(SaveBody* body);

extern float gAutosaveTimer;

std::string savefilename(int32_t slot);
std::string gamedatetext();
// The token a save name is stored as: trailing blanks removed, blanks as '_'.
std::string savenametoken(const std::string& name);
// Writes the slot's file through a temporary file renamed over the old one; false (the old
// file kept) when anything failed.
bool writesave(int32_t slot, const std::string& name);
void scansaveslots(SaveSlot records[SAVESLOT_COUNT]);
bool comparesaveslots(const SaveSlot& a, const SaveSlot& b);
void splitsavename(const std::string& name, std::string& before, std::string& rest);
// A save name as plain text for the markup: '<' shows as '{' so that a name cannot open a
// colour, icon or help tag. The autosave marker "<>" in front is kept.
std::string plainsavename(const std::string& name);

enum class LoadResult { Missing, Refused, Loaded };
LoadResult loadsave(int32_t slot);
// The slot written, -1 when the write failed.
int32_t autosave();
void updateautosave(float frametime);
