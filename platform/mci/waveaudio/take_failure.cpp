// Telling a take's failure once, whichever comes first: the take's stop or the window's command.
#include "platform/mci/waveaudio/take_failure.h"

#include "platform/mci/waveaudio/notify_gate.h"

void TakeFailure::ReportTo(uint64_t token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token = token;
    TellLocked();
}

void TakeFailure::Ended() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    TellLocked();
}

void TakeFailure::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_token = 0;
}

MCIERROR TakeFailure::Untold() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_told ? 0 : Cause();
}

void TakeFailure::TellLocked() {
    // Told once the file is finished, so that the window's Stop finds the take whole.
    if (!m_ended || m_closed || m_token == 0 || Cause() == 0)
        return;
    notify_gate::Report(m_token, MCI_NOTIFY_FAILURE);
    m_told = true;
}
