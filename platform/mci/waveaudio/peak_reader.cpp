// Reading an opened file's peaks in the background.
#include "platform/mci/waveaudio/peak_reader.h"

#include <vector>

#include "platform/mci/waveaudio/frame_source.h"

namespace {
// Frames read at once: a stop waits for one such read at most.
constexpr size_t kPeakReadFrames = 16384;
}  // namespace

std::unique_ptr<PeakReader> PeakReader::Start(std::shared_ptr<const Content> content, std::shared_ptr<PeakTable> table) {
    std::unique_ptr<PeakReader> r(new PeakReader);
    r->m_content = std::move(content);
    r->m_table = std::move(table);
    r->m_table->SetTotal(r->m_content->frames);
    if (pthread_create(&r->m_thread, nullptr, &PeakReader::Main, r.get()) != 0) {
        r->m_joined = true;  // no thread to wait for
        return nullptr;
    }
    pthread_setname_np(r->m_thread, "miravell-peaks");  // named before the open answers
    return r;
}

PeakReader::~PeakReader() {
    m_stop.store(true);
    if (!m_joined)
        pthread_join(m_thread, nullptr);
}

bool PeakReader::Reap() {
    if (!m_joined && pthread_tryjoin_np(m_thread, nullptr) == 0)
        m_joined = true;
    return m_joined;
}

void* PeakReader::Main(void* self) {
    static_cast<PeakReader*>(self)->Run();
    return nullptr;
}

void PeakReader::Run() {
    std::unique_ptr<FrameSource> source = OpenFrameSource(*m_content);
    if (!source) {
        m_table->Close();  // nothing to draw; the play will tell the read failure
        return;
    }
    std::vector<uint8_t> buffer(kPeakReadFrames * m_content->format.blockAlign);
    uint64_t at = 0;
    while (at < m_content->frames && !m_stop.load(std::memory_order_relaxed)) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kPeakReadFrames, m_content->frames - at));
        const size_t got = source->Read(at, n, buffer.data());
        m_table->Add(buffer.data(), got * m_content->format.blockAlign);
        at += got;
        if (got < n)
            break;  // cut short: what was read is drawn
    }
    if (!m_stop.load())
        m_table->Close();
}
