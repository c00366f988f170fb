// The orphan scan: which files are takes of ours, and the takes a crash left, mended and offered.
#include "platform/mci/waveaudio/orphan_scan.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mci/waveaudio/file_io.h"
#include "platform/mci/waveaudio/legacy_takes.h"
#include "platform/mci/waveaudio/take_folder.h"
#include "platform/mci/waveaudio/wave_format.h"

namespace take_store {
namespace {

enum class Found { NotOurs, Empty, Sound };

// Reads an unlocked take; brings its header up to the data on disk.
Found Inspect(int fd, bool inState, Orphan* orphan) {
    WaveChunks chunks;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || !FindWaveChunks(fd, &chunks))
        return Found::NotOurs;
    const bool legacy = inState && IsLegacyTake(fd, chunks, st);
    if (!chunks.takeMark && !legacy)
        return Found::NotOurs;
    if (!HasOurLayout(fd, chunks))
        return Found::NotOurs;  // marked, but not as we write: leave it as it is
    WaveFormat format;
    if (!ParseFmt(chunks.fmtBody, &format))
        return Found::NotOurs;
    const uint32_t blockAlign = format.blockAlign;
    orphan->rate = format.rate;
    if (blockAlign == 0 || orphan->rate == 0 || static_cast<uint64_t>(st.st_size) < chunks.dataOffset)
        return Found::NotOurs;
    const uint64_t onDisk = static_cast<uint64_t>(st.st_size) - chunks.dataOffset;
    const uint64_t whole = onDisk - onDisk % blockAlign;
    if (whole != chunks.dataBytes) {
        // Only a header of our own layout is rewritten in place; the data is never moved.
        std::vector<uint8_t> header = BuildWaveHeader(chunks.fmtBody, whole, true, chunks.takeMark);
        if (header.size() != chunks.dataOffset || !WriteAllAt(fd, header.data(), header.size(), 0))
            return Found::NotOurs;
        // A failing disk may lose this mend; the data stays, and the next scan mends it again.
        (void)fdatasync(fd);
        // An old take keeps its time, or the next scan would no longer know it for one.
        if (legacy) {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            futimens(fd, times);
        }
    }
    orphan->frames = whole / blockAlign;
    return orphan->frames > 0 ? Found::Sound : Found::Empty;
}

}  // namespace

bool IsTake(int fd, const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!HasTakeName(name))
        return false;
    const std::string folder = RealFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    const bool inState = !folder.empty() && folder == RealFolder(StateFolder());
    const bool inFallback = !inState && !folder.empty() && folder == RealFolder(FallbackFolder()) && PrivateFallback();
    if (!inState && !inFallback)
        return false;
    struct stat st {};
    WaveChunks chunks;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || !FindWaveChunks(fd, &chunks))
        return false;
    return chunks.takeMark || (inState && IsLegacyTake(fd, chunks, st));
}

bool IsTake(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool take = IsTake(fd, path);
    close(fd);
    return take;
}

std::vector<Orphan> FindOrphans() {
    std::vector<Orphan> found;
    const std::string state = RealFolder(StateFolder());
    std::vector<std::string> folders{state};
    if (PrivateFallback()) {
        std::string fallback = RealFolder(FallbackFolder());
        if (fallback != state)
            folders.push_back(fallback);
    }
    for (const std::string& folder : folders) {
        DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (!HasTakeName(name))
                continue;
            std::string path = folder + "/" + name;
            int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0)
                continue;
            // A locked take is being recorded right now.
            if (!Lock(fd)) {
                close(fd);
                continue;
            }
            Orphan orphan;
            orphan.path = path;
            struct stat st {};
            fstat(fd, &st);
            orphan.recorded = RecordedAt(name, st);
            switch (Inspect(fd, folder == state, &orphan)) {
            case Found::Sound: found.push_back(orphan); break;
            case Found::Empty: Remove(fd, path); break;  // ours, and nothing was recorded: no question worth asking
            case Found::NotOurs: break;
            }
            close(fd);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const Orphan& a, const Orphan& b) { return a.recorded > b.recorded; });
    return found;
}

}  // namespace take_store
