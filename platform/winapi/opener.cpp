// The desktop's opener for addresses, started and never waited for: a caller that wants its
// verdict (a link must not turn "visited" when no page opened) watches its process.
#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include "platform/winapi/messages.h"
#include "platform/winapi/opener.h"
#include "platform/winapi/winapi.h"

extern char** environ;

namespace {
// What a process handle points to.
struct ProcessObject {
    pid_t pid = 0;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
};

constexpr std::chrono::milliseconds kReapPoll{1000};

// Openers nobody watches any more: reaped when they end, so none stays a zombie.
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

INT_PTR OpenWithDesktop(const std::string& address, HANDLE* process) {
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // The search of PATH fails here when there is no opener at all.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return SE_ERR_FNF;
    if (process != nullptr)
        *process = new ProcessObject{pid};
    else
        ReapLater(pid);
    return 42;
}

BOOL GetExitCodeProcess(HANDLE handle, DWORD* exitCode) {
    auto* process = static_cast<ProcessObject*>(handle);
    if (process == nullptr || exitCode == nullptr)
        return FALSE;
    if (!process->ended) {
        int status = 0;
        pid_t done;
        do
            done = waitpid(process->pid, &status, WNOHANG);
        while (done < 0 && errno == EINTR);
        if (done != 0) {
            process->ended = true;
            // Reaped by someone else, or ended by a signal: its verdict is lost, so no claim of success.
            process->exitCode = done > 0 && WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 1;
        }
    }
    *exitCode = process->exitCode;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    auto* object = static_cast<ProcessObject*>(handle);
    if (object == nullptr)
        return FALSE;
    DWORD code = 0;
    GetExitCodeProcess(handle, &code);
    if (!object->ended)
        ReapLater(object->pid);
    delete object;
    return TRUE;
}
