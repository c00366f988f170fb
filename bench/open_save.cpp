// The "open" and "save" figures: a large file's open against a small one's, a long take's save vs cp.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"

namespace {

// Writes only the header, which claims dataBytes of audio, then lets truncate lengthen the file so
// the data reads back as zeros without being written: for 1 MiB the file is header.size() +
// 1048576 bytes.
std::string SparseWave(const std::string& path, uint64_t dataBytes) {
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(PcmFormat(2, 44100, 16)), dataBytes, false);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), header.size());
    truncate(path.c_str(), static_cast<off_t>(header.size() + dataBytes));
    return path;
}

// Each run times the open and its close together, and the figure is the median of the runs.
double OpenSeconds(const std::string& path, int times) {
    std::vector<double> runs;
    for (int i = 0; i < times; ++i) {
        const auto start = Clock::now();
        const MCIDEVICEID id = OpenWave(path);
        mciSendCommandA(id, MCI_CLOSE, 0, 0);
        runs.push_back(Seconds(Clock::now() - start));
    }
    return Median(runs);
}

// A command that exits non-zero gives -1; the time includes starting the shell.
double TimeCommand(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return Seconds(Clock::now() - start);
}

}  // namespace

void OpenLargeFile(const std::string& dir) {
    const std::string small = SparseWave(dir + "/one-mib.wav", 1 << 20);
    const std::string large = SparseWave(dir + "/one-gib.wav", uint64_t{1} << 30);
    // These runs only warm up, and their result is dropped.
    OpenSeconds(small, 20);  // warm up
    const double s = OpenSeconds(small, 301);
    const double l = OpenSeconds(large, 301);
    // The large file passes if its median open is under 1.5 times the small one's, both in
    // microseconds.
    Line("open 1 GiB vs 1 MiB file (median)", l * 1e6, std::to_string(s * 1e6).substr(0, 7) + " us (1 MiB)", l / s, true,
         l / s < 1.5, "us");
}

// Saving a 10 min recording against copying a file of its size. The take is reached through the
// device alone: its first save goes to a path of ours, which is then the copies' source.
void SaveLongRecording(const std::string& dir) {
    SetDisk(dir, false);
    const MCIDEVICEID id = StartRecording();
    const bool ok = RecordFor(id, 10 * 60 * 1000, std::chrono::seconds(150));
    StopRecording(id);
    const std::string content = dir + "/take.wav";
    // The first save has no replace flag, because take.wav is a new path; this file is then the
    // source of every copy.
    MCI_SAVE_PARMSA first;
    first.lpfilename = content.c_str();
    if (!ok || mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&first)) != 0) {
        mciSendCommandA(id, MCI_CLOSE, 0, 0);
        Line("save 10 min (106 MB) vs cp + sync (median)", 0, ok ? "the first save failed" : "recording did not finish",
             0, false, false, "s");
        return;
    }
    std::vector<double> ours, cp, cpSync;
    for (int i = 0; i < 3; ++i) {
        const std::string target = dir + "/saved.wav";
        // Plain cp and cp followed by sync of the copy are timed in the same round as the save, so
        // all three see the same disk state.
        cp.push_back(TimeCommand("cp '" + content + "' '" + dir + "/copy.wav'"));
        cpSync.push_back(TimeCommand("cp '" + content + "' '" + dir + "/copy2.wav' && sync '" + dir + "/copy2.wav'"));
        MCI_SAVE_PARMSA s;
        s.lpfilename = target.c_str();
        const auto start = Clock::now();
        // The same name each round: replacing it is asked for, as the window does after its question.
        const MCIERROR err =
            mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_SAVE_REPLACE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&s));
        ours.push_back(err ? -1 : Seconds(Clock::now() - start));
    }
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    // After sorting three runs, index 1 is the median, and a failed run's -1 sorts to index 0:
    // {-1, 2.1, 2.3} gives -1, so one failure spoils the figure.
    std::sort(ours.begin(), ours.end());
    std::sort(cp.begin(), cp.end());
    std::sort(cpSync.begin(), cpSync.end());
    const double o = ours[0] < 0 ? -1 : ours[1], c = cp[0] < 0 ? -1 : cp[1], cs = cpSync[0] < 0 ? -1 : cpSync[1];
    if (o < 0 || c <= 0 || cs <= 0) {
        Line("save 10 min (106 MB) vs cp + sync (median)", o, "a run failed", 0, false, false, "s");
        return;
    }
    // The save passes if it takes under 1.5 times cp + sync.
    Line("save 10 min (106 MB) vs cp + sync (median)", o, std::to_string(cs).substr(0, 6) + " s cp+sync", o / cs, true,
         o / cs < 1.5, "s");
    Line("save 10 min (106 MB) vs plain cp (median)", o, std::to_string(c).substr(0, 6) + " s cp", o / c, true, o / c < 1.5,
         "s");
}
