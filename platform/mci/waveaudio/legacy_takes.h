#pragma once
// Migration: the unmarked takes of the release before takes carried a mark (see legacy_takes.cpp).
#include <sys/stat.h>

#include "platform/mci/waveaudio/riff.h"

namespace take_store {

// A take of the release before the mark, open on fd: in the state folder (the caller knows), in
// exactly the layout that release wrote, and last written before this release first looked. A
// user's own file put there later, or any file of another layout, is never taken for one.
bool IsLegacyTake(int fd, const WaveChunks& chunks, const struct stat& st);

}  // namespace take_store
