#pragma once
// A ramp input: 16-bit stereo frames whose value rises by one each frame (wrapping), the same on
// both channels, so that every frame a recording of it lost shows as a jump.
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> RampFrames(size_t frames) {
    std::vector<uint8_t> raw;
    raw.reserve(frames * 4);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            raw.push_back(static_cast<uint8_t>(i & 0xFF));
            raw.push_back(static_cast<uint8_t>((i >> 8) & 0xFF));
        }
    return raw;
}

// The left channel of a recording of the ramp.
inline std::vector<uint16_t> RampValues(const std::vector<uint8_t>& raw) {
    std::vector<uint16_t> left;
    left.reserve(raw.size() / 4);
    for (size_t at = 0; at + 4 <= raw.size(); at += 4)
        left.push_back(static_cast<uint16_t>(raw[at] | raw[at + 1] << 8));
    return left;
}

// Where the ramp has begun: past its first hundred steps of one (what came before is the silence
// before the input played).
inline size_t RampStart(const std::vector<uint16_t>& v) {
    size_t i = 0;
    for (size_t run = 0; i + 1 < v.size() && run < 100; ++i)
        run = static_cast<uint16_t>(v[i] + 1) == v[i + 1] ? run + 1 : 0;
    return i;
}
