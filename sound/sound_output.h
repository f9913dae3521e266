// The console's sound output: the T6W28 and the two 8-bit DACs (0xA2 left, 0xA3 right)
// mixed on the chip's 3.072 MHz clock into a band-limited, DC-free 16-bit stereo stream.
// Writes are stamped with the Z80 clock of the instruction making them, and the sources
// are rendered up to that moment before the write takes effect.
//
//   sound_start(48000.0, sink);   // synthesis from now on; frames go to sink
//   ...emulate...                  // chip and DAC writes are rendered as they come
//   sound_update();                // renders up to now, hands complete frames out
//   sound_stop();                  // the rest goes out; synthesis off
//
// Public: the functions below and the DAC state. While synthesis is off (the default)
// writes only update the registers: nothing is rendered and nothing costs time.
#pragma once
#include <cstdint>

// Receives interleaved left/right frames; called from within the emulation.
using SoundSink = void (*)(const int16_t* frames, int count);

// The DACs' last values, 0x80 = silence: [0] left (0xA2), [1] right (0xA3).
extern uint8_t dac_value[2];
// One DAC step: full scale (0x00 to 0xFF) is twice a tone channel's level.
constexpr float DAC_STEP = 4800.0f / 128.0f;

// After a save state's load (the chip's and DACs' blocks and the Z80's count replaced):
// a running stream starts again from the loaded levels.
void sound_state_loaded();
// The machine's reset: what was rendered goes out, the chip goes silent, the DACs to 0x80.
void sound_reset();
// A write to the chip's port 0x4000 or 0x4001 (from the Z80 or, routed, the main CPU).
void sound_chip_port_write(uint16_t address, uint8_t value);
// A main-CPU write of `value` to 0xA2 or 0xA3.
void sound_dac_write(uint32_t address, uint8_t value);

// Starts synthesis at `rate` frames per second, handing frames to `sink`; a running
// stream is stopped first.
void sound_start(double rate, SoundSink sink);
// Renders up to now and hands out what is complete, then stops synthesis.
void sound_stop();
bool sound_running();
// Renders up to now and hands every complete frame to the sink.
void sound_update();
// A fine change of the output rate from now on (the desktop's rate control).
void sound_set_rate(double rate);

// The sound clock now: Z80 clocks, counted on across resets.
uint64_t sound_clock();
// The same operations at a given sound clock (not before what is rendered), for callers
// that keep their own time.
void sound_chip_write_at(uint64_t clock, uint16_t address, uint8_t value);
void sound_dac_write_at(uint64_t clock, uint32_t address, uint8_t value);
void sound_update_at(uint64_t clock);
