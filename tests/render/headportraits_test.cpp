// The advisor portraits the message window and the title screens load by name are in the built
// pack as square 24-bit pictures, one of its own for every advisor and mood.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/bitmap.h"
#include "foundation/packfile.h"

namespace {

TEST(HeadPortraits, EveryAdvisorHasItsOwnPictureInThePack) {
    struct Restore {
        PackDirectory* previous = gPackDirectory;
        ~Restore() { gPackDirectory = previous; }
    } restore;  // after the test's own directory is gone
    PackDirectory pack(DROVANEL_PAK_PATH);
    const char* const files[] = {
        "Heads/Military1UEO.BMP",
        "Heads/QuennaUEO.BMP",
        "Heads/QuennaUEOAngry.BMP",
        "Heads/Research.BMP",
        "Heads/UEO.BMP",
        "Heads/UEOAngry.BMP",
        "Heads/Asian.BMP",
        "Heads/USA.BMP",
        "Heads/Euro.BMP",
        "Heads/African.BMP",
        "Heads/Cephrunian.BMP",
        "Heads/QuennaSeeker.BMP",
        "Heads/AsianAngry.BMP",
        "Heads/USAAngry.BMP",
        "Heads/EuroAngry.BMP",
        "Heads/AfricanAngry.BMP",
        "Heads/CephrunianAngry.BMP",
        "Heads/QuennaSeekerAngry.BMP",
        "Heads/Pirate.BMP",
        "Heads/SeekerMystery.BMP",
    };
    std::set<std::string> pictures;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        Bitmap b(file);
        ASSERT_NE(b.pixels, nullptr);
        EXPECT_EQ(b.width, b.height);
        EXPECT_GE(b.width, 64);
        pictures.insert(std::string(reinterpret_cast<const char*>(b.pixels), size_t(b.stride) * b.height));
    }
    EXPECT_EQ(pictures.size(), std::size(files));  // no two advisors or moods share a picture
}

}  // namespace
