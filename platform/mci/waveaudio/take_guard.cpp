// A self-pipe from the signal handlers to one guard thread, which finishes the takes and then
// ends the process with the signal's own default action.
#include "platform/mci/waveaudio/take_guard.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace take_guard {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

struct Guard {
    std::mutex mutex;
    std::map<uint64_t, std::function<void()>> finishes;
    uint64_t next = 1;
};

// Made on first use and never destroyed: takes may start during static initialisation, and
// the guard thread may still need it while the process ends.
Guard& State() {
    static Guard* guard = new Guard;
    return *guard;
}

int g_pipe[2] = {-1, -1};

void OnSignal(int signal) {
    // Only what is safe in a handler: one byte to the guard thread.
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
}

// Finishes every take once; whichever end comes first (a signal, exit()) does it.
void FinishAll() {
    std::lock_guard<std::mutex> lock(State().mutex);
    for (auto& [id, finish] : State().finishes)
        finish();
    State().finishes.clear();
}

void GuardLoop() {
    unsigned char byte = 0;
    while (read(g_pipe[0], &byte, 1) != 1) {
    }
    FinishAll();
    const int signal = byte;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

// Installed once, with the first take: a program that never records keeps the defaults.
// Registered after every static object the program made before its first take, so it runs
// before their teardown.
void Install() {
    std::atexit(FinishAll);
    // A file size limit makes a write fail (the take ends as on a full disk) instead of killing
    // us. A handler that does nothing, not SIG_IGN, so programs we start keep the default.
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = SA_RESTART;
    struct sigaction before {};
    if (sigaction(SIGXFSZ, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
        sigaction(SIGXFSZ, &quiet, nullptr);
    if (pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    std::thread(GuardLoop).detach();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        struct sigaction old {};
        // Ignored by whoever started us (nohup, a shell's trap ''): it stays ignored.
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void Arm() {
    static std::once_flag installed;
    std::call_once(installed, Install);
}

uint64_t Add(std::function<void()> finish) {
    Arm();
    Guard& guard = State();
    std::lock_guard<std::mutex> lock(guard.mutex);
    guard.finishes.emplace(guard.next, std::move(finish));
    return guard.next++;
}

void Remove(uint64_t id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().finishes.erase(id);
}

}  // namespace take_guard
