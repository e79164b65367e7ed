#include "foundation/userfolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "foundation/util.h"

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600LL;

std::string slashes(std::string name)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// The user's data folder, following the XDG rules; empty when there is none.
std::string datahome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

} // namespace

bool createfolders(const std::string& path)
{
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back(0);
    // One entry more than accepted, to tell a path that is too deep.
    char* parts[USERPATH_MAXPARTS + 1];
    int count = splitstring(copy.data(), parts, USERPATH_MAXPARTS + 1, "\\/");
    if (count > USERPATH_MAXPARTS)
        return false;
    std::string built = !path.empty() && (path[0] == '/' || path[0] == '\\') ? "/" : "";
    for (int i = 0; i + 1 < count; ++i) {
        built += parts[i];
        struct stat st;
        if (stat(built.c_str(), &st) != 0)
            mkdir(built.c_str(), 0755);
        built += '/';
    }
    return true;
}

std::string userpath(const std::string& relativename)
{
    std::string home = datahome();
    if (home.empty())
        return slashes(relativename);
    std::string name = slashes(relativename);
    size_t first = name.find_first_not_of('/');
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (home.back() != '/')
        home += '/';
    std::string path = home + "Brockwane/Drovanel/" + name;
    createfolders(path);
    return path;
}

FILE* openuserfile(const std::string& relativename, const char* mode)
{
    FILE* f = std::fopen(userpath(relativename).c_str(), mode);
    if (!f)
        f = std::fopen(slashes(relativename).c_str(), mode);
    return f;
}

bool getfiletime(const std::string& path, uint64_t& filetime)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!ok)
        return false;
    int64_t seconds = int64_t(st.st_mtim.tv_sec) + kEpochDifference;
    if (seconds < 0)
        return false;
    filetime = uint64_t(seconds) * 10000000u + uint64_t(st.st_mtim.tv_nsec) / 100u;
    return true;
}

std::string filetimetext(uint64_t filetime)
{
    time_t t = time_t(int64_t(filetime / 10000000u) - kEpochDifference);
    struct tm local {};
    if (!localtime_r(&t, &local))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%d  %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}
