#pragma once
// Why a take ended by itself, and who has heard of it: one record for the capture's callback (a
// lost stream), the writer and the syncer (a write or sync the disk refused) and the commands of
// the window. The first cause stands. The take stops itself on it; once its file is finished the
// failure is told once: to the command that is to hear of it, or, when that command is over (a
// Stop came first), by the next use of the take.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/mci/mci.h"

class TakeFailure {
public:
    enum class Source : uint32_t { Stream = 1, Disk = 2 };

    // Any thread, the capture's callback too (one atomic, no lock): true when this is the take's cause.
    bool Set(Source source, MCIERROR cause) noexcept {
        uint64_t none = 0;
        return m_fact.compare_exchange_strong(none, uint64_t{static_cast<uint32_t>(source)} << 32 | cause);
    }
    // 0 while nothing went wrong.
    MCIERROR Cause() const noexcept { return static_cast<MCIERROR>(m_fact.load() & 0xFFFFFFFFu); }
    // The disk refused a write or a sync: nothing more is written, what was written stays as it is.
    bool DiskRefused() const noexcept { return m_fact.load() >> 32 == static_cast<uint32_t>(Source::Disk); }

    // The command that hears of a failure from now on (0: none). A failure whose take has already
    // stopped is told to it, though an older command may have heard of it (it was replaced).
    void ReportTo(uint64_t token);
    // The take has stopped (its file finished): a failure is told now to the command there is.
    void Ended();
    // The command is over (Stop): no report from now on; a failure not told yet is the next use's.
    void Close();
    // The cause no report told (0 when none, or when a report did).
    MCIERROR Untold();

private:
    void TellLocked();

    std::atomic<uint64_t> m_fact{0};  // the source in the high half, the cause in the low
    std::mutex m_mutex;  // what follows: the writer, the syncer and the window, never the callback
    uint64_t m_token = 0;
    bool m_ended = false;
    bool m_closed = false;
    bool m_told = false;
};
