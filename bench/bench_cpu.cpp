// Speed of the TLCS-900/H interpreter on a loop of typical code in RAM:
// execute_instruction alone, and the whole emulate_step. "x_real_time" is the
// emulated main-CPU cycles per second divided by the console's 6.144 MHz.
//
//   build/bench/bench_cpu --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/startup.h"
#include "core/machine.h"
#include "cpu/execute.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"

namespace {

constexpr double REAL_CLOCK_HZ = 6.144e6;
constexpr uint32_t LOOP = 0x4000;

// Loads, ALU on registers and memory, register-indirect and indexed operands,
// a conditional and an unconditional relative jump, a call and a return.
const uint8_t typical_loop[] = {
    0x41, 0x00, 0x10, 0x00, 0x00, // 4000 LD XBC,0x00001000
    0x42, 0x00, 0x20, 0x00, 0x00, // 4005 LD XDE,0x00002000
    0x21, 0x05,                   // 400A LD A,0x05
    0xC9, 0xC8, 0x03,             // 400C ADD A,0x03
    0xB1, 0x41,                   // 400F LD (XBC),A
    0x81, 0x26,                   // 4011 LD H,(XBC)
    0x92, 0x83,                   // 4013 ADD HL,(XDE)
    0x9A, 0x04, 0x8B,             // 4015 ADD (XDE+4),HL
    0xD8, 0x63,                   // 4018 INC 3,WA
    0xDB, 0xCF, 0x00, 0x01,       // 401A CP HL,0x0100
    0x66, 0x02,                   // 401E JR Z,0x4022
    0x00,                         // 4020 NOP
    0x00,                         // 4021 NOP
    0x1C, 0x00, 0x41,             // 4022 CALL 0x4100
    0x68, 0xD9,                   // 4025 JR T,0x4000
};

void prepare_machine()
{
    static bool started = false;
    if (!started) {
        headless::reset_all();
        headless_startup("");
        started = true;
    }
    machine_reset();
    for (unsigned i = 0; i < sizeof typical_loop; ++i) internal_ram[LOOP + i] = typical_loop[i];
    internal_ram[0x4100] = 0x0E; // RET
    set_XSP(0x6000);
    regs.PC = LOOP;
}

void report(benchmark::State& state, uint64_t instructions, uint64_t cycles)
{
    state.counters["instr_per_s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(double(cycles) / REAL_CLOCK_HZ, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(int64_t(instructions));
}

constexpr int BATCH = 1000;

void BM_execute_instruction(benchmark::State& state)
{
    prepare_machine();
    uint64_t cycles = 0, instructions = 0;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) cycles += execute_instruction();
        instructions += BATCH;
    }
    benchmark::DoNotOptimize(cycles);
    report(state, instructions, cycles);
}
BENCHMARK(BM_execute_instruction);

void BM_emulate_step(benchmark::State& state)
{
    prepare_machine();
    const uint64_t start = total_cycles;
    uint64_t instructions = 0;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) emulate_step();
        instructions += BATCH;
    }
    report(state, instructions, total_cycles - start);
}
BENCHMARK(BM_emulate_step);

} // namespace

BENCHMARK_MAIN();
