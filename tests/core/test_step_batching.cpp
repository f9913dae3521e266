// Block transfers batched in one step (core/machine.h step_batching) leave the
// machine exactly as element by element: the same save state, the same
// instruction history, in fewer steps. Checked on third-party cartridges whose
// frames copy to video RAM with LDIRW (skipped when absent), at the step that
// reaches line 152: a step both ways end on (counted steps would not be).
#include "tests/support/machine_fixture.h"

#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "core/hooks.h"
#include "core/machine.h"
#include "core/save_state.h"
#include "core/timers.h"

namespace {

struct FramesRun {
    std::vector<std::vector<uint8_t>> state; // the save state's blocks
    std::vector<unsigned> history;
    uint64_t steps = 0;
};

FramesRun run_frames(const std::string& path, int frames, bool batching)
{
    FramesRun run;
    if (!load_rom(path.c_str())) return run;
    machine_reset();
    step_batching = batching;
    for (int f = 0; f < frames; ++f) {
        const uint64_t target = vblank_frames + 1;
        while (vblank_frames < target) {
            emulate_step();
            ++run.steps;
        }
    }
    step_batching = false;
    timers_settle();
    for (size_t i = 0; i < state_block_count; ++i) {
        const StateBlock& b = state_blocks[i];
        const uint8_t* bytes = static_cast<const uint8_t*>(b.data);
        run.state.emplace_back(bytes, bytes + (bytes ? b.size : 0));
    }
    // Oldest record first (the ring's count runs on across runs).
    for (unsigned k = HISTORY_RING; k > 0; --k) run.history.push_back(history_ring[(history_recorded - k) % HISTORY_RING]);
    unload_rom();
    return run;
}

using StepBatching = MachineTest;

} // namespace

TEST_F(StepBatching, CartridgesEndInTheSameStateInFewerSteps)
{
    for (const char* name : {"bomberman.ngp", "mix.ngp", "pdroms3.ngp"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VARNEL_TESTDATA) + "/roms/" + name;
        const FramesRun single = run_frames(path, 240, false);
        if (single.state.empty()) GTEST_SKIP() << "cartridge not found: " << path;
        const FramesRun batched = run_frames(path, 240, true);
        // vblank_frames counts on across resets, so the second run's is the larger.
        for (size_t i = 0; i < state_block_count; ++i) {
            if (std::string(state_blocks[i].name) == "timers.vblank_frames") continue;
            EXPECT_TRUE(batched.state[i] == single.state[i]) << state_blocks[i].name << " differs";
        }
        EXPECT_EQ(batched.history, single.history);
        EXPECT_LT(batched.steps, single.steps);
    }
}
