// Opening sound files (libsndfile checks them; the chunk walker finds a WAV's PCM) and saving content.
#include "platform/mci/waveaudio/wave_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mci/waveaudio/encoder.h"
#include "platform/mci/waveaudio/file_io.h"
#include "platform/mci/waveaudio/frame_source.h"
#include "platform/mci/waveaudio/metadata.h"
#include "platform/mci/waveaudio/write_cause.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/save_temp.h"

namespace {
// Files past what both sound paths play (SDL2, the fallback, takes at most 8 channels) are refused at open.
constexpr int kMaxPlayChannels = 8;
constexpr int kMaxPlayRate = 768000;

MCIERROR SndfileErrorOf(int err) {
    switch (err) {
    case SF_ERR_SYSTEM: return MCIERR_FILE_READ;
    case SF_ERR_UNSUPPORTED_ENCODING: return MCIERR_UNSUPPORTED_FILE_FORMAT;
    default: return MCIERR_NOT_A_WAVE_FILE;  // unrecognised, malformed, zero channels ...
    }
}

bool KindOf(int subformat, SampleKind* kind) {
    switch (subformat) {
    case SF_FORMAT_PCM_U8: *kind = SampleKind::U8; return true;
    case SF_FORMAT_PCM_16: *kind = SampleKind::S16; return true;
    case SF_FORMAT_PCM_24: *kind = SampleKind::S24; return true;
    case SF_FORMAT_PCM_32: *kind = SampleKind::S32; return true;
    case SF_FORMAT_FLOAT: *kind = SampleKind::F32; return true;
    case SF_FORMAT_DOUBLE: *kind = SampleKind::F64; return true;
    default: return false;
    }
}

bool IsWave(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

// What a decoded file's frames are read as: its own width where it keeps 24 or 32 bits, else 16
// (compressed and ADPCM-type kinds decode to 16 bits).
SampleKind DecodedKind(int subformat) {
    switch (subformat) {
    case SF_FORMAT_PCM_24: return SampleKind::S24;
    case SF_FORMAT_PCM_32: return SampleKind::S32;
    default: return SampleKind::S16;
    }
}

// Reads the format with libsndfile, which validates the header without touching the data; a
// file of another kind than WAV hands on its text fields for a save to keep.
MCIERROR ProbeFormat(int fd, SF_INFO* info, std::vector<uint8_t>* infoList) {
    SNDFILE* sf = sf_open_fd(fd, SFM_READ, info, SF_FALSE);
    if (sf == nullptr)
        return SndfileErrorOf(sf_error(nullptr));
    if (!IsWave(info->format))
        *infoList = InfoListOf(sf);
    sf_close(sf);
    // A length libsndfile could not find (an Ogg cut before its last page) is a damaged header.
    if (info->frames == SF_COUNT_MAX)
        return MCIERR_NOT_A_WAVE_FILE;
    if (info->channels < 1 || info->channels > kMaxPlayChannels || info->samplerate < 1 ||
        info->samplerate > kMaxPlayRate || info->frames < 0)
        return MCIERR_UNSUPPORTED_FILE_FORMAT;
    return 0;
}

// A kind that is not PCM in place: described by what libsndfile decodes it to.
void DescribeDecoded(const SF_INFO& info, Content* content) {
    const SampleKind kind = DecodedKind(info.format & SF_FORMAT_SUBMASK);
    content->format = PcmFormat(static_cast<WORD>(info.channels), static_cast<DWORD>(info.samplerate),
                                static_cast<WORD>(8 * BytesPerSample(kind)));
    content->format.kind = kind;
    content->decoded = true;
    content->frames = static_cast<uint64_t>(info.frames);
}

// The process's umask, read without changing it (another thread may be creating files).
mode_t CurrentUmask() {
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        unsigned value;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &value) == 1)
                mask = static_cast<mode_t>(value);
        std::fclose(f);
    }
    return mask;
}

// Follows symbolic links to the name a save must replace; a dangling link names a file to create.
bool ResolveLinks(const std::string& name, std::string* out) {
    constexpr int kMaxHops = 40;  // the kernel's own limit for a chain of links
    std::string path = name;
    for (int hop = 0; hop < kMaxHops; ++hop) {
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = path;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), link, sizeof link);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof link) {
            if (n > 0)
                errno = ENAMETOOLONG;
            return false;
        }
        const std::string next(link, static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    errno = ELOOP;  // a loop of links
    return false;
}

// A file system that keeps no modes (a phone or a cloud folder mounted through FUSE) refuses
// chmod; the file then keeps the temporary's private mode, and the save goes on.
bool SetMode(int fd, mode_t mode) {
    return fchmod(fd, mode) == 0 || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS;
}

// The new file takes the old one's owner, group and mode (those the user may set), or the
// umask's mode for a file that did not exist.
bool KeepOwnerAndMode(int fd, const struct stat* old) {
    if (old == nullptr)
        return SetMode(fd, 0666 & ~CurrentUmask());
    // Owner first: a change of owner clears set-id bits that the mode then puts back.
    if (fchown(fd, old->st_uid, old->st_gid) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), old->st_gid);  // a user may still keep a group of theirs
    return SetMode(fd, old->st_mode & 07777);
}

// The title a saved file's tags carry: the typed name without its folder and extension.
std::string TitleOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Writes the content under a fresh header into the save's temporary file and makes it durable;
// a file it replaces (old is its state) hands on its owner, mode and attributes.
MCIERROR FillTemp(const Content& content, const std::string& target, const struct stat* old, int fd,
                  const std::string& name, SaveProgress* progress) {
    if (!KeepOwnerAndMode(fd, old))
        return CauseOf(errno).error;
    if (old != nullptr)
        CopyUserAttributes(target, fd);
    if (const SaveKind kind = SaveKindOf(name); kind != SaveKind::Wave) {
        if (MCIERROR err = EncodeInto(content, fd, kind, TitleOf(name), progress))
            return err;
        return fdatasync(fd) == 0 ? 0 : CauseOf(errno).error;
    }
    const uint64_t dataBytes = content.frames * content.format.blockAlign;
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(content.format), dataBytes, false, false, content.extraChunks);
    if (!WriteAll(fd, header.data(), header.size()))
        return CauseOf(errno).error;
    bool readFailed = false;
    if (dataBytes > 0 && !CopyFrames(content, fd, &readFailed))
        return readFailed ? MCIERR_FILE_READ : CauseOf(errno).error;
    const uint8_t pad = 0;
    if ((dataBytes & 1) && !WriteAll(fd, &pad, 1))
        return CauseOf(errno).error;
    if (fdatasync(fd) != 0)
        return CauseOf(errno).error;
    return 0;
}

// Another user's file in a folder with the sticky bit (as /tmp): only its owner, the folder's owner
// or a privileged user may replace it, however writable the file is.
bool StickyProtected(const std::string& dir, const struct stat& file) {
    struct stat folder{};
    if (stat(dir.c_str(), &folder) != 0 || !(folder.st_mode & S_ISVTX))
        return false;
    const uid_t me = geteuid();
    return me != 0 && file.st_uid != me && folder.st_uid != me;
}

MCI_FILE_IDENTITY IdentityOf(const save_temp::FileId& id) {
    MCI_FILE_IDENTITY out;
    out.device = static_cast<uint64_t>(id.device);
    out.inode = static_cast<uint64_t>(id.inode);
    out.size = static_cast<uint64_t>(id.size);
    out.modifiedSeconds = id.modified.tv_sec;
    out.modifiedNanoseconds = id.modified.tv_nsec;
    return out;
}

save_temp::FileId FileIdOf(const MCI_FILE_IDENTITY& id) {
    save_temp::FileId out;
    out.device = static_cast<dev_t>(id.device);
    out.inode = static_cast<ino_t>(id.inode);
    out.size = static_cast<off_t>(id.size);
    out.modified.tv_sec = static_cast<time_t>(id.modifiedSeconds);
    out.modified.tv_nsec = static_cast<long>(id.modifiedNanoseconds);
    return out;
}

// The name's file is not the one a replace may take the place of: the answer is a question again,
// about the file there now.
MCIERROR AskAgain(const std::string& target, MCI_FILE_IDENTITY* found) {
    struct stat st{};
    if (found != nullptr && stat(target.c_str(), &st) == 0)
        *found = IdentityOf(save_temp::IdOf(st));
    return MCIERR_FILE_EXISTS;
}

}  // namespace

MCIERROR Content::Settle() {
    if (!writer)
        return 0;
    const MCIERROR err = writer->Wait(&frames);
    writer.reset();
    return err;
}

Content::~Content() {
    Settle();
    if (fd >= 0)
        close(fd);
}

MCIERROR OpenWaveFile(const std::string& path, std::shared_ptr<Content>* out) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0)
        return errno == EACCES ? MCIERR_FILE_READ : MCIERR_FILE_NOT_FOUND;
    if (S_ISDIR(st.st_mode))
        return MCIERR_IS_DIRECTORY;
    if (!S_ISREG(st.st_mode))
        return MCIERR_NOT_A_WAVE_FILE;  // a pipe or a device would block or never end
    auto content = std::make_shared<Content>();
    content->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (content->fd < 0)
        return MCIERR_FILE_READ;
    SF_INFO info{};
    std::vector<uint8_t> infoList;
    if (MCIERROR err = ProbeFormat(content->fd, &info, &infoList))
        return err;
    content->path = path;
    SampleKind kind;
    if (!IsWave(info.format) || !KindOf(info.format & SF_FORMAT_SUBMASK, &kind)) {
        DescribeDecoded(info, content.get());
        WaveChunks chunks;
        // A WAV of another coding keeps its chunks besides the sound; any other kind its text fields.
        if (IsWave(info.format) && FindWaveChunks(content->fd, &chunks))
            content->extraChunks = std::move(chunks.extra);
        else
            content->extraChunks = std::move(infoList);
        *out = std::move(content);
        return 0;
    }
    WaveChunks chunks;
    if (!FindWaveChunks(content->fd, &chunks))
        return MCIERR_NOT_A_WAVE_FILE;
    WaveFormat& f = content->format;
    f.kind = kind;
    if (!ParseFmt(chunks.fmtBody, &f))
        return MCIERR_NOT_A_WAVE_FILE;
    // libsndfile's reading of the channels and rate stands (an extensible header says them again).
    f.channels = static_cast<WORD>(info.channels);
    f.rate = static_cast<DWORD>(info.samplerate);
    const int bytes = BytesPerSample(f.kind);
    // 1..7 bits would play as 8-bit data, 12 bits in 16 would be saved as 12 over 16-bit samples:
    // only whole bytes of the stated width, packed, are a layout we stream and write back.
    if (f.bits != 8 * bytes || f.blockAlign != f.channels * bytes)
        return MCIERR_UNSUPPORTED_FILE_FORMAT;
    f.avgBytes = f.blockAlign * f.rate;  // a wrong figure in the file is not copied into ours
    content->dataOffset = chunks.dataOffset;
    content->extraChunks = std::move(chunks.extra);
    // libsndfile may read its data chunk elsewhere than the walker does: never count frames that
    // are not in the file after our data offset, or play and save would run past its end.
    struct stat now{};
    if (fstat(content->fd, &now) != 0)
        return MCIERR_FILE_READ;
    const uint64_t size = static_cast<uint64_t>(now.st_size);
    const uint64_t inFile = size > chunks.dataOffset ? (size - chunks.dataOffset) / f.blockAlign : 0;
    content->frames = std::min({static_cast<uint64_t>(info.frames), chunks.dataBytes / f.blockAlign, inFile});
    *out = std::move(content);
    return 0;
}

MCIERROR PrepareSave(const std::string& name, bool replace, const MCI_FILE_IDENTITY* only, MCI_FILE_IDENTITY* found,
                     SavePlan* plan) {
    plan->name = name;
    plan->replace = replace;
    // A link is followed: the file it names is the one replaced, in its own folder.
    std::string& target = plan->target;
    if (!ResolveLinks(name, &target))
        return CauseOf(errno).error;
    struct stat& st = plan->st;
    const bool exists = stat(target.c_str(), &st) == 0;
    plan->exists = exists;
    // Only "no such file" means a new file; a name too long or a file for a folder is the answer.
    if (!exists && errno != ENOENT)
        return CauseOf(errno).error;
    if (exists && S_ISDIR(st.st_mode))
        return MCIERR_IS_DIRECTORY;
    if (exists && !S_ISREG(st.st_mode))
        return MCIERR_NOT_A_REGULAR_FILE;  // renaming over a device or a pipe would replace the node
    // Root passes access() on any file, so a file with no write bit at all counts as read-only too.
    if (exists && (st.st_mode & 0222) == 0)
        return MCIERR_FILE_READ_ONLY;
    if (exists && access(target.c_str(), W_OK) != 0)
        return CauseOf(errno, Refuser::ExistingFile).error;
    const size_t slash = target.rfind('/');
    plan->dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty())
        return MCIERR_IS_DIRECTORY;
    // Everything that would refuse the replace is told before the user is asked to agree to it.
    if (exists && StickyProtected(plan->dir, st))
        return MCIERR_STICKY_FOLDER;
    if (exists && access(plan->dir.c_str(), W_OK | X_OK) != 0)
        return CauseOf(errno).error;
    // The file a replace may take the place of: the one the user was asked about, or this one.
    plan->replaces = only ? FileIdOf(*only) : exists ? save_temp::IdOf(st) : save_temp::FileId{};
    if (exists && (!replace || !(save_temp::IdOf(st) == plan->replaces)))
        return AskAgain(target, found);
    return 0;
}

MCIERROR FinishSave(const Content& content, const SavePlan& plan, MCI_FILE_IDENTITY* found, SaveProgress* progress) {
    save_temp::SweepLeftovers(plan.dir);
    save_temp::Temp temp;
    if (int err = save_temp::Begin(plan.dir, &temp))
        return CauseOf(err).error;

    MCIERROR err = FillTemp(content, plan.target, plan.exists ? &plan.st : nullptr, temp.fd, plan.name, progress);
    // A stop that came once the file was whole still writes nothing.
    if (err == 0 && progress != nullptr && progress->cancel.load())
        err = MCIERR_SAVE_CANCELLED;
    if (err == 0) {
        // The name may have been taken since it was found free, or hold another file than the one
        // to replace: then nothing is replaced.
        if (const int failed = save_temp::Commit(&temp, plan.target, plan.replace, plan.replaces); failed != 0)
            err = failed == EEXIST ? AskAgain(plan.target, found) : CauseOf(failed).error;
    }
    save_temp::End(&temp);
    if (err != 0)
        return err;
    // The new name survives a crash before the take may go: a failure here is a failed save.
    if (!SyncFolder(plan.dir))
        return CauseOf(errno).error;
    return 0;
}

MCIERROR SaveWaveFile(const Content& content, const std::string& name, bool replace, const MCI_FILE_IDENTITY* only,
                      MCI_FILE_IDENTITY* found, SaveProgress* progress) {
    SavePlan plan;
    if (MCIERROR err = PrepareSave(name, replace, only, found, &plan))
        return err;
    return FinishSave(content, plan, found, progress);
}
