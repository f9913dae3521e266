#include "sound/t6w28.h"

#include "sound/step_buffer.h"

T6W28State t6w28;

const float t6w28_gain[16] = {
    1.0f, 0.794328f, 0.630957f, 0.501187f, 0.398107f, 0.316228f, 0.251189f, 0.199526f,
    0.158489f, 0.125893f, 0.1f, 0.0794328f, 0.0630957f, 0.0501187f, 0.0398107f, 0.0f,
};

namespace {

// The chip divides its clock by 16; a tone's counter flips the output each time it has
// counted its period down, so one half-wave lasts 16 x N clocks.
constexpr uint64_t CLOCKS_PER_TICK = 16;
// The noise register: 15 bits, white-noise feedback from bits 0 and 1 into bit 14, as on
// TI's SN76489 (the T6W28's own width and taps are not documented). A write to the noise
// control puts back the top bit alone.
constexpr uint16_t SHIFT_RESET = 0x4000;
// Tones above the audible range (N = 1 to 4: 96 down to 24 kHz) are heard as their mean,
// half the level, which is what the band limit would leave of them anyway; rendering each
// flip would only cost time. With N = 1 the chip is thus a volume-controlled DC level.
constexpr unsigned ULTRASONIC_BELOW = 5;

unsigned period_value(uint16_t n) { return n == 0 ? 1024u : n; }

uint64_t tone_interval(int i) { return CLOCKS_PER_TICK * period_value(t6w28.tone_period[i]); }

bool ultrasonic(int i) { return t6w28.tone_period[i] != 0 && t6w28.tone_period[i] < ULTRASONIC_BELOW; }

// Shifts happen on the rising edge of a flip-flop driven at clock/256, /512, /1024 or by
// the tone-2 period: every 512, 1024, 2048 or 32 x N clocks.
uint64_t noise_interval()
{
    const unsigned rate = t6w28.noise_control & 3;
    if (rate == 3) return 2 * CLOCKS_PER_TICK * period_value(t6w28.noise_period);
    return 512u << rate;
}

float channel_output(int channel)
{
    if (channel == T6W28_NOISE) return float(t6w28.shift & 1);
    if (ultrasonic(channel)) return 0.5f;
    return float(t6w28.tone_output[channel]);
}

// Hands a change of the channel's level on either side to the step buffer.
void emit(int channel, uint64_t clock)
{
    const float out = channel_output(channel) * T6W28_FULL_LEVEL;
    const float left = out * t6w28_gain[t6w28.attenuation[T6W28_LEFT][channel]];
    const float right = out * t6w28_gain[t6w28.attenuation[T6W28_RIGHT][channel]];
    const float dl = left - t6w28.level[T6W28_LEFT][channel];
    const float dr = right - t6w28.level[T6W28_RIGHT][channel];
    if (dl == 0.0f && dr == 0.0f) return;
    t6w28.level[T6W28_LEFT][channel] = left;
    t6w28.level[T6W28_RIGHT][channel] = right;
    step_buffer_delta(clock, dl, dr);
}

void shift_noise()
{
    const unsigned s = t6w28.shift;
    const unsigned feedback = (t6w28.noise_control & 4) ? (s ^ (s >> 1)) & 1 : s & 1;
    t6w28.shift = uint16_t((s >> 1) | feedback << 14);
}

// A tone register: a latch byte gives the period's low four bits, a data byte its high six.
void set_period(uint16_t& period, uint8_t value, bool latch)
{
    if (latch) period = uint16_t((period & 0x3F0) | (value & 0x0F));
    else period = uint16_t((period & 0x00F) | (value & 0x3F) << 4);
}

} // namespace

void t6w28_reset()
{
    t6w28 = T6W28State{};
    for (auto& side : t6w28.attenuation)
        for (uint8_t& a : side) a = 15;
    t6w28.shift = SHIFT_RESET;
}

// Silent from the start, before the machine's first reset.
const bool silent_at_start = (t6w28_reset(), true);

int t6w28_write(int port, uint8_t value)
{
    const bool latch = value & 0x80;
    if (latch) t6w28.latched[port] = (value >> 4) & 7;
    const unsigned reg = t6w28.latched[port];
    const uint8_t data = value & 0x0F;
    if (reg & 1) {
        t6w28.attenuation[port][reg >> 1] = data;
        return int(reg >> 1);
    }
    if (reg == 6) {
        if (port == T6W28_LEFT) return -1;
        t6w28.noise_control = data & 7;
        t6w28.shift = SHIFT_RESET;
        return T6W28_NOISE;
    }
    const int tone = int(reg >> 1);
    if (port == T6W28_LEFT) {
        set_period(t6w28.tone_period[tone], value, latch);
        return tone; // heard as its mean once ultrasonic, and back
    }
    if (tone == 2) set_period(t6w28.noise_period, value, latch);
    return -1;
}

void t6w28_begin(uint64_t clock)
{
    for (int i = 0; i < 3; ++i) t6w28.next_event[i] = clock + tone_interval(i);
    t6w28.next_event[T6W28_NOISE] = clock + noise_interval();
    for (int channel = 0; channel < 4; ++channel) {
        const float out = channel_output(channel) * T6W28_FULL_LEVEL;
        t6w28.level[T6W28_LEFT][channel] = out * t6w28_gain[t6w28.attenuation[T6W28_LEFT][channel]];
        t6w28.level[T6W28_RIGHT][channel] = out * t6w28_gain[t6w28.attenuation[T6W28_RIGHT][channel]];
    }
}

void t6w28_levels(float& left, float& right)
{
    left = right = 0;
    for (int channel = 0; channel < 4; ++channel) {
        left += t6w28.level[T6W28_LEFT][channel];
        right += t6w28.level[T6W28_RIGHT][channel];
    }
}

// The changes go to the step buffer in time order (ties in channel order), so the output
// is the same float sums however the caller cuts time into pieces: a recording and a
// front end that renders once a frame give identical samples.
void t6w28_render(uint64_t to)
{
    uint64_t step[3];
    bool audible[3];
    for (int i = 0; i < 3; ++i) {
        step[i] = tone_interval(i);
        audible[i] = !ultrasonic(i);
        uint64_t& t = t6w28.next_event[i];
        if (audible[i] || t >= to) continue;
        // An ultrasonic tone is heard as its mean: its flips change no level.
        const uint64_t flips = (to - t + step[i] - 1) / step[i];
        t6w28.tone_output[i] ^= uint8_t(flips & 1);
        t += flips * step[i];
    }
    const uint64_t noise_step = noise_interval();
    uint64_t& noise_at = t6w28.next_event[T6W28_NOISE];
    for (;;) {
        // The earliest tone flip before `to` (a tie goes to the lower channel) ...
        int tone = -1;
        uint64_t tone_at = to;
        for (int c = 0; c < 3; ++c)
            if (audible[c] && t6w28.next_event[c] < tone_at) {
                tone = c;
                tone_at = t6w28.next_event[c];
            }
        // ... and the noise's shifts before it: the noise is channel 3, so it comes after
        // a tone flip of the same clock.
        while (noise_at < tone_at) {
            const unsigned before = t6w28.shift & 1;
            shift_noise();
            if ((t6w28.shift & 1) != before) emit(T6W28_NOISE, noise_at);
            noise_at += noise_step;
        }
        if (tone < 0) return;
        t6w28.tone_output[tone] ^= 1;
        emit(tone, tone_at);
        t6w28.next_event[tone] = tone_at + step[tone];
    }
}

void t6w28_update_level(int channel, uint64_t clock)
{
    if (channel >= 0) emit(channel, clock);
}
