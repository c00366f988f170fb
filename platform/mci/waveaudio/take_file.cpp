// The take's file: create, write, header, sync and finish.
#include "platform/mci/waveaudio/take_file.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "platform/mci/waveaudio/file_io.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/take_folder.h"
#include "platform/mci/waveaudio/write_cause.h"

namespace {
// Silence is written in runs of this much at most.
constexpr size_t kSilenceRun = 64 * 1024;
}  // namespace

TakeFile::TakeFile(const WaveFormat& format) : m_format(format) {
    // Zeros, or the middle value for unsigned 8-bit samples; whole frames.
    m_silence.assign(kSilenceRun - kSilenceRun % format.blockAlign, format.bits == 8 ? 0x80 : 0);
}

MCIERROR TakeFile::Create(const WaveFormat& format, const Content* keep, uint64_t keepFrames,
                          std::unique_ptr<TakeFile>* out) {
    std::unique_ptr<TakeFile> f(new TakeFile(format));
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(format), 0, true, true);
    f->m_fd = take_store::Create(header, &f->m_path);
    if (f->m_fd < 0)
        return MCIERR_NO_TAKE_FOLDER;
    f->m_headerBytes = header.size();
    uint64_t kept = 0;
    if (keep && keepFrames > 0) {
        kept = keepFrames * format.blockAlign;
        bool readFailed = false;
        if (lseek(f->m_fd, static_cast<off_t>(f->m_headerBytes), SEEK_SET) < 0 ||
            !CopyBytes(keep->fd, keep->dataOffset, f->m_fd, kept, &readFailed)) {
            const MCIERROR err = readFailed ? MCIERR_FILE_READ : CauseOf(errno).error;
            f->Abandon();
            return err;
        }
    }
    f->m_written = kept;
    // The kept sound is durable in the new take before the old one may go.
    if (!f->WriteHeader(kept) || (kept > 0 && fdatasync(f->m_fd) != 0) ||
        lseek(f->m_fd, static_cast<off_t>(f->m_headerBytes + kept), SEEK_SET) < 0) {
        const MCIERROR err = CauseOf(errno).error;
        f->Abandon();
        return err;
    }
    *out = std::move(f);
    return 0;
}

TakeFile::~TakeFile() {
    if (m_fd >= 0 && !m_handedOver)
        close(m_fd);
}

bool TakeFile::Append(const uint8_t* data, size_t bytes) {
    const size_t written = WriteUpTo(m_fd, data, bytes);
    m_written.fetch_add(written);
    return written == bytes;
}

bool TakeFile::AppendSilence(uint64_t frames) {
    for (uint64_t left = frames * m_format.blockAlign; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, m_silence.size()));
        if (!Append(m_silence.data(), n))
            return false;
        left -= n;
    }
    return true;
}

bool TakeFile::WriteHeader(uint64_t bytes) {
    const uint64_t whole = bytes - bytes % m_format.blockAlign;
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(m_format), whole, true, true);
    return WriteAllAt(m_fd, header.data(), header.size(), 0);
}

bool TakeFile::SyncName() {
    return fdatasync(m_fd) == 0 && SyncFolder(m_path.substr(0, m_path.rfind('/')));
}

bool TakeFile::MakeDurable() { return WriteHeader(m_written.load()) && fdatasync(m_fd) == 0; }

void TakeFile::KeepAsItIs() {
    if (WriteHeader(m_written.load()))
        (void)fdatasync(m_fd);
}

void TakeFile::Abandon() {
    take_store::Remove(m_fd, m_path);
    close(m_fd);
    m_fd = -1;
}

int TakeFile::HandOver() {
    m_handedOver = true;
    return m_fd;
}
