// The desktop's opener for addresses, waited for a few seconds so that a failure is told
// (a link must not turn "visited" when no page opened), and left running after that.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include "platform/winapi/messages.h"
#include "platform/winapi/opener.h"

extern char** environ;

namespace {
// An opener that fails says so at once; one that still runs after this has handed the page on.
constexpr std::chrono::milliseconds kVerdictWait{3000};
constexpr std::chrono::milliseconds kPoll{20};
constexpr std::chrono::milliseconds kReapPoll{1000};

// Openers still running when their wait ended: reaped when they end, so none stays a zombie.
std::vector<pid_t>& Running() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapLater(pid_t pid) {
    static QTimer* reaper = nullptr;
    Running().push_back(pid);
    if (reaper == nullptr) {
        reaper = new QTimer(QCoreApplication::instance());
        QObject::connect(reaper, &QTimer::timeout, [] {
            std::vector<pid_t>& pids = Running();
            for (auto it = pids.begin(); it != pids.end();)
                it = waitpid(*it, nullptr, WNOHANG) == 0 ? it + 1 : pids.erase(it);
            if (pids.empty())
                reaper->stop();
        });
    }
    reaper->start(static_cast<int>(kReapPoll.count()));
}
}  // namespace

INT_PTR OpenWithDesktop(const std::string& address) {
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // The search of PATH fails here when there is no opener at all.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return SE_ERR_FNF;

    int status = 0;
    pid_t done = 0;
    QEventLoop loop;
    QTimer poll;
    const auto deadline = std::chrono::steady_clock::now() + kVerdictWait;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        do
            done = waitpid(pid, &status, WNOHANG);
        while (done < 0 && errno == EINTR);
        if (done != 0 || std::chrono::steady_clock::now() >= deadline)
            loop.quit();
    });
    poll.start(static_cast<int>(kPoll.count()));
    loop.exec();
    if (done == 0) {
        ReapLater(pid);
        return 42;
    }
    if (done < 0)
        return SE_ERR_NOASSOC;  // someone else reaped it: its verdict is lost, so no claim of success
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 42 : SE_ERR_NOASSOC;
}
