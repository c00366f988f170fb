#pragma once
// The device's own file calls, seen and steered by a test: this program defines write, pwrite,
// fdatasync, fsync and the naming calls, so the device's code (linked in statically) calls these,
// which pass on to the C library. A test may log them, fail them with an errno, or slow them,
// for files whose path holds a given part (the take folder's "take-", a save's target folder).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace file_calls {

enum class Call { Write, Pwrite, Fdatasync, Fsync, Name, Unlink };

struct Event {
    Call call;
    std::chrono::steady_clock::time_point at;  // when the call returned
    std::chrono::steady_clock::time_point began;  // Fdatasync/Fsync: when it was called (the rest is the disk's)
    std::string path;                          // the file (for a naming call: the new name)
    uint64_t inode = 0;
    int64_t offset = -1;                       // Write/Pwrite: where the bytes went
    std::vector<uint8_t> bytes;                // Write/Pwrite: what was written
    bool isFolder = false;                     // Fsync of a folder
    int err = 0;                               // the errno of a call that was failed on purpose
};

// Calls on paths holding `part` from now on: logged, and those of `failing` fail with err (logged
// with it).
void Watch(const std::string& part);
void Fail(Call failing, int err);
// Calls of this kind on watched paths take this much longer.
void Slow(Call slowed, std::chrono::milliseconds extra);
// Stops watching, failing and slowing; returns the log.
std::vector<Event> Stop();

}  // namespace file_calls
