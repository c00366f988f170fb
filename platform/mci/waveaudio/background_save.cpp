// The save's worker: FinishSave with progress, then the take's release and the report.
#include "platform/mci/waveaudio/background_save.h"

#include <pthread.h>

#include "platform/mci/waveaudio/notify_gate.h"
#include "platform/mci/waveaudio/take_folder.h"

BackgroundSave::BackgroundSave(std::shared_ptr<Content> content, SavePlan plan, MCI_SAVE_PARMSA* record, uint64_t token)
    : m_content(std::move(content)), m_plan(std::move(plan)), m_record(record), m_token(token) {
    m_thread = std::thread([this] { Run(); });
}

BackgroundSave::~BackgroundSave() { Cancel(); }

void BackgroundSave::Run() {
    pthread_setname_np(pthread_self(), "miravell-save");
    MCI_FILE_IDENTITY found;
    MCIERROR err = FinishSave(*m_content, m_plan, &found, &m_progress);
    // Saved: the sound is the user's file now, so its take goes (the device refuses every command
    // that could use the content meanwhile).
    if (err == 0 && m_content->take) {
        take_store::Remove(m_content->fd, m_content->path);
        m_content->take = false;
    }
    if (err == MCIERR_FILE_EXISTS && m_record != nullptr)
        m_record->existing = found;
    m_result = err;
    m_done.store(true, std::memory_order_release);
    if (!m_progress.cancel.load())
        notify_gate::Report(m_token, err == 0 ? MCI_NOTIFY_SUCCESSFUL : MCI_NOTIFY_FAILURE);
}

MCIERROR BackgroundSave::Cancel() {
    m_progress.cancel.store(true);
    return Result();
}

MCIERROR BackgroundSave::Result() {
    if (m_thread.joinable())
        m_thread.join();
    return m_result;
}
