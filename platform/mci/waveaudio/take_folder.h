#pragma once
// Where takes live while they are recorded: the user's state folder (on disk, not a RAM-backed
// /tmp), each take locked by the process that records it, so that a take whose process is gone
// (an orphan) can be told apart and offered back, and a live one of another instance is left alone.
// A take carries a mark in its header that only Miravell writes: a file without it is never
// deleted, mended or offered, whatever its name and wherever it is.
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/mci/waveaudio/riff.h"

namespace take_store {

// $XDG_STATE_HOME/miravell (default ~/.local/state/miravell).
std::string StateFolder();
// The fallback when the state folder cannot take a take: $TMPDIR/miravell-<uid> (TMPDIR defaults
// to /tmp), private to the user; never a link or another user's folder.
std::string FallbackFolder();

// Creates a new take in the state folder (made when missing), else in the fallback folder,
// starting with header (which carries the mark), locked by this process for as long as the
// descriptor is open. A folder counts only when the header can be written and some room is left
// behind it. Returns the descriptor, or -1 when neither folder can take it: Failure() then says
// why, and the error's text names both folders. Nothing is synced here, so Record never waits on a
// slow disk: the recorder makes the header and the name durable first thing.
int Create(const std::vector<uint8_t>& header, std::string* path);
// Why the last Create failed, one clause per folder.
std::string Failure();

// Takes the lock of a take that is open on fd; false when another process holds it.
bool Lock(int fd);

// Deletes the take open on fd, if path still names that very file (a save may have put another
// file under its name). True when it is gone from path.
bool Remove(int fd, const std::string& path);

// What the scan of the folders asks of the policy.
// The fallback folder is there and private to the user (it is not made).
bool PrivateFallback();
// The folder with its links resolved; "" when it does not exist.
std::string RealFolder(const std::string& folder);
// Named as Create names takes.
bool HasTakeName(const std::string& name);
// When the take of that name started: its name's stamp, else the file's time.
std::time_t RecordedAt(const std::string& name, const struct stat& st);
// The header on disk is exactly the one we would write for the size it states.
bool HasOurLayout(int fd, const WaveChunks& chunks);

}  // namespace take_store
