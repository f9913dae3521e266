/*
 * Turns 16-bit sound, captured live or read from a file, into float samples and measures it.
 * Samples keep their 16-bit scale, so an RMS of 1000 means 1000 sample steps. Live frames arrive
 * through a callback with no context argument, so one global pointer names the Recording being
 * filled. Spectrum powers are not normalised for length or window: compare them as ratios within
 * one spectrum.
 */
#include "tests/sound/sound_analysis.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>

#include "sound/sound_output.h"

namespace {

// Not owned: the Recording must outlive the synthesis that feeds it.
Recording* capture_target = nullptr;

void capture(const int16_t* frames, int count)
{
    for (int i = 0; i < count; ++i) {
        capture_target->left.push_back(frames[2 * i]);
        capture_target->right.push_back(frames[2 * i + 1]);
    }
}

// In place and unscaled; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // j steps through the bit-reversed indices: for n = 8, i = 1 gives 4 and i = 3 gives 6.
    // Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * M_PI / double(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

void start_capture(Recording& recording)
{
    // Set before the start, because capture dereferences it unchecked.
    capture_target = &recording;
    sound_start(48000.0, capture);
}

bool read_wav(const std::string& path, int& rate, Recording& recording)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0)
        return false;
    if (le32(&bytes[4]) != bytes.size() - 8 || le16(&bytes[20]) != 1 || le16(&bytes[22]) != 2 || le16(&bytes[34]) != 16)
        return false;
    // The data chunk must directly follow a 16-byte format chunk, so files with extra chunks are
    // refused.
    if (std::memcmp(&bytes[36], "data", 4) != 0 || le32(&bytes[40]) != bytes.size() - 44) return false;
    rate = int(le32(&bytes[24]));
    for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
        recording.left.push_back(int16_t(le16(&bytes[i])));
        recording.right.push_back(int16_t(le16(&bytes[i + 2])));
    }
    return true;
}

Spectrum spectrum(const std::vector<float>& x, size_t first, size_t n, double rate)
{
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        // Samples past the end of the recording count as silence.
        a[i] = first + i < x.size() ? x[first + i] * w : 0.0;
    }
    fft(a);
    Spectrum s;
    s.bin_hz = rate / double(n);
    s.power.resize(n / 2 + 1);
    for (size_t i = 0; i <= n / 2; ++i) s.power[i] = std::norm(a[i]);
    return s;
}

double Spectrum::peak_hz(double lo, double hi) const
{
    // Rounds down, so the search can begin just below lo: at 0.732 Hz a bin, 50 Hz gives bin 68,
    // 49.8 Hz.
    size_t best = size_t(lo / bin_hz);
    for (size_t i = best; i < power.size() && double(i) * bin_hz <= hi; ++i)
        if (power[i] > power[best]) best = i;
    if (best == 0 || best + 1 >= power.size()) return double(best) * bin_hz;
    // Fits a parabola through three log powers; 1e-30 keeps the log of silence finite. Logs 0, 2,
    // 1 give an offset of +1/6 bin.
    const double a = std::log(power[best - 1] + 1e-30), b = std::log(power[best] + 1e-30),
                 c = std::log(power[best + 1] + 1e-30);
    const double d = a - 2 * b + c;
    const double offset = d == 0 ? 0 : 0.5 * (a - c) / d;
    return (double(best) + offset) * bin_hz;
}

double Spectrum::max_power(double lo, double hi) const
{
    double m = 0;
    for (size_t i = size_t(lo / bin_hz); i < power.size() && double(i) * bin_hz <= hi; ++i) m = std::max(m, power[i]);
    return m;
}

double Spectrum::mean_power(double lo, double hi) const
{
    double sum = 0;
    int count = 0;
    for (size_t i = size_t(lo / bin_hz); i < power.size() && double(i) * bin_hz <= hi; ++i, ++count) sum += power[i];
    return count ? sum / count : 0;
}

double rms(const std::vector<float>& x, size_t first, size_t count)
{
    double sum = 0;
    for (size_t i = first; i < first + count && i < x.size(); ++i) sum += double(x[i]) * x[i];
    // Divides by the requested count even when the recording ends sooner, which lowers the result.
    return count ? std::sqrt(sum / double(count)) : 0;
}

// Amplitude ratios must be squared first: half the amplitude is 0.25, about -6 dB.
double decibels(double ratio_of_powers) { return 10 * std::log10(ratio_of_powers); }
