#pragma once
// A message-only window that records what it is sent, and a pump that runs the event loop
// until a condition holds or a time limit passes.
#include <chrono>
#include <functional>
#include <vector>

#include "platform/winapi/winapi.h"

struct ReceivedMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class MessageSink {
public:
    MessageSink();
    ~MessageSink();
    HWND hwnd() const { return m_hWnd; }
    const std::vector<ReceivedMessage>& received() const { return m_received; }
    std::vector<ReceivedMessage> Of(UINT msg) const;
    void Clear() { m_received.clear(); }

private:
    static LRESULT Proc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hWnd = nullptr;
    std::vector<ReceivedMessage> m_received;
};

// Runs the Qt event loop until done() is true or the limit passes; returns done().
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
// Runs the Qt event loop for a while (posted messages, timers and device notifications flow).
void PumpFor(std::chrono::milliseconds span);
