#pragma once
// A save that encodes on a worker of its own, so that the window stays responsive through a long
// encode: it tells how far it is, stops writing nothing when cancelled, and reports its end as
// a notified command does (MM_MCINOTIFY through the gate). The take it saved leaves the take
// folder only once its file is named and synced.
#include <atomic>
#include <memory>
#include <thread>

#include "platform/mci/waveaudio/save_progress.h"
#include "platform/mci/waveaudio/wave_file.h"

class BackgroundSave {
public:
    // Starts writing the content as the plan says. record (the caller's, kept until the report or
    // a Cancel) gets the file found under the name when the answer is MCIERR_FILE_EXISTS.
    BackgroundSave(std::shared_ptr<Content> content, SavePlan plan, MCI_SAVE_PARMSA* record, uint64_t token);
    ~BackgroundSave();  // cancels and waits
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    bool Done() const { return m_done.load(std::memory_order_acquire); }
    uint32_t Permille() const { return m_progress.permille.load(); }
    // Stops the save (nothing is named) and waits for the worker; the result is the cancel,
    // unless it had ended already.
    MCIERROR Cancel();
    // Waits for the worker: 0 when the file is saved, or the cause.
    MCIERROR Result();

private:
    void Run();

    std::shared_ptr<Content> m_content;
    SavePlan m_plan;
    MCI_SAVE_PARMSA* m_record;
    uint64_t m_token;
    SaveProgress m_progress;
    MCIERROR m_result = 0;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
