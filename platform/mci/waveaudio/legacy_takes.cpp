// Migration: takes of the release before takes were marked. Such a take is recognised only in the
// state folder, only in exactly the layout that release wrote, and only when it was last written
// before this release first looked; everything else about takes asks for the mark.
#include "platform/mci/waveaudio/legacy_takes.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/mci/waveaudio/take_folder.h"

namespace take_store {
namespace {

// Made by the first scan of a release that marks its takes: unmarked takes of the release before
// are recognised only when they are older than this file.
constexpr const char* kMarkedSince = ".takes-marked-since";

// When the state folder's stamp was made: the first scan of a release that marks takes makes it.
bool MarkedSince(struct timespec* since) {
    const std::string stamp = StateFolder() + "/" + kMarkedSince;
    int fd = open(stamp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        close(fd);
    struct stat st {};
    if (lstat(stamp.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *since = st.st_mtim;
    return true;
}

}  // namespace

bool IsLegacyTake(int fd, const WaveChunks& chunks, const struct stat& st) {
    struct timespec since {};
    if (chunks.takeMark || !MarkedSince(&since) || !HasOurLayout(fd, chunks))
        return false;
    return st.st_mtim.tv_sec < since.tv_sec || (st.st_mtim.tv_sec == since.tv_sec && st.st_mtim.tv_nsec < since.tv_nsec);
}

}  // namespace take_store
