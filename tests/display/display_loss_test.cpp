// The real program on a private X server, recording from SDL's disk driver, loses its display
// (the X server ends, as at a logout): it must end without a memory fault, and its take must be
// left whole on disk and offered at the next start, whether it was recording, stopped, or a take
// reopened from the start-up offer.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sndfile.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_file.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Env = std::vector<std::pair<std::string, std::string>>;

bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts argv with env added; its output goes to log. keepFd stays open in the child.
pid_t Spawn(const std::vector<std::string>& argv, const Env& env, const std::string& log, int keepFd = -1) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const auto& [name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(out, 1);
    dup2(out, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits up to limit; the wait status, or -1 if it still runs.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit; waited += 20ms) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

// Runs a shell command (bounded by timeout(1)); its standard output.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(("timeout 20 " + command).c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit; waited += 50ms) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

std::vector<std::string> TakesIn(const std::string& folder) {
    std::vector<std::string> takes;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind("take-", 0) == 0)
            takes.push_back(e.path().string());
    return takes;
}

// The header's data size covers exactly what is on disk: finished, not merely caught up.
bool Finished(const std::string& path, uint64_t* frames) {
    std::shared_ptr<Content> content;
    std::error_code ec;
    if (OpenWaveFile(path, &content) != 0)
        return false;
    *frames = content->frames;
    return content->dataOffset + content->frames * content->format.blockAlign == fs::file_size(path, ec);
}

// Does the process hold path open?
bool Holds(pid_t pid, const std::string& path) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (fs::read_symlink(e.path(), ec) == path)
            return true;
    return false;
}

enum class Held { Recording, Stopped, Reopened };

struct Case {
    const char* name;
    Held held;
};

class DisplayLoss : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        char dir[] = "/tmp/miravell-display-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_state = m_dir + "/state";
        m_takes = m_state + "/miravell";
        fs::create_directories(m_takes);
        fs::create_directories(m_dir + "/tmp");
        fs::create_directories(m_dir + "/run");
        fs::permissions(m_dir + "/run", fs::perms::owner_all);
        // Twenty seconds of a stereo tone at the window's default format, fed in real time.
        std::ofstream in(m_dir + "/in.raw", std::ios::binary);
        for (int i = 0; i < 44100 * 20; ++i)
            for (double hz : {440.0, 660.0}) {
                const auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / 44100));
                in.write(reinterpret_cast<const char*>(&sample), sizeof sample);
            }
    }
    void TearDown() override {
        if (m_program > 0) {
            kill(m_program, SIGKILL);
            waitpid(m_program, nullptr, 0);
        }
        if (m_server > 0) {
            kill(m_server, SIGKILL);
            waitpid(m_server, nullptr, 0);
        }
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }

    // A private X server; its display name, chosen by the server itself.
    std::string StartServer() {
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        m_server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "800x600x24"},
                         {}, m_dir + "/xvfb.log", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        return number.empty() ? std::string() : ":" + number;
    }

    void StartProgram() {
        m_program = Spawn({MIRAVELL_EXECUTABLE},
                          {{"DISPLAY", m_display},
                           {"QT_QPA_PLATFORM", "xcb"},
                           {"XDG_STATE_HOME", m_state},
                           {"TMPDIR", m_dir + "/tmp"},
                           {"XDG_RUNTIME_DIR", m_dir + "/run"},
                           {"XDG_CONFIG_HOME", m_dir + "/config"},
                           {"SDL_AUDIODRIVER", "disk"},
                           {"SDL_DISKAUDIOFILEIN", m_dir + "/in.raw"},
                           {"SDL_DISKAUDIOFILE", m_dir + "/out.raw"}},
                          m_dir + "/miravell.log");
    }

    std::string Tool(const std::string& args) { return RunCommand("env DISPLAY=" + m_display + " xdotool " + args); }

    // Real keys to the program's windows (without a window manager, focus is given by hand).
    void Keys(const std::string& keys) {
        std::string windows = Tool("search --sync --onlyvisible --pid " + std::to_string(m_program));
        std::string last;
        for (size_t at = 0, end; (end = windows.find('\n', at)) != std::string::npos; at = end + 1)
            last = windows.substr(at, end - at);
        ASSERT_FALSE(last.empty()) << "the program shows no window";
        Tool("windowfocus --sync " + last + " key --delay 100 " + keys);
    }

    // A take of ours as an earlier crash left it: two seconds at 8 kHz, its header caught up.
    std::string LeaveTake() {
        const std::string path = m_takes + "/take-20261201-100000-ABCDEF.wav";
        std::vector<uint8_t> bytes = BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), 32000, true, true);
        bytes.resize(bytes.size() + 32000, 3);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string m_dir, m_state, m_takes, m_display;
    pid_t m_server = -1;
    pid_t m_program = -1;
};

TEST_P(DisplayLoss, TheTakeIsFinishedAndOfferedAfterwards) {
    const Case c = GetParam();
    const std::string left = c.held == Held::Reopened ? LeaveTake() : std::string();
    m_display = StartServer();
    ASSERT_FALSE(m_display.empty()) << "Xvfb did not start";
    StartProgram();
    ASSERT_GT(m_program, 0);

    std::string take;
    if (c.held == Held::Reopened) {
        Keys("Return");  // Yes: open the take a crash left
        ASSERT_TRUE(WaitUntil([&] { return Holds(m_program, left); }, 10s)) << "the offered take was not opened";
        take = left;
    } else {
        Keys("alt+a r");
        ASSERT_TRUE(WaitUntil([&] { return TakesIn(m_takes).size() == 1; }, 10s)) << "no take was started";
        take = TakesIn(m_takes)[0];
        // Past the first durable point, with sound in the file.
        ASSERT_TRUE(WaitUntil([&] { return fs::file_size(take) > 44100 * 4 + 200; }, 10s));
        if (c.held == Held::Stopped) {
            Keys("alt+a s");
            uint64_t frames = 0;
            ASSERT_TRUE(WaitUntil([&] { return Finished(take, &frames); }, 10s)) << "Stop did not finish the take";
        }
    }
    const uintmax_t sizeBefore = fs::file_size(take);

    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
    m_server = -1;
    const int status = WaitFor(m_program, 30s);
    std::ifstream logFile(m_dir + "/miravell.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    ASSERT_NE(status, -1) << "the program did not end with its display\n" << log;
    m_program = -1;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << log;
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;

    ASSERT_TRUE(fs::exists(take)) << "the take was deleted\n" << log;
    EXPECT_EQ(TakesIn(m_takes), std::vector<std::string>{take});
    uint64_t frames = 0;
    EXPECT_TRUE(Finished(take, &frames)) << "the header does not cover the data";
    EXPECT_GT(frames, 0u);
    EXPECT_GE(fs::file_size(take), sizeBefore);
    SF_INFO info{};
    SNDFILE* sf = sf_open(take.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    sf_close(sf);
    EXPECT_EQ(static_cast<uint64_t>(info.frames), frames);

    ScopedEnv env{{"XDG_STATE_HOME", m_state}, {"TMPDIR", m_dir + "/tmp"}};
    const std::vector<OrphanTake> offered = mciFindOrphanTakes();
    ASSERT_EQ(offered.size(), 1u) << "the next start offers it";
    EXPECT_EQ(offered[0].path, take);
    EXPECT_GT(offered[0].dwLength, 0u);
}

INSTANTIATE_TEST_SUITE_P(Held, DisplayLoss,
                         testing::Values(Case{"Recording", Held::Recording}, Case{"Stopped", Held::Stopped},
                                         Case{"Reopened", Held::Reopened}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
