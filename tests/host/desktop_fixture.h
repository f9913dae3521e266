// The desktop program started on the headless backend: settings loaded from an
// empty (or prepared) store, main window, display, keyboard, debugger open, reset.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/desktop.h"
#include "platform/headless/headless.h"

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the start-up again with a fresh backend, keeping the store.
    bool restart(const std::string& command_line = "", const StartOptions& options = {});
    // Stops the program as at exit (settings saved).
    void stop();

    bool started_ = false;
};

// A cartridge file with a valid header whose start address jumps to itself at
// 0x200040; returns its path. The caller removes it.
std::string write_test_cartridge(const std::string& name);
