#pragma once
// Where takes live while they are recorded: the user's state folder (on disk, not a RAM-backed
// /tmp), each take locked by the process that records it, so that a take whose process is gone
// (an orphan) can be told apart and offered back, and a live one of another instance is left alone.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace take_store {

// $XDG_STATE_HOME/miravell (default ~/.local/state/miravell), made when missing; $TMPDIR (or
// /tmp) when that cannot be made or written.
std::string Folder();

// Creates a new, empty take file in Folder(), locked by this process for as long as fd is open.
// Returns the descriptor (-1 on failure) and its path.
int Create(std::string* path);

// A take file: named as Create names them, in the state folder or the fallback folder.
bool IsTake(const std::string& path);

// Takes the lock of a take that is open on fd; false when another process holds it.
bool Lock(int fd);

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
