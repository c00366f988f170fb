// The application: it runs the recorder window once and ends with it; the real program
// ignores its arguments and says clearly when there is no display.
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/recorder_app.h"
#include "platform/mci/scripted_device.h"
#include "res/module.h"
#include "res/resource.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/message_sink.h"

namespace {

using namespace std::chrono_literals;

TEST(RecorderApp, RunsTheWindowOnceAndEndsTheProgramWhenItCloses) {
    ScriptedDevices script;
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    FakeDesktop desktop;
    SetProgramModule(MiravellResources());
    ASSERT_EQ(&theApp, AfxGetApp());
    HWND window = nullptr;
    desktop.answers = {IDYES};  // yes, close and discard the take
    QTimer::singleShot(0, [&] {
        window = AfxGetMainWnd()->m_hWnd;
        SendMessageA(window, WM_COMMAND, ID_RECORD, 0);
        SendMessageA(window, WM_COMMAND, ID_EXIT, 0);
    });
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, AfxGetMainWnd());
    // Exit while recording asks first; agreed to, it drops the take (the one command that deletes
    // one), then the device is closed and nothing is saved.
    ASSERT_EQ(1u, desktop.boxes.size());
    EXPECT_EQ("The recording has not been saved.\nClose Miravell and discard it?", desktop.boxes[0].text);
    ASSERT_FALSE(script.log.empty());
    EXPECT_EQ(MCI_CLOSE, script.log.back().msg);
    EXPECT_EQ(1u, script.Of(MCI_DELETE).size());
    EXPECT_TRUE(script.Of(MCI_SAVE).empty());
    EXPECT_EQ(0, script.open);
}

struct Child {
    pid_t pid = -1;
    int errFd = -1;
};

Child Start(const std::vector<std::string>& args, const std::vector<std::pair<const char*, const char*>>& env) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            unsetenv(name);
        for (auto [name, value] : env)
            setenv(name, value, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Waits up to `limit` for the child; returns its exit status, or -1 if it still runs.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit; waited += 20ms) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(20000);
    }
    return -1;
}

TEST(Program, IgnoresItsArguments) {
    // Were these read, Qt would try an X display that is not there and abort at once.
    Child child = Start({MIRAVELL_EXECUTABLE, "-platform", "xcb", "--record", "take.wav"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(-1, WaitFor(child.pid, 1500ms)) << "the program ended instead of showing its window";
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    close(child.errFd);
}

TEST(Program, SaysSoInOneLineWhenThereIsNoDisplay) {
    Child child = Start({MIRAVELL_EXECUTABLE}, {});
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(1, WaitFor(child.pid, 10000ms));
    char buffer[512] = {};
    ssize_t n = read(child.errFd, buffer, sizeof buffer - 1);
    close(child.errFd);
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_NE(std::string::npos, text.find("no graphical display")) << text;
    EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
}

}  // namespace
