#pragma once
// The player profile: per campaign mission, whether it was won on normal and on hard and
// which of its objectives were achieved (on any difficulty and on hard). It is read once at
// start-up and written to "Save\Profile.prf" in the user folder after every change.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>

class TextReader;

constexpr uint32_t PROFILE_WONNORMAL = 1u;
constexpr uint32_t PROFILE_WONHARD = 2u;
constexpr int32_t kProfileVersion = 1;

struct MissionRecord {
    // Flags, then each set as its count and its ids; false when the text runs out or a count
    // is negative.
    bool read(TextReader& in);
    void write(std::ostream& out) const;

    uint32_t flags = 0;
    std::set<int32_t> achieved;
    std::set<int32_t> achievedhard;
};

// The profile file's path in the user folder.
std::string profilepath();

class Profile {
  public:
    // Reads the profile file.
    Profile();
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    static Profile* get();

    // The mission's record; without one, a new empty record when create is set, else null.
    MissionRecord* record(int mission, bool create);
    uint32_t flags(int mission) const;
    // Objectives achieved, plus two more for each achieved on hard.
    int score(int mission) const;
    // The current mission (gMissionIndex) won on the current difficulty; saved at once.
    void markwon();
    // The id achieved in the current mission (also on hard when playing hard); saved at once.
    void addobjective(int id);
    // 1 achieved on hard, 0 achieved, -1 never, in the current mission.
    int objectivestate(int id);
    void clear();

    // A missing file leaves the profile empty. A file that cannot be read is renamed aside
    // (its name with ".bad" added), reported on standard error, and the profile starts empty.
    void load();
    // Writes a temporary file beside the profile and renames it over the old one; false when
    // that fails (the old file is then untouched).
    bool save() const;

    std::map<int32_t, MissionRecord> records;
};

extern Profile* gProfile;
