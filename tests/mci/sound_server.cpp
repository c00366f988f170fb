// Private PulseAudio and PipeWire servers for the tests.
#include "tests/mci/sound_server.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/mci/ending_signals.h"

// Starts a private PulseAudio or PipeWire server in a scratch directory, points this process's
// environment at it, and runs or spawns clients against it. Start checks that the needed programs
// are on PATH, spawns the daemons with their output in server.log, and polls with pactl info until
// the server answers. It then makes the null sink out the default sink and in.monitor the default
// source. Enter must run again whenever the environment may have changed. The destructor kills the
// clients, then the daemons in reverse start order, and restores HOME.
extern char** environ;

namespace {
using namespace std::chrono_literals;

// The shell's command -v decides: true only when it exits with status 0.
bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs args[0], searched on PATH, with stdin from /dev/null and stdout appended to log (created
// 0600); returns -1 when posix_spawnp reports failure.
pid_t SpawnQuiet(const std::vector<std::string>& args, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // File actions apply in order, so fd 2 becomes a copy of the already opened log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    DefaultEndingSignals(&attr);  // clients are stopped with SIGINT
    pid_t pid = -1;
    // Passing environ gives the child every variable that Enter has set so far.
    if (posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits (bounded) for a process to end; true when it did.
bool Reap(pid_t pid, std::chrono::milliseconds limit, int* status = nullptr) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int s = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &s, WNOHANG);
        // A negative result also counts as ended: waitpid fails at once for a pid that is not our
        // child, and status is then left 0.
        if (r == pid || r < 0) {
            if (status)
                *status = s;
            return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
}

// A pid of zero or less, such as a failed spawn's -1, is skipped; a process still alive 2s after
// signal gets SIGKILL.
void KillAndReap(pid_t pid, int signal) {
    if (pid <= 0)
        return;
    kill(pid, signal);
    if (!Reap(pid, 2s)) {
        kill(pid, SIGKILL);
        Reap(pid, 2s);
    }
}
}  // namespace

void SoundServer::StopClient(pid_t pid) {
    // Erased first, so the destructor does not signal this pid again.
    std::erase(m_clients, pid);
    KillAndReap(pid, SIGINT);
}

std::unique_ptr<SoundServer> SoundServer::Start(Kind kind, const std::string& dir, std::string* whyNot) {
    const bool pulse = kind == Kind::PulseAudio;
    for (const char* program : pulse ? std::vector<const char*>{"pulseaudio", "pactl"}
                                     : std::vector<const char*>{"pipewire", "wireplumber", "pipewire-pulse",
                                                                "dbus-daemon", "pactl"})
        if (!OnPath(program)) {
            *whyNot = std::string(program) + " is not installed (scripts/deps installs it)";
            return nullptr;
        }
    std::unique_ptr<SoundServer> s(new SoundServer);
    s->m_dir = dir;
    std::filesystem::create_directories(dir);
    chmod(dir.c_str(), 0700);
    // The caller's HOME is saved before Enter replaces it, so the destructor can put it back.
    if (const char* home = std::getenv("HOME"))
        s->m_home = home;
    // Entered before any spawn, so the daemons inherit XDG_RUNTIME_DIR, HOME and PULSE_SERVER.
    s->Enter();
    const std::string log = dir + "/server.log";
    if (pulse) {
        s->m_daemons.push_back(SpawnQuiet({"pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
                                           "--use-pid-file=no", "--disallow-exit", "--log-target=stderr",
                                           "--load=module-native-protocol-unix",
                                           "--load=module-null-sink sink_name=in", "--load=module-null-sink sink_name=out",
                                           "--load=module-always-sink"},
                                          log));
    } else {
        // PipeWire's session manager wants a session bus.
        const std::string busFile = dir + "/bus";
        if (std::system(("dbus-daemon --session --fork --print-address=1 --print-pid=1 >'" + busFile + "' 2>/dev/null").c_str()) != 0) {
            *whyNot = "dbus-daemon --session did not start";
            return nullptr;
        }
        FILE* f = std::fopen(busFile.c_str(), "r");
        char address[512] = "";
        long busPid = 0;
        // The bus file holds the address, then the pid; an address is read up to 511 characters.
        if (f == nullptr || std::fscanf(f, "%511s %ld", address, &busPid) != 2) {
            if (f)
                std::fclose(f);
            *whyNot = "dbus-daemon printed no address";
            return nullptr;
        }
        std::fclose(f);
        s->m_daemons.push_back(static_cast<pid_t>(busPid));  // not our child: killed, not reaped
        s->m_bus = address;
        setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        for (const char* program : {"pipewire", "wireplumber", "pipewire-pulse"}) {
            // Started in this order, 100ms apart.
            s->m_daemons.push_back(SpawnQuiet({program}, log));
            std::this_thread::sleep_for(100ms);
        }
    }
    // On every failure return from here, s is destroyed, which kills the daemons already started
    // and restores HOME.
    if (!s->WaitForSocket()) {
        *whyNot = std::string(pulse ? "PulseAudio" : "PipeWire") + " did not come up (see " + log + ")";
        return nullptr;
    }
    if (!pulse) {
        for (const char* sink : {"in", "out"})
            if (!s->Run({"pactl", "load-module", "module-null-sink", std::string("sink_name=") + sink})) {
                *whyNot = "PipeWire's pulse server did not load a null sink";
                return nullptr;
            }
    }
    // Recording reads what is played into in; playback goes to out.
    if (!s->Run({"pactl", "set-default-source", "in.monitor"}) || !s->Run({"pactl", "set-default-sink", "out"})) {
        *whyNot = "the server did not take its default devices";
        return nullptr;
    }
    return s;
}

void SoundServer::Enter() {
    setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    setenv("HOME", m_dir.c_str(), 1);  // the server's cookie is found there
    setenv("PULSE_SERVER", ("unix:" + m_dir + "/pulse/native").c_str(), 1);
    if (!m_bus.empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", m_bus.c_str(), 1);
    unsetenv("SDL_AUDIODRIVER");
}

bool SoundServer::WaitForSocket() {
    // Up to 100 tries 50ms apart, so about five seconds plus the time each pactl takes.
    for (int i = 0; i < 100; ++i) {
        if (Run({"pactl", "info"}))
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

SoundServer::~SoundServer() {
    // Clients go first, with SIGKILL and no grace period, before their server is killed.
    for (pid_t pid : m_clients)
        KillAndReap(pid, SIGKILL);
    Kill();
    unsetenv("PULSE_SERVER");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!m_home.empty())
        setenv("HOME", m_home.c_str(), 1);
}

void SoundServer::Kill() {
    // Reverse order ends the last started first: pipewire-pulse, wireplumber, pipewire, then the
    // bus.
    for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it) {
        if (*it <= 0)
            continue;
        kill(*it, SIGKILL);
        Reap(*it, 2s);  // the bus daemon is not our child: waitpid fails at once
    }
    m_daemons.clear();
}

// Only the daemons are stopped or continued; clients keep running against the paused server.
void SoundServer::Freeze(bool frozen) {
    for (pid_t pid : m_daemons)
        if (pid > 0)
            kill(pid, frozen ? SIGSTOP : SIGCONT);
}

pid_t SoundServer::Spawn(const std::vector<std::string>& argv) {
    const pid_t pid = SpawnQuiet(argv, m_dir + "/clients.log");
    if (pid > 0)
        m_clients.push_back(pid);
    return pid;
}

// True only when the command exits with status 0 within 5s; a command still running then is killed
// and counts as failed.
bool SoundServer::Run(const std::vector<std::string>& argv) {
    const pid_t pid = SpawnQuiet(argv, m_dir + "/clients.log");
    int status = 0;
    if (pid <= 0)
        return false;
    if (!Reap(pid, 5s, &status)) {
        KillAndReap(pid, SIGKILL);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Calls once for runs 1 to runs and stops at the first empty return, or after a fatal failure or
// skip. A non-empty return names what broke and is printed. With runs 3 and returns "x" then "",
// there are two calls and one printed line.
void RunWhileTheServerBreaks(int runs, const std::function<std::string(int run)>& once) {
    for (int run = 1; run <= runs; ++run) {
        const std::string broke = once(run);
        if (testing::Test::HasFatalFailure() || testing::Test::IsSkipped() || broke.empty())
            return;
        std::printf("run %d: the measure broke (%s)%s\n", run, broke.c_str(), run < runs ? ", so it is made again" : "");
    }
}
