// A program poked into RAM through varnel-cli, stepped and inspected.
#include <gtest/gtest.h>

#include "tests/support/machine_fixture.h"

// Runs a seven-instruction loop through one run_cli call whose -e commands act in order on the
// same machine, then compares the whole printed output. The first four steps store 5 + 3 = 8 at
// 0x1000; the next three are CALL, RET and the jump back.
TEST(CpuThroughCli, PokeStepAndReadRegisters)
{
    std::string out, err;
    // LD XBC,0x1000; LD A,5; ADD A,3; LD (XBC),A; CALL 0x4100 (RET); JR T,0x4000
    const int status = run_cli({"-e", "poke 0x4000 0x41 0x00 0x10 0x00 0x00 0x21 0x05 0xC9 0xC8 0x03 0xB1 0x41 "
                                      "0x1C 0x00 0x41 0x68 0xEF",
                                "-e", "poke 0x4100 0x0E", "-e", "reg XSP 0x6000", "-e", "reg PC 0x4000", "-e",
                                "step 4", "-e", "reg A", "-e", "peek 0x1000", "-e", "step 3", "-e", "reg PC",
                                "-e", "reg"},
                               out, err);
    EXPECT_EQ(status, 0) << err;
    // Poke and step print nothing, while setting a register echoes it. JR ends at 0x4011 and 0xEF
    // is -17, so PC is 0x4000 again; RET has restored XSP.
    EXPECT_EQ(out, "XSP=00006000\n"
                   "PC=004000\n"
                   "A=08\n"
                   "08\n"
                   "PC=004000\n"
                   "PC=004000 SR=F800 F'=00 RFP=0 IFF=7 halted=0\n"
                   "XWA0=00000008 XBC0=00001000 XDE0=00000000 XHL0=00000000\n"
                   "XWA1=00000000 XBC1=00000000 XDE1=00000000 XHL1=00000000\n"
                   "XWA2=00000000 XBC2=00000000 XDE2=00000000 XHL2=00000000\n"
                   "XWA3=00000000 XBC3=00000000 XDE3=00000000 XHL3=00000000\n"
                   "XIX=00000000 XIY=00000000 XIZ=00000000 XSP=00006000\n");
}
