// A disk whose sync is slow, for the stop figure: LD_PRELOAD'ed, every fdatasync and fsync takes
// SLOW_SYNC_MS (default 200) longer before it does its work.
#include <dlfcn.h>
#include <cstdlib>
#include <ctime>

namespace {
// Waits, then calls the C library's own sync of that name.
int Slowly(const char* name, int fd) {
    const char* ms = std::getenv("SLOW_SYNC_MS");
    const long n = ms ? std::atol(ms) : 200;
    const timespec t = {n / 1000, (n % 1000) * 1000000L};
    nanosleep(&t, nullptr);
    return reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, name))(fd);
}
}  // namespace

extern "C" int fdatasync(int fd) { return Slowly("fdatasync", fd); }
extern "C" int fsync(int fd) { return Slowly("fsync", fd); }
