/*
 * Reads and appends unsigned little-endian integers of 16, 32 and 64 bits, byte by byte, so the
 * host's byte order and the pointer's alignment never matter; each wider form is built from two
 * narrower halves, low half first.
 */
#pragma once
// Little-endian fields, as RIFF headers and fmt chunks store every number.
#include <cstdint>
#include <vector>

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | uint32_t{Le16(p + 2)} << 16; }
inline uint64_t Le64(const uint8_t* p) { return Le32(p) | uint64_t{Le32(p + 4)} << 32; }

inline void PutLe16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void PutLe32(std::vector<uint8_t>& v, uint32_t x) {
    PutLe16(v, static_cast<uint16_t>(x));
    PutLe16(v, static_cast<uint16_t>(x >> 16));
}
inline void PutLe64(std::vector<uint8_t>& v, uint64_t x) {
    PutLe32(v, static_cast<uint32_t>(x));
    PutLe32(v, static_cast<uint32_t>(x >> 32));
}
