#pragma once
// Where takes live while they are recorded: the user's state folder (on disk, not a RAM-backed
// /tmp), each take locked by the process that records it, so that a take whose process is gone
// (an orphan) can be told apart and offered back, and a live one of another instance is left alone.
// A take carries a mark in its header that only Miravell writes: a file without it is never
// deleted, mended or offered, whatever its name and wherever it is.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace take_store {

// $XDG_STATE_HOME/miravell (default ~/.local/state/miravell), made when missing.
std::string StateFolder();
// The fallback when the state folder cannot take a take: $TMPDIR/miravell-<uid> (TMPDIR defaults
// to /tmp), private to the user; never a link or another user's folder.
std::string FallbackFolder();
// The state folder when it can be made and written, else the fallback folder.
std::string Folder();

// Creates a new take in the state folder, else in the fallback folder, starting with header (which
// carries the mark), locked by this process for as long as the descriptor is open. A folder counts
// only when the header can be written and some room is left behind it. Returns the descriptor, or
// -1 when neither folder can take it (Failure() then says why). Nothing is synced here, so Record
// never waits on a slow disk: the recorder makes the header and the name durable first thing.
int Create(const std::vector<uint8_t>& header, std::string* path);
// Why the last Create failed, one clause per folder, for the error the user sees.
std::string Failure();

// A take of ours, open on fd: named and placed as Create places them, and marked (or a take of an
// older release, see IsLegacyTake in take_store.cpp).
bool IsTake(int fd, const std::string& path);
bool IsTake(const std::string& path);

// Takes the lock of a take that is open on fd; false when another process holds it.
bool Lock(int fd);

// Deletes the take open on fd, if path still names that very file (a save may have put another
// file under its name). True when it is gone from path.
bool Remove(int fd, const std::string& path);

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
