// The /proc readers behind the memory, CPU and wakeup figures, and our wakeups told apart by source.
#include "bench/proc_probes.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

// Returns the number after the first line that starts with key: atol skips the blanks and stops at
// " kB", so "VmHWM:    5120 kB" gives 5120. If no line matches, or the file cannot be read, the
// result is -1.
long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// The scheduler's nanoseconds on a CPU: the clock ticks of /proc/PID/stat (10 ms) are too coarse for
// a recorder's 0.1 %.
double ProcessCpuSeconds(pid_t pid) {
    // Sums the first field of each thread's schedstat, which is its nanoseconds on a CPU. The
    // error_code turns a vanished process into an empty loop and 0 s, and a thread whose file
    // cannot be read adds nothing.
    unsigned long long ns = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long onCpu = 0;
        if (schedstat >> onCpu)
            ns += onCpu;
    }
    return static_cast<double>(ns) / 1e9;
}

std::vector<ThreadWakeups> WakeupsByThread(pid_t pid) {
    std::vector<ThreadWakeups> threads;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        // There is one entry per task folder, even when its status cannot be read; that entry then
        // has no name and a count of 0. The offset 24 is the length of "voluntary_ctxt_switches:",
        // so atol reads the number after it.
        ThreadWakeups t;
        t.tid = std::atol(task.path().filename().c_str());
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                t.name = line.substr(line.find_first_not_of(" \t", 5));
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                t.count = std::atol(line.c_str() + 24);
        }
        threads.push_back(t);
    }
    return threads;
}

long ProcessWakeups(pid_t pid) {
    long total = 0;
    for (const ThreadWakeups& t : WakeupsByThread(pid))
        total += t.count;
    return total;
}

WakeupSources SourcesOf(const std::vector<ThreadWakeups>& before, const std::vector<ThreadWakeups>& after, pid_t self,
                        double wall) {
    WakeupSources w;
    // Each thread in after is measured from its own count in before, or from 0 when it is new;
    // threads found only in before are dropped. For example, 150 against 50 over a wall of 2 s
    // adds 50 per second to that thread's source.
    for (const ThreadWakeups& t : after) {
        long start = 0;
        for (const ThreadWakeups& b : before)
            if (b.tid == t.tid)
                start = b.count;
        const double rate = (t.count - start) / wall;
        if (t.tid == self)
            w.main += rate;
        else if (t.name.rfind("threaded-ml", 0) == 0)
            w.capture += rate;
        else
            w.writer += rate;
    }
    return w;
}
