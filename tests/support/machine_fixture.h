// A fresh machine for each test: headless windows, debugger open, filters off,
// no cartridge, reset done.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Bytes into internal RAM at an address, and PC there.
    void load_program(uint32_t address, std::initializer_list<uint8_t> bytes);
    // Every message-log line, in order.
    std::vector<std::string> log_lines() const;
    // Log lines added since the last call.
    std::vector<std::string> new_log_lines();
    void clear_log();

private:
    int log_cursor_ = 0;
};

// The XDG_DATA_HOME of this test process (a fresh temporary folder): flash
// saves land in <it>/Varnel/saves, states in <it>/Varnel/states.
std::string test_data_home_path();

// Bytes as "C7 F3 04 " for messages and comparisons.
std::string hex_bytes(const std::vector<uint8_t>& bytes);

// Runs varnel-cli with arguments; returns its exit status, fills stdout and stderr.
int run_cli(const std::vector<std::string>& args, std::string& out, std::string& err);
// The same for any program (a build tool such as varnel-asm).
int run_program(const std::string& path, const std::vector<std::string>& args, std::string& out, std::string& err);
