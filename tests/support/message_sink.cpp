/*
 * A message-only window that records every message it is sent, and a pump that runs the Qt event
 * loop. Each MessageSink registers its window handle in a global map. The static window procedure
 * looks up the sender's handle in that map to find the sink and append the message. The destructor
 * removes the sink from the map before destroying its window, so later messages find no sink.
 */
#include "tests/support/message_sink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <map>

namespace {
std::map<HWND, MessageSink*> g_sinks;
}

MessageSink::MessageSink() {
    // The class is registered once per process through the static; RegisterClassA is still called
    // again for each new sink.
    static const WNDCLASSA wc{&MessageSink::Proc, "MiravellTestSink"};
    RegisterClassA(&wc);
    // HWND_MESSAGE as the parent makes the window message-only.
    m_hWnd = CreateWindowExA(0, "MiravellTestSink", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    g_sinks[m_hWnd] = this;
}

MessageSink::~MessageSink() {
    g_sinks.erase(m_hWnd);
    DestroyWindow(m_hWnd);
}

std::vector<ReceivedMessage> MessageSink::Of(UINT msg) const {
    std::vector<ReceivedMessage> out;
    for (const auto& m : m_received)
        if (m.msg == msg)
            out.push_back(m);
    return out;
}

// A window with no sink in the map, such as one already removed, has its messages dropped; every
// message returns 0.
LRESULT MessageSink::Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = g_sinks.find(hWnd);
    if (it != g_sinks.end())
        it->second->m_received.push_back({msg, wParam, lParam});
    return 0;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    // Checks done() before the clock, so a condition already true returns true at once, even with
    // a zero limit.
    while (!done()) {
        if (clock.elapsed() >= limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds span) {
    // A condition that never holds runs the pump for the whole span.
    PumpUntil([] { return false; }, span);
}
