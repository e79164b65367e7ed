/*
 * Keeps the player's results per mission in memory and mirrors them to one text file. The
 * constructor registers the profile and loads it; markwon and addobjective change the record of
 * the current mission and save the whole profile again. Both take the mission and difficulty from
 * the campaign globals, so these must be set before the call. Loading fills a separate map first,
 * so a damaged file never leaves half its records behind.
 */
#include "campaign/profile.h"

#include <sys/stat.h>

#include <cstdio>
#include <locale>
#include <sstream>

#include "campaign/campaign.h"
#include "foundation/textreader.h"
#include "foundation/userfolder.h"

Profile* gProfile = nullptr;

namespace {

bool readset(TextReader& in, std::set<int32_t>& into) {
    // Starts negative so that a count left unset is refused.
    int32_t count = -1;
    in >> count;
    if (in.ranout() || count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        in >> id;
        if (in.ranout()) return false;
        into.insert(id);
    }
    return true;
}

void writeset(std::ostream& out, const std::set<int32_t>& ids) {
    out << ids.size() << ' ';
    for (int32_t id : ids) out << id << ' ';
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Moves an unreadable profile out of the way under the first free ".bad" name.
void keepaside(const std::string& path) {
    std::string aside = path + ".bad";
    // With ".bad" and ".bad1" taken, the name becomes ".bad2". Moving the file matters because the
    // next save would replace it with the new, nearly empty profile.
    for (int n = 1; exists(aside) && n < 1000; ++n) aside = path + ".bad" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        std::fprintf(stderr, "The profile %s could not be read; it is kept as %s and a new one is started.\n",
                     path.c_str(), aside.c_str());
    else
        std::fprintf(stderr,
                     "The profile %s could not be read and could not be moved aside; a new one is started.\n",
                     path.c_str());
}

}  // namespace

bool MissionRecord::read(TextReader& in) {
    int32_t word = 0;
    in >> word;
    if (in.ranout()) return false;
    flags = uint32_t(word);
    return readset(in, achieved) && readset(in, achievedhard);
}

void MissionRecord::write(std::ostream& out) const {
    out << flags << ' ';
    writeset(out, achieved);
    writeset(out, achievedhard);
}

std::string profilepath() { return userpath("Save\\Profile.prf"); }

Profile::Profile() {
    gProfile = this;
    load();
}

Profile::~Profile() {
    if (gProfile == this) gProfile = nullptr;
    clear();
}

Profile* Profile::get() { return gProfile; }

// The pointer stays valid while other records are added, as map entries do not move, but not past
// clear or load.
MissionRecord* Profile::record(int mission, bool create) {
    auto it = records.find(mission);
    if (it != records.end()) return &it->second;
    return create ? &records[mission] : nullptr;
}

uint32_t Profile::flags(int mission) const {
    auto it = records.find(mission);
    return it == records.end() ? 0u : it->second.flags;
}

int Profile::score(int mission) const {
    auto it = records.find(mission);
    if (it == records.end()) return 0;
    // A hard objective is in both sets and so is worth three: five achieved, two of them on hard,
    // give 5 + 2 * 2 = 9.
    return int(it->second.achieved.size() + 2 * it->second.achievedhard.size());
}

void Profile::markwon() {
    record(gMissionIndex, true)->flags |= gDifficulty != 0 ? PROFILE_WONHARD : PROFILE_WONNORMAL;
    save();
}

void Profile::addobjective(int id) {
    MissionRecord* r = record(gMissionIndex, true);
    if (gDifficulty == 1) r->achievedhard.insert(id);
    r->achieved.insert(id);
    save();
}

int Profile::objectivestate(int id) {
    const MissionRecord* r = record(gMissionIndex, true);
    // The hard set is asked first, since its ids are in the other set too and would otherwise
    // report 0.
    if (r->achievedhard.count(id)) return 1;
    return r->achieved.count(id) ? 0 : -1;
}

void Profile::clear() { records.clear(); }

void Profile::load() {
    clear();
    const std::string path = profilepath();
    if (!exists(path)) return;

    std::map<int32_t, MissionRecord> read;
    bool ok = false;
    {
        // The reader lives in this block alone, so it is gone before keepaside renames the file.
        TextReader in(path, TEXTREADER_DISK);
        int32_t version = 0, count = -1;
        in >> version >> count;
        ok = !in.ranout() && count >= 0;
        for (int32_t i = 0; ok && i < count; ++i) {
            int32_t mission = 0;
            MissionRecord r;
            in >> mission;
            ok = !in.ranout() && r.read(in);
            // A mission listed twice keeps its first record.
            if (ok) read.emplace(mission, std::move(r));
        }
    }
    if (!ok) {
        keepaside(path);
        return;
    }
    records = std::move(read);
}

bool Profile::save() const {
    std::ostringstream out;
    // A global locale with digit grouping could write 4096 as "4,096"; the classic one keeps the
    // numbers plain for load.
    out.imbue(std::locale::classic());
    out << kProfileVersion << ' ' << records.size() << ' ';
    for (const auto& [mission, r] : records) {
        out << mission << ' ';
        r.write(out);
    }
    return replacefile(profilepath(), out.str());
}
