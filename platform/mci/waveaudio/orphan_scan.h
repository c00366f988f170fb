#pragma once
// Takes a crash left: found in the take folders, mended to what reached the disk, and offered.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace take_store {

// A take of ours, open on fd: named and placed as Create places them, and marked (or a take of an
// older release, see legacy_takes.h).
bool IsTake(int fd, const std::string& path);
bool IsTake(const std::string& path);

struct Orphan {
    std::string path;
    uint64_t frames = 0;
    uint32_t rate = 0;
    std::time_t recorded = 0;  // when the recording started
};

// The orphans with sound in them, newest first. Their headers are brought up to the data that
// reached the disk (a crash can leave the header a little behind); orphans without sound are
// removed. Locked takes (recording now, here or in another instance) are never touched.
std::vector<Orphan> FindOrphans();

}  // namespace take_store
