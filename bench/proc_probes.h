// What /proc tells of a process: its memory, its CPU time and its wakeups, thread by thread.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// A "key: N kB" line of this process's /proc/self/status (VmHWM:, VmRSS: ...); -1 if absent.
long StatusKb(const char* key);

// A running process's CPU time so far, in seconds, summed over its threads.
double ProcessCpuSeconds(pid_t pid);

// Voluntary context switches (wakeups) of each thread of a process so far, by thread id.
struct ThreadWakeups {
    long tid = 0;
    std::string name;
    long count = 0;
};

std::vector<ThreadWakeups> WakeupsByThread(pid_t pid);

// Wakeups of a process so far: the voluntary context switches of all its threads.
long ProcessWakeups(pid_t pid);

// Our wakeups in a span by source: the sound server's loop (capture fragments), the writer (its
// nap, the header and the durability sync) and the benchmark's own main thread. Threads are told
// apart by name: libpulse names its loop thread; the writer has the process's name.
struct WakeupSources {
    double capture = 0, writer = 0, main = 0;
};

// The wakeups per second of each source between two samples of our threads wall seconds apart.
WakeupSources SourcesOf(const std::vector<ThreadWakeups>& before, const std::vector<ThreadWakeups>& after, pid_t self,
                        double wall);
