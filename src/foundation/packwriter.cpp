/*
 * Packs loose disk files into one pack file. collectpackfiles walks the root folders and yields a
 * list of pack names with their source paths; writepack takes such a list, works out the complete
 * directory from the file sizes, and then copies the data behind it. writepack sorts and checks
 * its own copy of the list, so the caller's order does not matter. Both report failure by
 * returning false with a message in `error`.
 */
#include "foundation/packwriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "foundation/packfile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeaderText = "Drovanel data pack";
constexpr size_t kMaxNameBytes = 512;  // with the terminating zero

// Least significant byte first, whatever the machine's byte order: 0x01020304 is stored as 04 03
// 02 01.
void putu32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool collectpackfiles(const std::vector<std::string>& roots, std::vector<PackSourceFile>& files,
                      std::string& error) {
    // The list is filled only after every root was walked, so a failure leaves it empty rather
    // than partly filled.
    files.clear();
    std::map<std::string, std::string> found;  // pack name -> source path
    for (const std::string& root : roots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) {
            error = "not a folder: " + root;
            return false;
        }
        fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string name = toupperstring(it->path().lexically_relative(root).generic_string());
            if (name.size() + 1 > kMaxNameBytes) {
                error = "name too long for a pack: " + it->path().string();
                return false;
            }
            auto [at, inserted] = found.emplace(name, it->path().string());
            if (!inserted) {
                error = "two files give the pack name " + name + ": " + at->second + " and " +
                        it->path().string();
                return false;
            }
        }
        if (ec) {
            error = "cannot list " + root + ": " + ec.message();
            return false;
        }
    }
    for (auto& [name, path] : found)  // the map keeps them sorted byte by byte
        files.push_back({name, path});
    return true;
}

bool writepack(const std::string& path, const std::vector<PackSourceFile>& files, std::string& error) {
    // The directory comes first, so its size fixes where the data begins.
    std::vector<PackSourceFile> sorted(files);
    std::sort(sorted.begin(), sorted.end(),
              [](const PackSourceFile& a, const PackSourceFile& b) { return a.name < b.name; });
    // Sorting has put equal names next to each other, so comparing neighbours finds every
    // duplicate.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].name == sorted[i - 1].name) {
            error = "pack name given twice: " + sorted[i].name;
            return false;
        }

    std::string header;
    const std::string text = kHeaderText;
    putu32(header, uint32_t(text.size()));
    header += text;
    // The offset field itself still follows, hence the 4: a 4-byte length, 18 bytes of text and
    // this field put the directory at byte 26.
    const uint64_t diroffset = header.size() + 4;
    putu32(header, uint32_t(diroffset));

    uint64_t dirsize = 4;
    std::vector<uint64_t> sizes;
    for (const PackSourceFile& f : sorted) {
        if (f.name.empty() || f.name.size() + 1 > kMaxNameBytes) {
            error = "bad pack name '" + f.name + "'";
            return false;
        }
        std::error_code ec;
        uint64_t size = fs::file_size(f.path, ec);
        if (ec) {
            error = "cannot read " + f.path + ": " + ec.message();
            return false;
        }
        sizes.push_back(size);
        // Name length, the name with its zero, then the start and end offsets. A 10-character name
        // takes 4 + 11 + 8 = 23 bytes; this must match what the directory loop below writes.
        dirsize += 4 + f.name.size() + 1 + 8;
    }

    std::string directory;
    putu32(directory, uint32_t(sorted.size()));
    uint64_t at = diroffset + dirsize;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (at + sizes[i] > UINT32_MAX) {
            error = "pack larger than 4 GB";
            return false;
        }
        putu32(directory, uint32_t(sorted[i].name.size() + 1));
        directory += sorted[i].name;
        directory.push_back('\0');
        putu32(directory, uint32_t(at));
        // The end is one past the last byte and equals the next entry's start; an empty file has
        // both offsets equal.
        putu32(directory, uint32_t(at + sizes[i]));
        at += sizes[i];
    }

    const std::string temp = path + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        error = "cannot create " + temp;
        return false;
    }
    bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
              std::fwrite(directory.data(), 1, directory.size(), out) == directory.size();
    std::vector<char> buffer(1 << 16);
    for (size_t i = 0; ok && i < sorted.size(); ++i) {
        std::FILE* in = std::fopen(sorted[i].path.c_str(), "rb");
        if (!in) {
            error = "cannot read " + sorted[i].path;
            ok = false;
            break;
        }
        uint64_t copied = 0;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
            if (std::fwrite(buffer.data(), 1, n, out) != n) {
                ok = false;
                break;
            }
            copied += n;
        }
        std::fclose(in);
        // The directory was built from the sizes measured earlier, so a file that is now longer or
        // shorter would shift every entry after it.
        if (ok && copied != sizes[i]) {
            error = sorted[i].path + " changed while it was packed";
            ok = false;
        }
    }
    // Closing flushes buffered data, so a full disk may show up only here. The rename must wait
    // until this has succeeded.
    if (std::fclose(out) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        if (error.empty()) error = "cannot write " + path;
        std::remove(temp.c_str());
    }
    return ok;
}
