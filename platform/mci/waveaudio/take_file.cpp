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
// The most sound moved on to put a loss found later at its place (a minute and a half of CD
// sound; a loss is told seconds after it). Further back, its silence goes that far back.
constexpr uint64_t kMostMovedBytes = 16u << 20;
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

bool TakeFile::InsertSilence(uint64_t frames, uint64_t back, uint64_t readFrames, std::vector<uint8_t>* read) {
    const uint64_t ba = m_format.blockAlign;
    const uint64_t written = m_written.load();
    const uint64_t end = m_headerBytes + written;
    read->resize(static_cast<size_t>(readFrames * ba));
    if (!ReadAllAt(m_fd, read->data(), read->size(), end - read->size()))
        return false;
    const uint64_t shift = frames * ba, moved = back * ba, at = end - moved;
    // The file after `at`: the silence, then the moved sound. Byte i of it.
    const uint8_t* tail = read->data() + read->size() - moved;
    const auto piece = [&](uint64_t from, uint64_t to) {
        std::vector<uint8_t> bytes(static_cast<size_t>(to - from));
        for (uint64_t i = from; i < to; ++i)
            bytes[static_cast<size_t>(i - from)] = i < shift ? m_silence[static_cast<size_t>(i % ba)] : tail[i - shift];
        return bytes;
    };
    // The new end first: the only write that may find the disk full, and it overwrites nothing.
    const std::vector<uint8_t> grown = piece(moved, moved + shift);
    if (!WriteAllAt(m_fd, grown.data(), grown.size(), end)) {
        const int err = errno;
        (void)ftruncate(m_fd, static_cast<off_t>(end));
        errno = err;
        return false;
    }
    // Then what was there, from its end backwards: a kill leaves the old sound before the new.
    constexpr uint64_t kRun = 1 << 20;
    for (uint64_t to = moved; to > 0;) {
        const uint64_t from = to > kRun ? to - kRun : 0;
        const std::vector<uint8_t> bytes = piece(from, to);
        if (!WriteAllAt(m_fd, bytes.data(), bytes.size(), at + from))
            return false;
        to = from;
    }
    m_written.fetch_add(shift);
    return lseek(m_fd, static_cast<off_t>(end + shift), SEEK_SET) >= 0;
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

bool InsertGap(TakeFile* file, PeakTable* peaks, uint64_t keptFrames, uint64_t frames, uint64_t back) {
    const uint64_t ba = file->Format().blockAlign;
    const uint64_t written = file->WrittenBytes() / ba;
    // What the ring dropped meanwhile shortens what is there to go back over.
    back = std::min({back, written - std::min(written, keptFrames), kMostMovedBytes / ba});
    if (back == 0) {
        if (!file->AppendSilence(frames))
            return false;
        peaks->AddSilence(frames);
        return true;
    }
    const uint64_t at = written - back;
    const uint64_t from = at - at % peaks->FramesPerPair();  // the peaks are drawn again from a whole pair
    std::vector<uint8_t> before;
    if (!file->InsertSilence(frames, back, written - from, &before))
        return false;
    peaks->Rewind(from);
    peaks->Add(before.data(), static_cast<size_t>((at - from) * ba));
    peaks->AddSilence(frames);
    peaks->Add(before.data() + (at - from) * ba, static_cast<size_t>(back * ba));
    return true;
}
