// Runs a CP/M-80 .COM program on the Z80 core with all 64 KiB mapped as RAM through the
// core's own map builder: the program loads at 0x0100, BDOS calls at 0x0005 print
// (C = 2: the character in E; C = 9: the '$'-terminated string at DE), and a jump to
// 0x0000 (warm boot) ends the run.
//
//   const CpmRun run = run_cpm_program(VARNEL_TESTDATA "/z80/zexdoc.com", 100'000'000'000);
//   EXPECT_TRUE(run.finished) << run.output;
#pragma once
#include <cstdint>
#include <string>

struct CpmRun {
    bool loaded = false;   // the file could be read and fits below the BDOS
    bool finished = false; // warm boot reached
    uint64_t cycles = 0;
    std::string output;
};

// Stops after cycle_limit cycles if the program has not ended by then.
CpmRun run_cpm_program(const std::string& path, uint64_t cycle_limit);
