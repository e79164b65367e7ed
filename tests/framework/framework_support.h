// Shared set-up of the framework tests: every test starts from a fresh state record,
// with no window, device or Direct3D object left from the test before it.
#pragma once

#include <gtest/gtest.h>

#include "platform/win32/win32_testing.h"
#include "shell/framework/app.h"

inline void resetframework() {
    appshutdown(0);
    win32clearqueue();  // the quit message of a window closed outside a loop
    getappstate().setdefaults();
    gAppLockEnabled = true;
}

class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override { resetframework(); }
    void TearDown() override { resetframework(); }
};
