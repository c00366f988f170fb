#pragma once
// What a save running on the device's worker shares with the window: how far it is, and the
// window's word to stop it.
#include <atomic>
#include <cstdint>

struct SaveProgress {
    std::atomic<uint32_t> permille{0};  // of the content's frames read and encoded
    std::atomic<bool> cancel{false};    // the save ends at its next block; nothing is named
};
