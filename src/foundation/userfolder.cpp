/*
 * Places files in a per-user folder and replaces them without leaving half-written results.
 * userpath joins a relative name to the application data folder and has createfolders make the
 * folders on the way; openuserfile tries that path first and then the current folder. replacefile
 * and getfiletime take a finished path, not a relative name.
 */
#include "foundation/userfolder.h"

#include <unistd.h>

#include <vector>

#include "foundation/util.h"
#include "platform/win32/windows.h"

namespace {

std::string slashes(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

}  // namespace

bool createfolders(const std::string& path) {
    // splitstring writes zeros into its text, so it gets a private copy. The entries of parts
    // point into this copy.
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back(0);
    // One entry more than accepted, to tell a path that is too deep.
    char* parts[USERPATH_MAXPARTS + 1];
    int count = splitstring(copy.data(), parts, "\\/", USERPATH_MAXPARTS + 1);
    if (count > USERPATH_MAXPARTS) return false;
    if (count == 0) return true;
    // The first part is the root of the path (the drive on Windows) and is never created.
    std::string built = !path.empty() && (path[0] == '/' || path[0] == '\\') ? "/" : "";
    built += parts[0];
    built += '/';
    // The last part is the file name and is left out. For "/home/u/a.sav" built starts as
    // "/home/", and only "/home/u" is checked and created if missing.
    for (int i = 1; i + 1 < count; ++i) {
        built += parts[i];
        if (access(built.c_str(), F_OK) != 0) CreateDirectoryA(built.c_str(), nullptr);
        built += '/';
    }
    return true;
}

std::string userpath(const std::string& relativename) {
    char path[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path))) return slashes(relativename);
    // A path beyond the platform's limit cannot be formed: the name stays relative.
    if (!PathAppendA(path, "\\Brockwane\\Drovanel\\") || !PathAppendA(path, relativename.c_str()))
        return slashes(relativename);
    createfolders(path);
    return path;
}

FILE* openuserfile(const std::string& relativename, const char* mode) {
    // The folders are created even when the mode only reads.
    FILE* f = std::fopen(userpath(relativename).c_str(), mode);
    if (!f) f = std::fopen(slashes(relativename).c_str(), mode);
    return f;
}

bool replacefile(const std::string& path, const std::string& contents) {
    // The temporary lies in the same folder as the target, since a rename cannot cross file
    // systems.
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    // Buffered data may reach the disk only at the close, so its failure must stop the rename.
    if (std::fclose(f) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

bool getfiletime(const std::string& path, uint64_t& filetime) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME written{};
    bool ok = GetFileTime(h, nullptr, nullptr, &written) != FALSE;
    CloseHandle(h);
    // The cast comes before the shift, because shifting a 32-bit value by 32 is undefined.
    if (ok) filetime = uint64_t(written.dwHighDateTime) << 32 | written.dwLowDateTime;
    return ok;
}

std::string filetimetext(uint64_t filetime) {
    FILETIME ft{uint32_t(filetime), uint32_t(filetime >> 32)};
    SYSTEMTIME utc{}, local{};
    // A null time zone means the system's current one. If either conversion fails the text is
    // empty.
    if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%d  %02d:%02d", local.wDay, local.wMonth, local.wYear,
                  local.wHour, local.wMinute);
    return text;
}
