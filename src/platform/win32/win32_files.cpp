// Folders, files, file times and the shell's "open" of our Win32 layer.
#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_testing.h"

namespace {

// Implements the Win32 calls for folders, files, file times and opening web addresses on top of
// POSIX and SDL. Paths pass through win32unixpath, which turns backslashes into slashes, before
// they reach the system, and the wide variants convert to narrow text and call their A
// counterparts. An open file is a heap-allocated FileHandle that CreateFileA makes, asfile checks
// on later use and CloseHandle frees. Times go through one 64-bit count of 100-nanosecond units
// since 1601, with split and join converting it to and from FILETIME. Failing system calls are
// mapped from errno to the last-error code by errorfromerrno.
constexpr long long kepochdifference = 11644473600LL;  // seconds from 1601 to 1970
constexpr long long kticks = 10000000LL;               // file-time units per second

// Maps errno to the nearest Win32 code. Anything not listed becomes ERROR_ACCESS_DENIED, so a
// caller that must tell another cause apart needs a case of its own here. CreateDirectoryA and
// CreateFileA override one code each before falling back to this.
DWORD errorfromerrno(int e) {
    switch (e) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case ENAMETOOLONG:
        case EINVAL: return ERROR_INVALID_PARAMETER;
        default: return ERROR_ACCESS_DENIED;
    }
}

// What a file HANDLE points to. The magic number must stay equal to the literal in asfile, or
// every file handle is refused.
struct FileHandle {
    uint32_t magic = 0x46494C45u;
    int fd = -1;
};

// Turns a handle back into its record, or null for a null or invalid handle or one without the
// file mark. The mark is read through the pointer, so the handle must point to readable memory.
FileHandle* asfile(HANDLE h) {
    if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
    auto* f = static_cast<FileHandle*>(h);
    return f->magic == 0x46494C45u ? f : nullptr;
}

// Shifts Unix time to the 1601 epoch and scales it to 100 ns units. The Unix epoch itself gives
// 11644473600 * 10000000 = 116444736000000000; 250 ns on top add 2.
uint64_t tofiletime(const struct timespec& ts) {
    return static_cast<uint64_t>((static_cast<long long>(ts.tv_sec) + kepochdifference) * kticks +
                                 ts.tv_nsec / 100);
}

void split(uint64_t v, FILETIME* out) {
    out->dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
    out->dwHighDateTime = static_cast<DWORD>(v >> 32);
}

uint64_t join(const FILETIME* ft) {
    return (static_cast<uint64_t>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
}

// Breaks a file time into calendar fields, in UTC or in the local zone. Returns false, with out
// untouched, when the C library can't represent the time.
bool tosystemtime(uint64_t v, SYSTEMTIME* out, bool local) {
    // The division comes before the subtraction, so times before 1970 round down to the whole
    // second and give a negative time_t.
    long long secs = static_cast<long long>(v / kticks) - kepochdifference;
    time_t t = static_cast<time_t>(secs);
    struct tm tm {};
    if (!(local ? localtime_r(&t, &tm) : gmtime_r(&t, &tm))) return false;
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    // One millisecond is 10000 units. For a count ending 1.25 s after a whole second, 12500000 /
    // 10000 = 1250, and the remainder by 1000 is 250. The epoch shift is whole seconds and doesn't
    // disturb this.
    out->wMilliseconds = static_cast<WORD>((v / 10000) % 1000);
    return true;
}

// The reverse of tosystemtime for UTC fields. wDayOfWeek is ignored, and years before 1601 are
// refused because the unsigned count can't go below its epoch.
bool fromsystemtime(const SYSTEMTIME* st, uint64_t* out) {
    if (st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 ||
        st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999 || st->wYear < 1601)
        return false;
    struct tm tm {};
    tm.tm_year = st->wYear - 1900;
    tm.tm_mon = st->wMonth - 1;
    tm.tm_mday = st->wDay;
    tm.tm_hour = st->wHour;
    tm.tm_min = st->wMinute;
    tm.tm_sec = st->wSecond;
    // timegm reads the fields as UTC; mktime would apply the local zone and shift the result.
    time_t t = timegm(&tm);
    *out = static_cast<uint64_t>((static_cast<long long>(t) + kepochdifference) * kticks +
                                 static_cast<long long>(st->wMilliseconds) * 10000);
    return true;
}

// Finds the user's data folder: XDG_DATA_HOME if it is an absolute path, else .local/share under
// HOME, else under the home folder of the password database. Returns an empty string when none is
// known, which SHGetFolderPathA turns into E_FAIL.
std::string datahome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    std::string h;
    if (home && home[0])
        h = home;
    else if (const struct passwd* pw = getpwuid(getuid()))
        h = pw->pw_dir ? pw->pw_dir : "";
    if (h.empty()) return {};
    return h + "/.local/share";
}

// Null means defaultopener; win32seturlopener replaces it, so that a test can catch the address
// instead of starting a browser.
Win32UrlOpener gopener = nullptr;

bool defaultopener(const char* url) { return SDL_OpenURL(url) == 0; }

}  // namespace

// A null path becomes an empty string. Only separators change: drive letters and letter case are
// left as they are.
std::string win32unixpath(const char* path) {
    std::string s = path ? path : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// The path buffer must hold MAX_PATH characters. It is emptied first, so after a failure the
// caller finds an empty string and not stale text.
HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
    if (!path) return E_INVALIDARG;
    path[0] = 0;
    std::string dir;
    // The create flag is masked off because callers combine it with the folder number in the same
    // argument.
    switch (folder & ~CSIDL_FLAG_CREATE) {
        case CSIDL_APPDATA:
        case CSIDL_LOCAL_APPDATA: dir = datahome(); break;
        case CSIDL_PERSONAL: {
            const char* home = std::getenv("HOME");
            dir = home ? home : "";
            break;
        }
        default: return E_INVALIDARG;
    }
    if (dir.empty() || dir.size() >= MAX_PATH) return E_FAIL;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Mode 0700 keeps new folders private to the user. The loop starts at 1 to skip the root
    // slash: for /a/b it makes /a, then /a/b. Levels already there just make mkdir fail, which is
    // ignored.
    if (folder & CSIDL_FLAG_CREATE) {
        // Each missing level of the folder, as the shell would make it.
        for (size_t i = 1; i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
    }
    std::memcpy(path, dir.c_str(), dir.size() + 1);
    return S_OK;
}

// Fetches the narrow path into a local buffer and widens it. The length is checked again after
// widening, against the caller's MAX_PATH wide characters.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path) {
    if (!path) return E_INVALIDARG;
    char narrow[MAX_PATH];
    HRESULT hr = SHGetFolderPathA(owner, folder, token, flags, narrow);
    path[0] = 0;
    if (FAILED(hr)) return hr;
    std::wstring w = win32widen(narrow);
    if (w.size() >= MAX_PATH) return E_FAIL;
    std::wmemcpy(path, w.c_str(), w.size() + 1);
    return S_OK;
}

// Joins with exactly one added slash where needed: a\b and \c give a/b/c. Leading separators of
// the second part are dropped, so it never replaces the base. The buffer must hold MAX_PATH
// characters, and on overflow it keeps its old content.
BOOL PathAppendA(LPSTR path, LPCSTR more) {
    if (!path || !more) return FALSE;
    std::string base = win32unixpath(path);
    std::string add = win32unixpath(more);
    size_t start = add.find_first_not_of('/');
    add = start == std::string::npos ? std::string() : add.substr(start);
    std::string result = base;
    if (!add.empty()) {
        if (!result.empty() && result.back() != '/') result += '/';
        result += add;
    }
    if (result.size() >= MAX_PATH) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(path, result.c_str(), result.size() + 1);
    return TRUE;
}

BOOL PathFileExistsA(LPCSTR path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    if (!path || !path[0]) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string p = win32unixpath(path);
    if (mkdir(p.c_str(), 0777) != 0) {
        // From mkdir, ENOENT means that a parent folder is missing, which Win32 calls a missing
        // path and not a missing file.
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : errorfromerrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
    if (!path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return CreateDirectoryA(win32narrow(path).c_str(), security);
}

// Builds the attributes from stat, write access and the name. PathFileExistsA relies on the
// failure value, so a path that can't be examined counts as missing.
DWORD GetFileAttributesA(LPCSTR path) {
    if (!path || !path[0]) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string p = win32unixpath(path);
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) {
        SetLastError(errorfromerrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD a = 0;
    if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
    // access asks for the real user of the process, so a file is read-only here when this user
    // can't write it, whatever its mode bits say for others.
    if (access(p.c_str(), W_OK) != 0) a |= FILE_ATTRIBUTE_READONLY;
    const char* name = std::strrchr(p.c_str(), '/');
    name = name ? name + 1 : p.c_str();
    // A leading dot marks hidden files on Unix. The names . and .. are excluded, as they are
    // folder references.
    if (name[0] == '.' && name[1] != 0 && std::strcmp(name, "..") != 0) a |= FILE_ATTRIBUTE_HIDDEN;
    // A plain, writable, visible file has collected no bit so far and is reported as ARCHIVE,
    // never as zero.
    if (a == 0) a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    return a;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return GetFileAttributesA(win32narrow(path).c_str());
}

// Opens a file and returns a new FileHandle that the caller must give to CloseHandle. Failure is
// INVALID_HANDLE_VALUE, not null. The unnamed parameters (sharing, security, attributes, template)
// have no effect.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD,
                   HANDLE) {
    if (!path || !path[0]) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    bool rd = access & GENERIC_READ, wr = access & GENERIC_WRITE;
    // With neither access bit set the file is opened for reading, since POSIX has no mode for
    // querying alone.
    flags |= (rd && wr) ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    std::string p = win32unixpath(path);
    struct stat st {};
    // open with O_RDONLY would succeed on a directory, so directories are turned away beforehand
    // with the code Win32 gives for them.
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = open(p.c_str(), flags, 0666);
    if (fd < 0) {
        // A CREATE_NEW collision reports ERROR_FILE_EXISTS, whereas errorfromerrno would give the
        // code meant for directories, ERROR_ALREADY_EXISTS.
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : errorfromerrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto* f = new FileHandle;
    f->fd = fd;
    return f;
}

// One read or write on the file's descriptor, with the checks and counts both calls share.
template <class Transfer>
static BOOL transferfile(HANDLE file, bool hasbuffer, DWORD size, LPDWORD done, Transfer transfer) {
    FileHandle* f = asfile(file);
    // The count is cleared before any check, so it reads 0 after a failure too.
    if (done) *done = 0;
    if (!f || (!hasbuffer && size)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // One system call, without a loop: it may move fewer bytes than asked, and the caller learns
    // that only from the count. Reading at the end of the file succeeds with a count of 0.
    ssize_t n = transfer(f->fd);
    if (n < 0) {
        SetLastError(errorfromerrno(errno));
        return FALSE;
    }
    if (done) *done = static_cast<DWORD>(n);
    return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPVOID) {
    return transferfile(file, buffer != nullptr, size, read,
                        [&](int fd) { return ::read(fd, buffer, size); });
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPVOID) {
    return transferfile(file, buffer != nullptr, size, written,
                        [&](int fd) { return ::write(fd, buffer, size); });
}

BOOL CloseHandle(HANDLE handle) {
    FileHandle* f = asfile(handle);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    close(f->fd);
    f->magic = 0;
    delete f;
    return TRUE;
}

// Each output pointer may be null when that time isn't wanted.
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastaccess, LPFILETIME lastwrite) {
    FileHandle* f = asfile(file);
    struct stat st {};
    if (!f || fstat(f->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Linux keeps no creation time; the status-change time stands in for it.
    if (creation) split(tofiletime(st.st_ctim), creation);
    if (lastaccess) split(tofiletime(st.st_atim), lastaccess);
    if (lastwrite) split(tofiletime(st.st_mtim), lastwrite);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME out) {
    // Values with the top bit set would be negative as signed 64-bit numbers and are refused
    // before conversion.
    if (!time || !out || (time->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return tosystemtime(join(time), out, false) ? TRUE : FALSE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME out) {
    uint64_t v;
    if (!time || !out || !fromsystemtime(time, &v)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    split(v, out);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
    if (!utc || !local) return FALSE;
    uint64_t v = join(utc);
    time_t t = static_cast<time_t>(static_cast<long long>(v / kticks) - kepochdifference);
    struct tm tm {};
    if (!localtime_r(&t, &tm)) return FALSE;
    // tm_gmtoff is the zone's offset at that very moment, daylight saving included. A negative
    // offset wraps when made unsigned, and the addition then subtracts: -3600 s takes away
    // 36000000000 units.
    split(v + static_cast<uint64_t>(static_cast<long long>(tm.tm_gmtoff) * kticks), local);
    return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     LPSYSTEMTIME local) {
    uint64_t v;
    // Only the system's own zone is supported, so zone must be null. The input is fully read into
    // v before local is written, so both may be the same record.
    if (zone || !utc || !local || !fromsystemtime(utc, &v)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return tosystemtime(v, local, true) ? TRUE : FALSE;
}

void GetSystemTimeAsFileTime(LPFILETIME out) {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    split(tofiletime(ts), out);
}

void GetLocalTime(LPSYSTEMTIME out) {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    tosystemtime(join(&ft), out, true);
}

// --------------------------------------------------------------------------- shell

void win32seturlopener(Win32UrlOpener opener) { gopener = opener; }

// Follows the Win32 convention that a result above 32 means success and smaller ones are error
// codes. A null operation counts as open; the remaining parameters are ignored.
HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT) {
    auto code = [](intptr_t v) { return reinterpret_cast<HINSTANCE>(v); };
    if (!file) return code(ERROR_FILE_NOT_FOUND);
    if (operation && std::strcmp(operation, "open") != 0) return code(SE_ERR_NOASSOC);
    // Only web addresses are handed on: a program or a local file is never started from here.
    std::string url = file;
    auto startswith = [&url](const char* p) { return SDL_strncasecmp(url.c_str(), p, std::strlen(p)) == 0; };
    bool web = (startswith("http://") && url.size() > 7) || (startswith("https://") && url.size() > 8);
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == '\'' || c == '`' || c == '\\')
            web = false;
    if (!web) return code(SE_ERR_ACCESSDENIED);
    // Opener results are true for success, whereas SDL_OpenURL returns 0 for it; defaultopener
    // does the conversion.
    Win32UrlOpener open = gopener ? gopener : defaultopener;
    if (!open(url.c_str())) return code(SE_ERR_NOASSOC);
    return code(42);
}

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT show) {
    // The converted strings are locals so that they live until the call returns. Null arguments
    // are passed on as null, because ShellExecuteA treats a null operation or file differently
    // from an empty one.
    std::string op = operation ? win32narrow(operation) : std::string();
    std::string f = file ? win32narrow(file) : std::string();
    std::string p = parameters ? win32narrow(parameters) : std::string();
    std::string d = directory ? win32narrow(directory) : std::string();
    return ShellExecuteA(owner, operation ? op.c_str() : nullptr, file ? f.c_str() : nullptr,
                         parameters ? p.c_str() : nullptr, directory ? d.c_str() : nullptr, show);
}
