// A disk whose sync is slow, for the stop figure: LD_PRELOAD'ed, every fdatasync and fsync takes
// SLOW_SYNC_MS (default 200) longer before it does its work.
#include <dlfcn.h>
#include <cstdlib>
#include <ctime>

static void Delay() {
    const char* ms = getenv("SLOW_SYNC_MS");
    const long n = ms ? atol(ms) : 200;
    const timespec t = {n / 1000, (n % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

extern "C" int fdatasync(int fd) {
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    Delay();
    return real(fd);
}

extern "C" int fsync(int fd) {
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    Delay();
    return real(fd);
}
