// The per-user folder: everything the game writes (settings, saves, profile, texture cache)
// lives in <data home>/Brockwane/Drovanel/. Relative names may use '\' or '/' between their
// parts ("Save\Game3.sav", "Planet/Cache/C1_2.stx"); both become '/' in the paths returned.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Deepest path, in parts, that createfolders takes.
constexpr int USERPATH_MAXPARTS = 32;

// The absolute path of the name inside the user folder, creating the folders on the way. When
// there is no data home, the name itself (relative to the current folder).
std::string userpath(const std::string& relativename);

// Creates every missing folder of the path except its last part (the file name). A path of
// more than USERPATH_MAXPARTS parts is refused: nothing is created and the result is false.
// Failures to create a folder are not reported otherwise.
bool createfolders(const std::string& path);

// fopen of the name in the user folder; when that fails, of the name relative to the current
// folder. Never goes through the pack.
FILE* openuserfile(const std::string& relativename, const char* mode);

// Writes `contents` to a temporary file beside `path` and renames it over `path`, so a failed
// write never destroys the old file. False when any step fails; the temporary is then removed.
bool replacefile(const std::string& path, const std::string& contents);

// The last-write time of an existing file, as a 64-bit file time (100-nanosecond units since
// 1601, UTC). False, with the out value untouched, when the file cannot be opened for reading.
bool getfiletime(const std::string& path, uint64_t& filetime);

// The file time in local time as "%02d/%02d/%d  %02d:%02d": day, month, year, hour, minute.
std::string filetimetext(uint64_t filetime);
