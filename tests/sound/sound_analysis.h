// Measuring recorded sound in tests: capture of the synthesised frames, a WAV reader and a
// windowed power spectrum with peak and band measures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Recording {
    std::vector<float> left, right;
};

// Installs a sink that appends to `recording` and starts synthesis at 48 kHz.
void start_capture(Recording& recording);
// Reads a 16-bit stereo RIFF/WAVE file; false when it is not one.
bool read_wav(const std::string& path, int& rate, Recording& recording);

struct Spectrum {
    std::vector<double> power;   // bins 0 .. n/2
    double bin_hz = 0;
    // The frequency of the strongest bin between lo and hi, refined between its neighbours.
    double peak_hz(double lo, double hi) const;
    // Strongest and mean power of the bins between lo and hi.
    double max_power(double lo, double hi) const;
    double mean_power(double lo, double hi) const;
};
// Hann-windowed spectrum of n samples (a power of two) starting at `first`.
Spectrum spectrum(const std::vector<float>& x, size_t first, size_t n, double rate);

double rms(const std::vector<float>& x, size_t first, size_t count);
double decibels(double ratio_of_powers);
