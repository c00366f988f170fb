// The interposed calls: each looks up the C library's own once and asks the watch what to do.
#include "tests/mci/file_calls.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace file_calls {
namespace {

// Everything a test sets and everything logged, shared by all threads and read or changed only
// under mutex. An empty part watches nothing, failing acts only while err is nonzero, and slowed
// acts only while extra is above zero.
struct Watched {
    std::mutex mutex;
    std::string part;
    Call failing{};
    int err = 0;
    Call slowed{};
    std::chrono::milliseconds extra{0};
    std::vector<Event> log;
};
Watched& State() {
    static Watched* watch = new Watched;  // the device's threads may call in until the process ends
    return *watch;
}
// Read without the lock, so calls made while nothing is watched go straight to the C library.
// Watch sets it only after part is in place, and Stop clears it before part is cleared.
std::atomic<bool> g_on{false};

// Resolves the descriptor through its /proc/self/fd link. The link is read at most PATH_MAX-1
// bytes and its length is used, so no terminator is needed; on failure the path is empty and never
// matches a non-empty part.
std::string PathOf(int fd) {
    char link[64], path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Declared ahead because Steer logs failed calls before Made is defined.
Event Made(Call call, int fd, const std::string& path);

// Whether a call on path is watched; when it is, fails it (true, errno set, logged) or slows it.
bool Steer(Call call, const std::string& path, bool* watched, int fd = -1) {
    *watched = false;
    if (!g_on.load())
        return false;
    Watched& w = State();
    std::chrono::milliseconds extra{0};
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        // A plain substring match anywhere in the path: part "take-" matches "/tmp/x/take-3.wav".
        if (w.part.empty() || path.find(w.part) == std::string::npos)
            return false;
        *watched = true;
        // Failing wins over slowing. The event carries the errno, errno is set for the caller, and
        // the real call is never made.
        if (w.err != 0 && w.failing == call) {
            Event e = Made(call, fd, path);
            e.err = w.err;
            w.log.push_back(std::move(e));
            errno = w.err;
            return true;
        }
        // Only the delay is copied out; the sleep runs after the lock is released, so other
        // threads' calls are not held up by it.
        if (w.slowed == call)
            extra = w.extra;
    }
    if (extra.count() > 0)
        std::this_thread::sleep_for(extra);
    return false;
}

void Log(Event e) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().log.push_back(std::move(e));
}

// at is the moment the event is made, just after the call returned. Inode and isFolder are filled
// only for a valid descriptor whose fstat works; calls passing -1 leave inode 0.
Event Made(Call call, int fd, const std::string& path) {
    Event e;
    e.call = call;
    e.at = std::chrono::steady_clock::now();
    e.path = path;
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0) {
        e.inode = st.st_ino;
        e.isFolder = S_ISDIR(st.st_mode);
    }
    return e;
}

// A write that went through: where its bytes went, and the bytes.
void LogWrite(Call call, int fd, const std::string& path, off_t at, const void* data, ssize_t done) {
    Event e = Made(call, fd, path);
    e.offset = at;
    // Copies done bytes, not the requested count, so a short write logs only what reached the
    // file.
    e.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + done);
    Log(std::move(e));
}

// RTLD_NEXT finds the next definition after this program's own, the C library's, so the wrappers
// below do not call themselves.
template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Starting a watch empties the log but leaves the Fail and Slow settings as they are, so those may
// be set before or after Watch.
void Watch(const std::string& part) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().part = part;
    State().log.clear();
    g_on.store(true);
}

void Fail(Call failing, int err) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().failing = failing;
    State().err = err;
}

void Slow(Call slowed, std::chrono::milliseconds extra) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().slowed = slowed;
    State().extra = extra;
}

// The call kinds stay set, but err 0 and extra 0 turn failing and slowing off. The log is moved
// out to the caller; the next Watch clears what is left.
std::vector<Event> Stop() {
    g_on.store(false);
    std::lock_guard<std::mutex> lock(State().mutex);
    Watched& w = State();
    w.part.clear();
    w.err = 0;
    w.extra = std::chrono::milliseconds(0);
    return std::move(w.log);
}

}  // namespace file_calls

using file_calls::Call;

extern "C" {

ssize_t write(int fd, const void* data, size_t n) {
    // A function-local static, so the lookup is done once, on the first call, even with many
    // threads.
    static auto real = file_calls::Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (!file_calls::g_on.load())
        return real(fd, data, n);
    const std::string path = file_calls::PathOf(fd);
    bool watched = false;
    if (file_calls::Steer(Call::Write, path, &watched, fd))
        return -1;
    // The position is read before the write, since write moves it on; unwatched calls skip the
    // lseek.
    const off_t at = watched ? lseek(fd, 0, SEEK_CUR) : -1;
    const ssize_t done = real(fd, data, n);
    if (watched && done > 0)
        file_calls::LogWrite(Call::Write, fd, path, at, data, done);
    return done;
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t at) {
    static auto real = file_calls::Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (!file_calls::g_on.load())
        return real(fd, data, n, at);
    const std::string path = file_calls::PathOf(fd);
    bool watched = false;
    if (file_calls::Steer(Call::Pwrite, path, &watched, fd))
        return -1;
    const ssize_t done = real(fd, data, n, at);
    if (watched && done > 0)
        file_calls::LogWrite(Call::Pwrite, fd, path, at, data, done);
    return done;
}

// Forwards to pwrite, so a 64-bit call is steered and logged as a Pwrite.
ssize_t pwrite64(int fd, const void* data, size_t n, off_t at) { return pwrite(fd, data, n, at); }

// began is taken before the real sync, so at minus began is the time the sync itself took. Only
// successful syncs are logged.
#define MIRAVELL_SYNC_CALL(NAME, KIND)                                                    \
    int NAME(int fd) {                                                                     \
        static auto real = file_calls::Real<int (*)(int)>(#NAME);                          \
        if (!file_calls::g_on.load())                                                      \
            return real(fd);                                                               \
        const std::string path = file_calls::PathOf(fd);                                   \
        bool watched = false;                                                              \
        if (file_calls::Steer(KIND, path, &watched, fd))                                   \
            return -1;                                                                     \
        const auto began = std::chrono::steady_clock::now();                              \
        const int r = real(fd);                                                            \
        if (watched && r == 0) {                                                           \
            file_calls::Event e = file_calls::Made(KIND, fd, path);                        \
            e.began = began;                                                               \
            file_calls::Log(std::move(e));                                                 \
        }                                                                                  \
        return r;                                                                          \
    }
MIRAVELL_SYNC_CALL(fdatasync, Call::Fdatasync)
MIRAVELL_SYNC_CALL(fsync, Call::Fsync)
#undef MIRAVELL_SYNC_CALL

// A new name: logged once the call succeeded, with the name it made; the call's result and errno
// pass through.
static int Named(int result, int dirfd, const char* name) {
    // Only a successful call with a name is logged. errno is saved because PathOf, Steer and Made
    // may change it before returning.
    if (result != 0 || !file_calls::g_on.load() || name == nullptr)
        return result;
    const int saved = errno;
    std::string path = name;
    // A relative name under a directory descriptor gets that folder's path in front. Names
    // relative to the working directory stay as given, so part must match them as written.
    if (name[0] != '/' && dirfd != AT_FDCWD)
        path = file_calls::PathOf(dirfd) + "/" + name;
    bool watched = false;
    file_calls::Steer(Call::Name, path, &watched);
    if (watched)
        file_calls::Log(file_calls::Made(Call::Name, -1, path));
    errno = saved;
    return result;
}

int rename(const char* from, const char* to) {
    static auto real = file_calls::Real<int (*)(const char*, const char*)>("rename");
    // Only the new name is checked and logged; from is not looked at.
    return Named(real(from, to), AT_FDCWD, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    static auto real = file_calls::Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return Named(real(fromDir, from, toDir, to, flags), toDir, to);
}

int link(const char* from, const char* to) {
    static auto real = file_calls::Real<int (*)(const char*, const char*)>("link");
    return Named(real(from, to), AT_FDCWD, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    static auto real = file_calls::Real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return Named(real(fromDir, from, toDir, to, flags), toDir, to);
}

int unlink(const char* name) {
    static auto real = file_calls::Real<int (*)(const char*)>("unlink");
    bool watched = false;
    // Steered before the real unlink, so a slow delays the removal itself; the event is logged
    // only if the removal worked.
    if (file_calls::g_on.load())
        file_calls::Steer(Call::Unlink, name, &watched);
    const int r = real(name);
    // Kept at once, so the caller sees errno exactly as the real unlink left it.
    const int saved = errno;
    if (watched && r == 0)
        file_calls::Log(file_calls::Made(Call::Unlink, -1, name));
    errno = saved;
    return r;
}

}  // extern "C"
