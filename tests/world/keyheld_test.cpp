#include <gtest/gtest.h>

#include "shell/framework/app.h"
#include "world/keyheld.h"

namespace {

// The framework's key state is what its window has been told: keys by key messages, buttons by
// the button flags of mouse messages. The live keyboard is not asked.
TEST(KeyHeld, FollowsTheMessagesOfTheFrameworksWindow) {
    struct Step {
        UINT message;
        WPARAM wparam;
        int key;
        bool held;
    };
    const Step steps[] = {
        {WM_KEYDOWN, VK_SHIFT, VK_SHIFT, true},
        {WM_KEYDOWN, VK_SHIFT, VK_LSHIFT, false},  // only generic codes are held
        {WM_KEYUP, VK_SHIFT, VK_SHIFT, false},
        {WM_KEYDOWN, VK_DELETE, VK_DELETE, true},
        {WM_KEYUP, VK_DELETE, VK_DELETE, false},
        {WM_RBUTTONDOWN, MK_RBUTTON, VK_RBUTTON, true},
        {WM_RBUTTONDOWN, MK_RBUTTON, VK_LBUTTON, false},
        {WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, VK_MBUTTON, true},
        {WM_RBUTTONUP, 0, VK_RBUTTON, false},
        {WM_RBUTTONUP, 0, VK_MBUTTON, false},
    };
    for (const Step& s : steps) {
        appwndproc(nullptr, s.message, s.wparam, 0);
        EXPECT_EQ(keyheld(s.key), s.held) << "message " << s.message << " key " << s.key;
    }
    EXPECT_FALSE(keyheld(-1));
    EXPECT_FALSE(keyheld(256));
}

}  // namespace
