// The built program, run headless with the framework's switches: its start-up stages, exit
// code, output lines, the settings file it reads and the frames it presents.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "foundation/packfile.h"
#include "foundation/userfolder.h"

namespace {

struct Result {
    int code = -1;
    std::string out;
};

std::string testfile(const char* name) {
    const char* home = std::getenv("XDG_DATA_HOME");
    return std::string(home && *home ? home : DROVANEL_BUILD_DIR) + "/" + name;
}

std::string readall(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs drovanel with the switches; `capture` names the frame file, empty for none.
Result rundrovanel(const std::string& switches, const std::string& capture) {
    std::string outfile = testfile("drovanel.out");
    std::string cmd;
    if (!capture.empty()) cmd += "DROVANEL_CAPTURE='" + capture + "' ";
    cmd += std::string("'") + DROVANEL_EXE_PATH + "' " + switches + " /noerrormsgboxes > '" + outfile + "'";
    int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readall(outfile);
    return r;
}

// An image as red, green, blue bytes, rows from the top.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
};

// The captured frame: a 24-bit bottom-up BMP.
bool readcapture(const std::string& path, Image& img) {
    std::string b = readall(path);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    auto u32 = [&](size_t o) {
        return uint32_t(uint8_t(b[o])) | uint32_t(uint8_t(b[o + 1])) << 8 |
               uint32_t(uint8_t(b[o + 2])) << 16 | uint32_t(uint8_t(b[o + 3])) << 24;
    };
    uint32_t offset = u32(10);
    int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
    if (w <= 0 || h <= 0 || uint8_t(b[28]) != 24) return false;
    size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    if (offset + stride * size_t(h) > b.size()) return false;
    img.w = w;
    img.h = h;
    img.rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char* p = &b[offset + stride * size_t(h - 1 - y) + size_t(x) * 3];
            uint8_t* q = &img.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            q[0] = uint8_t(p[2]);
            q[1] = uint8_t(p[1]);
            q[2] = uint8_t(p[0]);
        }
    return true;
}

// A picture of the pack, rows from the top.
Image packimage(const char* name) {
    PackDirectory pack(DROVANEL_PAK_PATH);
    Bitmap bmp;
    Image img;
    if (!bmp.loadrgb(name)) return img;
    img.w = bmp.width;
    img.h = bmp.height;
    img.rgb.resize(size_t(img.w) * size_t(img.h) * 3);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            for (int c = 0; c < 3; ++c)
                img.rgb[(size_t(y) * size_t(img.w) + size_t(x)) * 3 + size_t(c)] =
                    bmp.pixels[size_t(bmp.stride) * size_t(img.h - 1 - y) + size_t(x) * 3 + size_t(c)];
    return img;
}

// Mean colour of a (2r+1)-square around (x, y), clamped to the image.
void meanaround(const Image& img, int x, int y, int r, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            int px = std::min(std::max(x + dx, 0), img.w - 1), py = std::min(std::max(y + dy, 0), img.h - 1);
            for (int c = 0; c < 3; ++c) out[c] += img.at(px, py)[c];
            ++n;
        }
    for (int c = 0; c < 3; ++c) out[c] /= n;
}

// Where a backdrop picture lands on the screen: the GUI rectangle it covers (x from
// -aspect to aspect, y from -1 at the bottom to 1 at the top).
struct Placement {
    double x0, y0, x1, y1;
};

// Mean difference (0..255) between the frame and the picture placed as given, over a grid
// of points; points outside the picture must be black.
double framedifference(const Image& frame, const Image& picture, Placement p) {
    double aspect = double(frame.w) / double(frame.h);
    double total = 0.0;
    int n = 0;
    for (int gy = 1; gy < 12; ++gy)
        for (int gx = 1; gx < 16; ++gx) {
            int px = frame.w * gx / 16, py = frame.h * gy / 12;
            double x = (px + 0.5) / frame.w * 2.0 * aspect - aspect;
            double y = 1.0 - (py + 0.5) / frame.h * 2.0;
            double want[3] = {0.0, 0.0, 0.0};
            if (x > p.x0 && x < p.x1 && y > p.y0 && y < p.y1) {
                double u = (x - p.x0) / (p.x1 - p.x0), v = (p.y1 - y) / (p.y1 - p.y0);
                meanaround(picture, int(u * picture.w), int(v * picture.h), 2, want);
            }
            double got[3];
            meanaround(frame, px, py, 2, got);
            for (int c = 0; c < 3; ++c) total += std::fabs(got[c] - want[c]);
            n += 3;
        }
    return total / n;
}

constexpr double kAspect = 960.0 / 720.0;
const Placement kTitleLayout = {-kAspect, -kAspect, kAspect, kAspect};  // as wide as the screen
const Placement kLogoLayout = {-1.0, -1.0, 1.0, 1.0};                   // centred, full height

// /constantframetime gives 1/30 s a frame, so each of the two 4-second waits takes 121
// frames: the logo shows up to frame 123, the title from 124 to 247, and the game runs
// from frame 248. With 0.1 s a frame the waits take 40 frames and the title shows from
// frame 43 to 85. The last frame presented is the one after /quitafterframe's.

TEST(Program, TitleImageShowsDuringTheSecondWaitAndTheSplashEndsWithoutShutdown) {
    std::string capture = testfile("title.bmp");
    Result r =
        rundrovanel("/windowed /width:960 /height:720 /constantframetime:0.1 /quitafterframe:60", capture);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Got this far"), std::string::npos) << r.out;     // the game was built at stage 5
    EXPECT_EQ(r.out.find("Exited normally"), std::string::npos) << r.out;  // closed before stage 7

    Image frame;
    ASSERT_TRUE(readcapture(capture, frame));
    ASSERT_EQ(frame.w, 960);
    ASSERT_EQ(frame.h, 720);
    Image title = packimage("GUI/titleimage2.bmp");
    Image logo = packimage("GUI/brockwane.bmp");
    ASSERT_GT(title.w, 0);
    ASSERT_GT(logo.w, 0);
    EXPECT_LT(framedifference(frame, title, kTitleLayout), 12.0);
    EXPECT_GT(framedifference(frame, logo, kLogoLayout), 25.0);
    // Upright, not mirrored: the picture turned upside down does not match.
    Image upside = title;
    for (int y = 0; y < title.h; ++y)
        std::copy(title.at(0, title.h - 1 - y), title.at(0, title.h - 1 - y) + title.w * 3,
                  &upside.rgb[size_t(y) * size_t(title.w) * 3]);
    EXPECT_GT(framedifference(frame, upside, kTitleLayout), 20.0);
}

TEST(Program, SettingsFileMakesTheFirstDeviceWindowedAndTheLogoShows) {
    // Without /windowed the entry asks for full screen; the file's WINDOWED line overrides it.
    std::string settings = userpath("settings.ini");
    const std::string text = "windowed 1\nENABLEMUSIC 0\n";
    {
        std::ofstream out(settings);
        out << text;
    }
    std::string capture = testfile("logo.bmp");
    Result r = rundrovanel("/constantframetime /quitafterframe:20", capture);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.find("Got this far"), std::string::npos) << r.out;

    Image frame;
    ASSERT_TRUE(readcapture(capture, frame));
    EXPECT_EQ(frame.w, 960);
    EXPECT_EQ(frame.h, 720);
    Image logo = packimage("GUI/brockwane.bmp");
    ASSERT_GT(logo.w, 0);
    EXPECT_LT(framedifference(frame, logo, kLogoLayout), 12.0);
    // Only reading happened: the file is as it was.
    EXPECT_EQ(readall(settings), text);
}

// With no menu screens the first mission starts at once: the running game shows the home
// system from its home planet, under the system's nebula sky with the star field.
TEST(Program, ANewGameShowsTheHomeSystemSky) {
    std::string capture = testfile("newgame.bmp");
    Result r =
        rundrovanel("/windowed /width:960 /height:720 /constantframetime:0.1 /quitafterframe:150", capture);
    EXPECT_EQ(r.code, 0);
    Image frame;
    ASSERT_TRUE(readcapture(capture, frame));
    ASSERT_EQ(frame.w, 960);
    double sum[3] = {0, 0, 0};
    int stars = 0;
    for (int y = 0; y < frame.h; ++y)
        for (int x = 0; x < frame.w; ++x) {
            const uint8_t* p = frame.at(x, y);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            stars += p[0] + p[1] + p[2] > 500;
        }
    const double n = double(frame.w) * frame.h;
    // A deep blue and violet nebula (the image is stored red, green, blue), not a black screen.
    EXPECT_GT(sum[2] / n, 50.0);
    EXPECT_GT(sum[2] / n, sum[0] / n + 20.0);
    // And bright stars on it.
    EXPECT_GT(stars, 200);
}

TEST(Program, ReachesTheRunningGameAndShutsDownInOrder) {
    Result r = rundrovanel("/windowed /width:960 /height:720 /constantframetime /quitafterframe:250", "");
    EXPECT_EQ(r.code, 0);
    size_t built = r.out.find("Got this far");
    size_t exited = r.out.find("Exited normally");
    size_t done = r.out.find("And done");
    ASSERT_NE(built, std::string::npos) << r.out;
    ASSERT_NE(exited, std::string::npos) << r.out;
    ASSERT_NE(done, std::string::npos) << r.out;
    EXPECT_LT(built, exited);
    EXPECT_LT(exited, done);
}

TEST(Program, EndsWithCodeOneWhenNoDeviceCanBeMade) {
    // The reference rasteriser does not exist here: the framework reports it and no device results.
    Result r = rundrovanel("/windowed /forceref /quitafterframe:5", "");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.find("Got this far"), std::string::npos);
}

// ---- Start-up faults a new player can meet: each must say what is wrong and end with 1.

// Runs a shell command line; standard error is captured with standard output.
Result runshell(const std::string& cmd) {
    std::string outfile = testfile("drovanel.err");
    int status = std::system((cmd + " > '" + outfile + "' 2>&1").c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readall(outfile);
    return r;
}

// The program in a folder of its own (a link, so that it looks for its pack there).
std::filesystem::path programcopy(const char* name) {
    std::filesystem::path dir = std::filesystem::path(testfile(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::error_code ec;
    std::filesystem::create_hard_link(DROVANEL_EXE_PATH, dir / "drovanel", ec);
    if (ec) std::filesystem::copy_file(DROVANEL_EXE_PATH, dir / "drovanel");
    return dir;
}

TEST(ProgramStart, APackThatCannotBeReadStopsTheStartWithItsNameAndReason) {
    std::filesystem::path dir = programcopy("nopack");
    const std::filesystem::path pak = dir / "demo.pak";
    const std::string whole = readall(DROVANEL_PAK_PATH);
    ASSERT_GT(whole.size(), 1000u);
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path& pak, const std::string& whole);
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&, const std::string&) {}, "No such file"},
        {"truncated",
         [](const std::filesystem::path& p, const std::string& w) {
             std::ofstream(p, std::ios::binary) << w.substr(0, w.size() / 2);
         },
         "past the end"},
        {"refused",
         [](const std::filesystem::path& p, const std::string&) {
             std::ofstream(p, std::ios::binary) << "not a pack at all";
         },
         "header"},
        {"a folder",
         [](const std::filesystem::path& p, const std::string&) { std::filesystem::create_directory(p); },
         "a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(pak);
        c.make(pak, whole);
        Result r =
            runshell("cd '" + dir.string() + "' && ./drovanel /windowed /quitafterframe:5 /noerrormsgboxes");
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(pak.string()), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Got this far"), std::string::npos) << r.out;
    }
    std::filesystem::remove_all(dir);
}

TEST(ProgramStart, AWindowSizeNoDisplayOffersFallsBackToTheNearestMode) {
    struct Case {
        bool windowed;
        const char* size;
        int minwidth, maxwidth;  // of the frame presented
    };
    // The headless driver's modes run from 640 x 480 to its desktop; a window as large as
    // the largest is then fitted to the work area.
    const Case cases[] = {{true, "99999", 900, 1920},
                          {true, "-5", 640, 640},
                          {false, "99999", 1024, 8192},
                          {false, "-5", 640, 640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.windowed ? "windowed " : "full screen ") + c.size);
        {
            std::ofstream out(userpath("settings.ini"));
            out << "WINDOWED " << (c.windowed ? 1 : 0) << "\nWIDTH " << c.size << "\nHEIGHT " << c.size
                << "\n";
        }
        std::string capture = testfile("size.bmp");
        std::remove(capture.c_str());
        Result r = rundrovanel("/constantframetime /quitafterframe:3", capture);
        EXPECT_EQ(r.code, 0);
        Image frame;
        ASSERT_TRUE(readcapture(capture, frame));
        EXPECT_GE(frame.w, c.minwidth);
        EXPECT_LE(frame.w, c.maxwidth);
        Image logo = packimage("GUI/brockwane.bmp");
        EXPECT_LT(framedifference(frame, logo, {-1.0, -1.0, 1.0, 1.0}), 12.0);
    }
    std::remove(userpath("settings.ini").c_str());
}

TEST(ProgramStart, WithoutADisplayItSaysSoAndEnds) {
    if (access("/dev/dri/card0", R_OK | W_OK) == 0)
        GTEST_SKIP() << "a console display is there for SDL to take";
    // No video driver asked for and no display to open: the offscreen driver is not taken.
    Result r =
        runshell(std::string("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:64999 timeout 120 '") +
                 DROVANEL_EXE_PATH + "' /quitafterframe:100 /noerrormsgboxes");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("No display"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Got this far"), std::string::npos) << r.out;
}

}  // namespace

// After the start-up the main menu is the first screen: its column of six buttons stands right
// of the middle, below the title, over the backdrop.
TEST(Program, TheFirstScreenAfterStartUpIsTheMainMenu) {
    std::string capture = testfile("mainmenu.bmp");
    Result r =
        rundrovanel("/windowed /width:960 /height:720 /constantframetime:0.1 /quitafterframe:130", capture);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Exited normally"), std::string::npos) << r.out;
    Image frame;
    ASSERT_TRUE(readcapture(capture, frame));
    ASSERT_EQ(frame.w, 960);
    // The buttons span x 480..840 and y 360..630 (six rows of 45 pixels); each row's middle is
    // brighter than the gap at its edge, and the frame left of the column is not black.
    auto mean = [&](int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += double(frame.at(x, y)[0]) + frame.at(x, y)[1] + frame.at(x, y)[2];
        return sum / double((x1 - x0) * (y1 - y0));
    };
    for (int row = 0; row < 6; ++row) {
        const int mid = 360 + row * 45 + 22;
        EXPECT_GT(mean(500, mid - 8, 820, mid + 8), 120.0) << "button " << row;
    }
    EXPECT_LT(mean(500, 640, 820, 700), mean(500, 374, 820, 390));  // below the last button
    EXPECT_GT(mean(20, 20, 300, 300), 10.0);                        // the backdrop
}
