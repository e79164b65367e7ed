/*
 * Serves named entries of one pack file through calls shaped like the C input functions.
 * PackDirectory::load opens the pack once per channel and reads the directory into a map;
 * packfopen then looks up a name, and openentry points the selected channel at that entry. Since
 * every entry shares one handle, the read, seek, tell and close calls act on whichever channel is
 * selected at that moment. A caller must therefore select the same channel for every call on an
 * entry. Positions are absolute in the pack file and are converted to entry-relative ones at the
 * edges.
 */
#include "foundation/packfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Never opened: only its address is used, as the handle of every pack entry.
FILE gPackFileObject;

// Each channel has its own FILE and so its own position, which lets reads on one leave the other
// undisturbed. The entry points into the directory's map and must be set to null before that map
// is emptied.
struct PackChannel {
    const PackEntry* entry = nullptr;
    FILE* file = nullptr;
    ~PackChannel() {
        if (file) std::fclose(file);
    }
};

PackChannel gPackChannels[2];
PackChannel* gPackChannel = &gPackChannels[0];

// The header text and each name, with its zero byte, fit this buffer.
constexpr uint32_t kNameBuffer = 512;

// Assembles the bytes lowest first, whatever the machine's own order: 10 02 00 00 (hex) gives 528.
// On a short read, out is left unchanged.
bool readu32(FILE* f, uint32_t& out) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

void closechannels() {
    for (PackChannel& c : gPackChannels) {
        c.entry = nullptr;
        if (c.file) {
            std::fclose(c.file);
            c.file = nullptr;
        }
    }
}

// The channel's position, or -1 when it has no open entry.
long channelposition(const PackChannel& c) {
    if (!c.entry || !c.file) return -1;
    return std::ftell(c.file);
}

}  // namespace

FILE* const gPackFile = &gPackFileObject;
PackDirectory* gPackDirectory = nullptr;

PackDirectory* getpackdirectory() { return gPackDirectory; }

std::string packdefaultpath() {
    char exe[4096];
    // readlink writes no terminating zero, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        std::string path(exe);
        size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            path = path.substr(0, slash + 1) + gPackName;
            // The path beside the program wins if it is readable, or if the current folder has no
            // pack either. Only an unreadable one there combined with an existing one here falls
            // through to the bare name.
            if (access(path.c_str(), R_OK) == 0 || access(gPackName, F_OK) != 0) return path;
        }
    }
    return gPackName;
}

PackDirectory::PackDirectory() {
    std::memset(static_cast<void*>(&gPackFileObject), 0, sizeof gPackFileObject);
    // The directory constructed last becomes the one packfopen uses.
    gPackDirectory = this;
    if (gPackEnabled) load(packdefaultpath());
}

PackDirectory::PackDirectory(const std::string& path) {
    std::memset(static_cast<void*>(&gPackFileObject), 0, sizeof gPackFileObject);
    gPackDirectory = this;
    if (gPackEnabled) load(path);
}

PackDirectory::~PackDirectory() {
    // A newer directory may have registered itself since, and its pointer must survive.
    if (gPackDirectory == this) gPackDirectory = nullptr;
    // The channels keep their handles until exit, but no entry may outlive the directory.
    clear();
}

void PackDirectory::clear() {
    // Comes before the map is emptied, because these pointers refer to its nodes.
    for (PackChannel& c : gPackChannels) c.entry = nullptr;
    mEntries.clear();
}

bool PackDirectory::load(const std::string& path) {
    clear();
    closechannels();
    mPath = path;
    mLoaded = false;

    // Undoes a partial load, so records read before the bad one do not remain. It returns false so
    // that each check can report and leave in one statement.
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "%s: pack refused: %s\n", path.c_str(), why.c_str());
        std::fflush(stderr);
        mEntries.clear();
        closechannels();
        mFailure = why;
        return false;
    };

    for (PackChannel& c : gPackChannels) {
        c.file = std::fopen(path.c_str(), "rb");
        if (!c.file) {
            // Taken before closechannels, whose fclose calls may change errno.
            mFailure = std::strerror(errno);
            closechannels();
            return false;  // no pack: every data file is then missing
        }
    }

    FILE* f = gPackChannel->file;
    struct stat info {};
    // On Linux, fopen can open a folder for reading, so success there does not prove this is a
    // file.
    if (fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode)) return refuse("it is a folder, not a file");
    if (std::fseek(f, 0, SEEK_END) != 0) return refuse("cannot find its size");
    long sizelong = std::ftell(f);
    // Directory records hold 32-bit offsets, so the size has to fit the same range.
    if (sizelong < 0 || sizelong > long(UINT32_MAX)) return refuse("size out of range");
    const uint32_t size = uint32_t(sizelong);
    std::rewind(f);

    // The layout is a length, that many bytes of header text, then the directory's offset. At that
    // offset lie a record count and the records, each a name length, the name, a start and an end.
    uint32_t headerlength = 0;
    if (!readu32(f, headerlength)) return refuse("file too short for a header");
    if (headerlength > kNameBuffer)
        return refuse("header of " + std::to_string(headerlength) + " bytes (at most 512)");
    // The extra byte leaves room for a zero after a name of the full 512 bytes.
    char buffer[kNameBuffer + 1];
    uint32_t diroffset = 0;
    if (std::fread(buffer, 1, headerlength, f) != headerlength || !readu32(f, diroffset))
        return refuse("file ends inside the header");
    // Widened to 64 bits so that an offset near the 32-bit limit cannot wrap past the test. The 4
    // is the count word that must still fit.
    if (uint64_t(diroffset) + 4 > size)
        return refuse("directory offset " + std::to_string(diroffset) + " past the end of the file (" +
                      std::to_string(size) + " bytes)");
    if (std::fseek(f, long(diroffset), SEEK_SET) != 0) return refuse("cannot seek to the directory");
    uint32_t countword = 0;
    if (!readu32(f, countword)) return refuse("file ends inside the directory");
    const int32_t count = int32_t(countword);

    // A count larger than the records present is not tested up front; the reads run out and refuse
    // the pack.
    for (int32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!readu32(f, length)) return refuse("file ends inside directory record " + std::to_string(i));
        if (length == 0 || length > kNameBuffer)
            return refuse("name of record " + std::to_string(i) + " is " + std::to_string(length) +
                          " bytes (1 to 512)");
        if (std::fread(buffer, 1, length, f) != length)
            return refuse("file ends inside directory record " + std::to_string(i));
        buffer[length] = 0;
        std::string name(buffer);  // up to the first zero byte
        PackEntry e;
        if (!readu32(f, e.start) || !readu32(f, e.end))
            return refuse("file ends inside directory record " + std::to_string(i));
        // Equal offsets are allowed and describe an empty entry.
        if (e.start > e.end) return refuse("entry '" + name + "' ends before it starts");
        // The end is exclusive, so it may equal the file size.
        if (e.end > size) return refuse("entry '" + name + "' ends past the end of the file");
        mEntries.emplace(std::move(name), e);  // a repeated name keeps its first entry
    }
    mFailure.clear();
    mLoaded = true;
    return true;
}

bool PackDirectory::openentry(const std::string& uppername) {
    PackChannel& c = *gPackChannel;
    if (!c.file) return false;
    auto it = mEntries.find(uppername);
    if (it == mEntries.end()) return false;
    // Seeks before changing the entry, so a failed seek leaves the old entry in place.
    if (std::fseek(c.file, long(it->second.start), SEEK_SET) != 0) return false;
    // Map nodes do not move when others are added, so the address holds until the map is cleared.
    c.entry = &it->second;
    return true;
}

const PackEntry* PackDirectory::find(const std::string& uppername) const {
    auto it = mEntries.find(uppername);
    return it == mEntries.end() ? nullptr : &it->second;
}

// Any index other than 0 or 1 is ignored and the selection stays as it was.
void packselectchannel(int index) {
    if (index == 0 || index == 1) gPackChannel = &gPackChannels[index];
}

int packcurrentchannel() { return gPackChannel == &gPackChannels[1] ? 1 : 0; }

std::string toupperstring(const std::string& text) {
    std::string out(text);
    for (char& ch : out) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// The mode has no effect on a pack entry. With gPackOnly set, a name absent from the pack gives
// null and the disk is not tried.
FILE* packfopen(const char* name, const char* mode) {
    if (!name) return nullptr;
    std::string upper = toupperstring(name);
    if (gPackEnabled && gPackDirectory && gPackDirectory->openentry(upper)) return gPackFile;
    if (!gPackOnly) return std::fopen(upper.c_str(), mode);
    return nullptr;
}

size_t packfread(void* buffer, size_t itemsize, size_t count, FILE* handle) {
    if (handle != gPackFile) return std::fread(buffer, itemsize, count, handle);
    const PackChannel& c = *gPackChannel;
    long p = channelposition(c);
    if (p < 0 || itemsize == 0) return 0;
    // Negative when the position lies past the entry's end, as after packfgets or a forward seek;
    // the next test then returns 0.
    long long left = (long long)c.entry->end - p;
    if (left < (long long)itemsize) return 0;
    // Only whole items are read. With 10 bytes left, an item size of 4 and a count of 5, fit is 2:
    // 8 bytes are read and the last 2 stay unread. Dividing also avoids multiplying itemsize by
    // count, which could overflow.
    size_t fit = size_t(left) / itemsize;
    return std::fread(buffer, itemsize, fit < count ? fit : count, c.file);
}

char* packfgets(char* buffer, int size, FILE* handle) {
    if (handle != gPackFile) return std::fgets(buffer, size, handle);
    const PackChannel& c = *gPackChannel;
    long p = channelposition(c);
    if (p < 0 || size < 1) return nullptr;
    long long left = (long long)c.entry->end - p;
    // The number of characters that may be kept. With 3 bytes left and a size of 80 it is 3, so
    // the zero goes to buffer[3] even if fgets ran on into the next entry. It is at most size - 1
    // and so stays inside the buffer; a line that ended sooner already has its own earlier zero.
    long long keep = left < size - 1 ? left : size - 1;
    if (keep + 1 < 1) return nullptr;  // past the entry's end
    char* r = std::fgets(buffer, size, c.file);
    // Whatever fgets read past the entry's end is cut off. At the exact end of an entry this
    // leaves one empty string; the position then lies past the end and the next call is null.
    buffer[keep] = 0;
    return r;
}

int packfseek(FILE* handle, int32_t offset, int origin) {
    if (handle != gPackFile) return std::fseek(handle, offset, origin);
    const PackChannel& c = *gPackChannel;
    long p = channelposition(c);
    if (p < 0) return -1;
    // For an entry from 100 to 160, SEEK_SET 10 gives 110 and SEEK_END -10 gives 150. A target
    // past the end is accepted, as in C, and later reads there return nothing.
    long long target;
    switch (origin) {
        case SEEK_SET: target = (long long)c.entry->start + offset; break;
        case SEEK_CUR: target = (long long)p + offset; break;
        case SEEK_END: target = (long long)c.entry->end + offset; break;
        default: return -1;
    }
    if (target < (long long)c.entry->start) return -1;
    return std::fseek(c.file, long(target), SEEK_SET) == 0 ? 0 : -1;
}

long packftell(FILE* handle) {
    if (handle != gPackFile) return std::ftell(handle);
    const PackChannel& c = *gPackChannel;
    long p = channelposition(c);
    if (p < 0) return -1;
    // At absolute position 150 in an entry starting at 100 this gives 50. After packfgets has read
    // over the end, the result can exceed the entry's length.
    return p - long(c.entry->start);
}

int packfclose(FILE* handle) {
    if (handle == gPackFile) {
        // Only the selected channel forgets its entry; its FILE stays open for the next packfopen.
        gPackChannel->entry = nullptr;
        return 0;
    }
    return handle ? std::fclose(handle) : EOF;
}

bool DataFile::open(const char* name, const char* mode) {
    // Has to come before packfopen: both handles may be the shared one, and closing afterwards
    // would drop the entry just opened.
    close();
    mFile = packfopen(name, mode);
    return mFile != nullptr;
}

bool DataFile::getline(char* buffer, int size) { return mFile && packfgets(buffer, size, mFile) != nullptr; }

void DataFile::close() {
    if (mFile) {
        packfclose(mFile);
        // Prevents a second close, which could drop an entry that another holder has since opened
        // on the channel.
        mFile = nullptr;
    }
}
