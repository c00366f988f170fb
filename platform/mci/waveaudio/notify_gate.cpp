// The gate between the device's threads and the window that waits for MM_MCINOTIFY.
#include "platform/mci/waveaudio/notify_gate.h"

#include <atomic>
#include <unordered_map>

namespace {
// Private to the gate's own message-only window.
constexpr UINT kReportMessage = WM_USER + 0x3B9;

struct Target {
    HWND hwnd;
    MCIDEVICEID id;
};

std::atomic<HWND> g_gate{nullptr};
std::atomic<uint64_t> g_lastToken{0};
std::unordered_map<uint64_t, Target>& Pending() {  // UI thread only
    static std::unordered_map<uint64_t, Target> pending;
    return pending;
}

LRESULT GateProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kReportMessage)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    auto it = Pending().find(static_cast<uint64_t>(wParam));
    if (it == Pending().end())
        return 0;  // replaced or closed since: the window must not hear of it
    const Target target = it->second;
    Pending().erase(it);
    // Sent, not posted: the decision and the delivery happen with no other message in between.
    if (IsWindow(target.hwnd))
        SendMessageA(target.hwnd, MM_MCINOTIFY, static_cast<WPARAM>(lParam), static_cast<LPARAM>(target.id));
    return 0;
}

void EnsureGate() {
    if (g_gate.load())
        return;
    static const WNDCLASSA wc{&GateProc, "MiravellWaveNotifyGate"};
    RegisterClassA(&wc);
    g_gate.store(CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
}
}  // namespace

namespace notify_gate {

uint64_t Register(HWND hwnd, MCIDEVICEID id) {
    if (hwnd == nullptr)
        return 0;
    EnsureGate();
    const uint64_t token = ++g_lastToken;
    Pending()[token] = {hwnd, id};
    return token;
}

void Cancel(uint64_t token) { Pending().erase(token); }

void Report(uint64_t token, WPARAM result) {
    if (token != 0)
        PostMessageA(g_gate.load(), kReportMessage, static_cast<WPARAM>(token), static_cast<LPARAM>(result));
}

}  // namespace notify_gate
