// The "loss" figure: sound lost at the start and end of a short take, beside parecord.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"

namespace {

// Sound lost of a take (its start and its end): the time from Record until Stop returns against the
// length kept, on a paced input. The reference is parecord, from its start until it has exited
// after SIGINT, against the length of its file.
double ParecordLoss(const std::string& dir) {
    const std::string raw = dir + "/loss.raw";
    std::filesystem::remove(raw);
    const auto start = Clock::now();
    const pid_t pr = Spawn({"parecord", "--raw", "--rate=44100", "--channels=2", "--format=s16le", raw});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EndChild(pr);
    const double wall = Seconds(Clock::now() - start) * 1000;
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(raw, ec);
    return ec ? -1 : wall - static_cast<double>(bytes) / 176.4;
}

}  // namespace

void StartLoss(const std::string& dir) {
    if (!ServerAnswers())
        return;
    unsetenv("SDL_AUDIODRIVER");
    const pid_t keep = StartKeepalive("20");
    std::vector<double> loss, reference;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        const MCIDEVICEID id = StartRecording();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        StopRecording(id);
        const double wall = Seconds(Clock::now() - start) * 1000;
        loss.push_back(wall - Status(id, MCI_STATUS_LENGTH));
        mciSendCommandA(id, MCI_CLOSE, 0, 0);
        reference.push_back(ParecordLoss(dir));
    }
    EndChild(keep, SIGTERM);
    const double m = Median(loss), r = Median(reference);
    LineMs("sound lost of a 3 s take, busy sink (median of 5)", m, 50, r, "parecord");
}
