// Writes a pack file that the data-file layer reads: a header, the directory, then the entries'
// data back to back, so the last entry ends the file.
#pragma once

#include <string>
#include <vector>

struct PackSourceFile {
    std::string name;  // name in the pack: upper case, '/' between folders
    std::string path;  // file on the disk
};

// Every regular file under the roots, named by its path below its root, upper-cased, with '/'
// separators, sorted by name. A name found twice (in two roots, or twice in one root when only
// the case differs) or longer than a pack name may be is an error: false with `error` set.
bool collectpackfiles(const std::vector<std::string>& roots, std::vector<PackSourceFile>& files,
                      std::string& error);

// Writes the files into a pack at `path` (through a temporary file renamed over it). False with
// `error` set when a file cannot be read, the pack would not fit 32-bit offsets, or the pack
// cannot be written.
bool writepack(const std::string& path, const std::vector<PackSourceFile>& files, std::string& error);
