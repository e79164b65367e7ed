// Read-only data files. Every data file of the game is read through these functions, which
// take the arguments and give the results of the C standard input functions. A file found in the
// pack ("demo.pak") is represented by one shared handle, gPackFile; reads through it are served
// from the pack file and never go past the entry's bytes. Any other handle is passed on to the C
// library, so the same calls also read plain disk files.
//
// Two read channels let the music streamer keep its entry open on channel 1 while everything
// else reads on channel 0. Each channel has at most one open entry: opening another entry on a
// channel replaces the first, closing a pack handle forgets the channel's entry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// Built-in settings: read data files from the pack, and never fall back to the disk.
constexpr bool gPackEnabled = true;
constexpr bool gPackOnly = true;
constexpr const char* gPackName = "demo.pak";

// One directory record: absolute offsets in the pack file, end exclusive.
struct PackEntry {
    uint32_t start = 0;
    uint32_t end = 0;
};

// The pack's directory, loaded once at start-up. Names are stored upper case; lookups upper-case
// the requested name and compare byte for byte.
class PackDirectory {
  public:
    // Loads the pack from the program's own folder, else from the current folder (a pack
    // beside the program that cannot be read is still the one named when the load fails).
    PackDirectory();
    // Loads the pack at this path (tests, tools).
    explicit PackDirectory(const std::string& path);
    ~PackDirectory();
    PackDirectory(const PackDirectory&) = delete;
    PackDirectory& operator=(const PackDirectory&) = delete;

    // Reads the directory of the pack file at `path` and opens it once for each channel. A pack
    // that cannot be opened, or whose header or directory is malformed (a header or name larger
    // than 512 bytes, a directory or an entry outside the file, an entry that ends before it
    // starts), is refused whole: the directory stays empty and one line on standard error says
    // which file and why. Returns whether the pack was loaded.
    bool load(const std::string& path);
    // Forgets every entry (and the channels' current entries).
    void clear();

    // Whether the last load succeeded, the file it read, and why it failed ("" when it did
    // not): the program cannot run without its pack and says so.
    bool loaded() const { return mLoaded; }
    const std::string& path() const { return mPath; }
    const std::string& failure() const { return mFailure; }

    // Makes the upper-case name the current channel's entry, positioned at its start. False,
    // with the channel unchanged, when the name is not in the pack or the pack is not open.
    bool openentry(const std::string& uppername);

    const PackEntry* find(const std::string& uppername) const;
    const std::map<std::string, PackEntry>& entries() const { return mEntries; }

  private:
    std::map<std::string, PackEntry> mEntries;
    std::string mPath;
    std::string mFailure = "not loaded";
    bool mLoaded = false;
};

extern PackDirectory* gPackDirectory;
PackDirectory* getpackdirectory();

// Where the pack is looked for: beside the running program, then in the current folder.
std::string packdefaultpath();

// The handle of every open pack entry. Never reaches the C library.
extern FILE* const gPackFile;

void packselectchannel(int index);
int packcurrentchannel();

FILE* packfopen(const char* name, const char* mode);
size_t packfread(void* buffer, size_t itemsize, size_t count, FILE* handle);
char* packfgets(char* buffer, int size, FILE* handle);
// For a pack entry: SEEK_SET from the entry's start, SEEK_CUR from the position, SEEK_END from
// the entry's end (0 gives the end). Returns 0, or -1 for a position before the entry's start.
int packfseek(FILE* handle, int32_t offset, int origin);
long packftell(FILE* handle);
int packfclose(FILE* handle);

// Every character through the C library's single-character upper-case conversion.
std::string toupperstring(const std::string& text);

// A holder of one handle of the data-file layer.
class DataFile {
  public:
    DataFile() = default;
    ~DataFile() { close(); }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool open(const char* name, const char* mode);
    // The next line as packfgets reads it (line end kept); false at the end of the file.
    bool getline(char* buffer, int size);
    void close();
    FILE* handle() const { return mFile; }

  private:
    FILE* mFile = nullptr;
};
