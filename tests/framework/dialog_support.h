// Shared set-up of the dialog tests: a dialog with the default elements and a callback that
// records every event, and helpers that send it window messages.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "framework_support.h"
#include "shell/framework/dialog.h"
#include "shell/framework/dialogresources.h"

// Equality lets a test compare the whole recorded list with an expected one, order included.
struct RecordedEvent {
    UINT code;
    int id;
    bool operator==(const RecordedEvent& o) const { return code == o.code && id == o.id; }
};

// GoogleTest finds this by name to print events in failures. Switching back to decimal keeps the
// id out of hexadecimal.
inline void PrintTo(const RecordedEvent& e, std::ostream* os) {
    *os << "{0x" << std::hex << e.code << std::dec << ", " << e.id << "}";
}

class DialogTest : public FrameworkTest {
  protected:
    Dialog dialog;
    std::vector<RecordedEvent> events;

    void SetUp() override {
        FrameworkTest::SetUp();
        gFocusControl = nullptr;
        dialog.init(nullptr, false);
        // The callback is static, so the fixture travels as the context and record() casts it
        // back.
        dialog.setcallback(record, this);
    }
    void TearDown() override {
        dialog.removeallcontrols();
        // The focus pointer is global and would otherwise outlive the controls of this test.
        gFocusControl = nullptr;
        FrameworkTest::TearDown();
    }

    static void record(UINT code, int id, DialogControl*, void* context) {
        static_cast<DialogTest*>(context)->events.push_back({code, id});
    }

    bool mouse(UINT msg, int x, int y, WPARAM wparam = 0) {
        return dialog.msgproc(nullptr, msg, wparam, MAKELPARAM(x, y));
    }
    // Only the answer to the press is returned; the release is sent so that no button stays held.
    bool click(int x, int y) {
        bool down = mouse(WM_LBUTTONDOWN, x, y);
        mouse(WM_LBUTTONUP, x, y);
        return down;
    }
    bool key(UINT msg, WPARAM vk, LPARAM lparam = 0) { return dialog.msgproc(nullptr, msg, vk, lparam); }
    bool press(WPARAM vk) {
        bool down = key(WM_KEYDOWN, vk);
        key(WM_KEYUP, vk);
        return down;
    }
    // The distance sits in the high word as a signed 16-bit value, 120 per notch: -1 becomes -120,
    // stored as 0xFF88.
    static WPARAM wheel(int notches) {
        return MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(notches * 120)));
    }
};
