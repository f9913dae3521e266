// The T6W28: Toshiba's stereo version of the SN76489 tone/noise chip, clocked at 3.072 MHz
// like the Z80. Three square-wave tones, f = clock / (32 x N) for a 10-bit period N, and a
// noise generator; each of the four channels has a 4-bit attenuation (2 dB a step, 15 =
// off) for the left and another for the right output.
//
// Two write ports, each with its own latched register (SN76489 byte format: a latch byte
// 1rrrdddd selects register r and sets its low bits, a data byte 0xdddddd sets the high
// six bits of a tone period or, for any other register, its four bits):
//   0x4001, left ("tone"):   the three tone periods, heard on both sides; the left
//                             attenuators. A noise-control write here is ignored.
//   0x4000, right ("noise"): the right attenuators, the noise control, and a tone-2 period
//                             that only the noise's "tone 2" rate uses. Tone-0/1 periods
//                             written here are ignored.
//
//   t6w28_reset();                        // silent: every attenuator at 15
//   t6w28_write(T6W28_LEFT, 0x8E);        // tone 0 period low bits = 14
//   t6w28_render(to_clock);               // level changes into the step buffer
//
// Public: the state `t6w28` (one plain block, for saving), the functions below and the
// level constants the mixer shares. Rendering is optional: writes alone keep the registers.
#pragma once
#include <cstdint>

enum : int { T6W28_RIGHT = 0, T6W28_LEFT = 1 };   // port 0x4000, port 0x4001
constexpr int T6W28_NOISE = 3;                     // channel index of the noise

// One channel at attenuation 0 with its output high. Four of them plus both DACs' full
// swing stay inside 16 bits after the high-pass, with room for the steps' overshoot.
constexpr float T6W28_FULL_LEVEL = 4800.0f;

struct T6W28State {
    // Rendering state: the clock of each channel's next counter expiry (the noise's is its
    // next shift) and the level each side last received from each channel.
    uint64_t next_event[4];
    float level[2][4];
    uint16_t tone_period[3];     // 10 bits, from the left port; 0 counts as 1024
    uint16_t noise_period;       // the right port's tone-2 period (noise rate 3)
    uint8_t attenuation[2][4];   // [side][channel], side T6W28_RIGHT / T6W28_LEFT
    uint8_t noise_control;       // bit 2: 1 white, 0 periodic; bits 1-0: shift rate
    uint8_t latched[2];          // register each port's last latch byte selected
    uint8_t tone_output[3];      // the tones' flip-flops
    uint16_t shift;              // 15-bit noise shift register; its bit 0 is the output
};
static_assert(sizeof(T6W28State) == 88, "no padding: the state is saved as its bytes");
extern T6W28State t6w28;

void t6w28_reset();
// Returns the channel whose level the write may have changed (an attenuator, a tone
// period crossing into or out of the ultrasonic range, the noise control), or -1.
int t6w28_write(int port, uint8_t value);
// Starts rendering at `clock`: the counters start afresh and the levels are taken as
// already present in the output (the caller primes the buffer with t6w28_levels).
void t6w28_begin(uint64_t clock);
// Sums of the channels' present levels, left and right.
void t6w28_levels(float& left, float& right);
// Runs the counters up to (not including) `to` and puts every level change into the step
// buffer.
void t6w28_render(uint64_t to);
// After a register write at `clock`: passes a change of the level of the channel the write
// named (t6w28_write's result; -1: none) to the buffer. The other channels' levels are
// current already: every render and every write leaves them so.
void t6w28_update_level(int channel, uint64_t clock);

// The gain of an attenuation step: 10^(-2k/20), 0 for 15.
extern const float t6w28_gain[16];
