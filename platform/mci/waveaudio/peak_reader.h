#pragma once
// An opened file's peaks, read on a thread of their own so that opening stays as quick as reading
// a header: the table fills from the start, and the window draws what is known so far.
#include <atomic>
#include <memory>
#include <pthread.h>

#include "platform/mci/waveaudio/peak_table.h"
#include "platform/mci/waveaudio/wave_file.h"

class PeakReader {
public:
    // Starts reading the content's frames into table; nullptr when no thread could start (the
    // file then has no drawing, and plays and saves as ever).
    static std::unique_ptr<PeakReader> Start(std::shared_ptr<const Content> content, std::shared_ptr<PeakTable> table);
    // Stops reading within one read's time and waits for the thread.
    ~PeakReader();
    PeakReader(const PeakReader&) = delete;
    PeakReader& operator=(const PeakReader&) = delete;

    // Joins the thread if it has ended by itself; true once it is gone. Never waits, so it is
    // safe in a forked child too, where a thread that ran at the fork never ends.
    bool Reap();

private:
    PeakReader() = default;
    static void* Main(void* self);
    void Run();

    std::shared_ptr<const Content> m_content;
    std::shared_ptr<PeakTable> m_table;
    std::atomic<bool> m_stop{false};
    pthread_t m_thread{};
    bool m_joined = false;
};
