#pragma once
// The processes the tests start get SIGTERM, SIGHUP and SIGINT at their defaults, whatever this
// run inherited (nohup ignores SIGHUP, a shell's background job SIGINT): the tests end them so.
#include <algorithm>
#include <csignal>
#include <initializer_list>
#include <spawn.h>

// Sets a spawn's attributes so; the signals in keepIgnored keep this process's disposition.
inline void DefaultEndingSignals(posix_spawnattr_t* attr, std::initializer_list<int> keepIgnored = {}) {
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        if (std::find(keepIgnored.begin(), keepIgnored.end(), signal) == keepIgnored.end())
            sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(attr, &defaults);
    posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF);
}
