// The "stop" figure: how long Stop takes on a disk whose sync takes 200 ms (an LD_PRELOAD'ed
// fdatasync), against the same on a plain disk. Each side is a child of this program that records
// 3 s takes on the disk driver and prints the median Stop in milliseconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "platform/mci/mci.h"

namespace {

// Runs this program again through the shell with --stop-child, under LD_PRELOAD when preload is
// given. Its output goes into dir/stop.txt and its errors are discarded. A nonzero exit, a missing
// file or a first word that is not a number all give -1.
double ChildStopMs(const std::string& self, const std::string& dir, const std::string& preload) {
    const std::string out = dir + "/stop.txt";
    const std::string command = (preload.empty() ? std::string() : "LD_PRELOAD=" + preload + " ") + "'" + self +
                                "' --stop-child > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return -1;
    double ms = -1;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &ms) != 1)
            ms = -1;
        std::fclose(f);
    }
    return ms;
}

}  // namespace

// Makes five 3 s takes. Each is opened with an empty element name, recorded without waiting, and
// stopped with MCI_WAIT, so the span timed is the whole Stop. A failed open or record returns 1
// before anything is printed, which the parent reads as -1.
int StopChild() {
    std::vector<double> stops;
    for (int i = 0; i < 5; ++i) {
        MCI_OPEN_PARMSA open{};
        open.lpstrDeviceType = "waveaudio";
        open.lpstrElementName = "";
        if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)))
            return 1;
        MCI_RECORD_PARMS rec{};
        if (mciSendCommandA(open.wDeviceID, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&rec)))
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        MCI_GENERIC_PARMS g{};
        const auto before = std::chrono::steady_clock::now();
        mciSendCommandA(open.wDeviceID, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
        stops.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        mciSendCommandA(open.wDeviceID, MCI_CLOSE, MCI_WAIT, 0);
    }
    std::printf("%.2f\n", Median(stops));
    return 0;
}

// The preload library is looked for beside this executable, and the plain run goes before the slow
// one. The ratio falls to 0 when the plain run failed. The goal is met only for a slow median from
// 0 to 100 ms: slow 40 and plain 20 print ratio 2.000 and met, while a failed slow run (-1) prints
// NOT met.
void StopTime(const std::string& dir, const std::string& self) {
    const std::string preload = std::filesystem::path(self).parent_path().string() + "/libslow_sync.so";
    const double plain = ChildStopMs(self, dir, ""), slow = ChildStopMs(self, dir, preload);
    char reference[64];
    std::snprintf(reference, sizeof reference, "%.1f ms plain disk", plain);
    std::printf("%-52s ours %8.1f ms  reference %-22s ratio %7.3f  goal <= 100 ms %s\n",
                "Stop after 3 s, disk with a 200 ms sync (median of 5)", slow, reference, plain > 0 ? slow / plain : 0.0,
                slow >= 0 && slow <= 100 ? "met" : "NOT met");
    std::fflush(stdout);
}
