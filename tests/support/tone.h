#pragma once
// Tones for the end-to-end tests: how much of a signal's power lies at one frequency.
#include <cmath>
#include <vector>

// Share of the signal's power at hz (Goertzel), 0..1; x is sampled at rate.
inline double ToneShare(const std::vector<double>& x, double hz, double rate) {
    double coeff = 2 * std::cos(2 * M_PI * hz / rate), s1 = 0, s2 = 0, total = 0;
    for (double v : x) {
        double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += v * v;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return total > 0 ? 2 * power / (total * static_cast<double>(x.size())) : 0;
}
