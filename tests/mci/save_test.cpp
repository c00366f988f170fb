// Saving: a failed save returns a clear error and changes nothing in the target folder; a good
// save replaces the target whole, also when it is the very file the device has open.
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <map>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/save_temp.h"
#include "platform/mci/waveaudio/wave_file.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/bindfs_mount.h"
#include "tests/mci/file_calls.h"
#include "tests/mci/refuse_calls.h"
#include "tests/mci/tiny_disk.h"
#include "tests/mci/wave_fixture.h"
#include "tests/support/skips.h"


namespace {

// The exit status of a save child whose save failed because the disk reported an error.
constexpr int kDiskError = 5;

// The child side of the killed save: this same program, started with MIRAVELL_SAVE_FROM and
// MIRAVELL_SAVE_TO set, saves one file onto another (before any test or Qt starts) and ends.
// With MIRAVELL_SAVE_NO_LOCKS it saves as on a file system without locks or unnamed files; with
// MIRAVELL_SAVE_FAIL_SYNC=file (or folder) as on a disk whose sync of the file (or folder) fails.
const int g_saveChild = [] {
    const char* from = std::getenv("MIRAVELL_SAVE_FROM");
    const char* to = std::getenv("MIRAVELL_SAVE_TO");
    if (from == nullptr || to == nullptr)
        return 0;
    if (std::getenv("MIRAVELL_SAVE_NO_LOCKS") && !refuse_calls::LocksAndUnnamedFiles())
        _exit(refuse_calls::kRefused);
    if (const char* sync = std::getenv("MIRAVELL_SAVE_FAIL_SYNC");
        sync != nullptr && !refuse_calls::FailCall(std::string(sync) == "file" ? __NR_fdatasync : __NR_fsync, EIO))
        _exit(refuse_calls::kRefused);
    MCIDEVICEID id = 0;
    if (OpenWave(from, &id) != 0)
        _exit(2);
    const MCIERROR err = SaveAs(id, to);
    // Ends as a program does: its device closed, whatever the device still ran for it.
    CloseWave(id);
    _exit(err == 0 ? 0 : err == MCIERR_DISK_ERROR ? kDiskError : 3);
}();

// Every entry under a folder: a file's bytes, a link's text, or the kind of any other node. What a
// failed save must leave as it was.
std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::vector<uint8_t>> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        const std::string path = e.path().string();
        const fs::file_type type = fs::symlink_status(e.path(), ec).type();
        std::string text = "kind " + std::to_string(static_cast<int>(type));
        if (type == fs::file_type::regular) {
            files[path] = ReadAllBytes(path);
            continue;
        }
        if (type == fs::file_type::symlink)
            text = "link to " + fs::read_symlink(e.path(), ec).string();
        files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }
    return files;
}

// Where no file system can be mounted, the file size limit stands in for a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

enum class Trouble { FolderUnderAFile, MissingFolder, TargetIsADirectory, ReadOnlyFolder, FullDisk, LinkLoop, Quota, FailingDisk };

struct SaveFailCase {
    const char* name;
    Trouble trouble;
    MCIERROR expected;
};

class SaveFails : public WaveAudioTest, public testing::WithParamInterface<SaveFailCase> {};

TEST_P(SaveFails, ClearErrorAndTheFolderIsUnchanged) {
    const SaveFailCase c = GetParam();
    const std::string wav = m_scratch.Path("one-second.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100);
    const MCIDEVICEID id = MustOpen(wav);

    const std::string folder = m_scratch.Path("target");
    std::filesystem::create_directory(folder);
    std::string target = folder + "/out.wav";
    std::unique_ptr<TinyDisk> disk;
    std::unique_ptr<FileSizeLimit> limit;
    switch (c.trouble) {
    case Trouble::FolderUnderAFile:
        WriteAllBytes(folder + "/file.txt", {'h', 'i'});
        target = folder + "/file.txt/out.wav";
        break;
    case Trouble::MissingFolder: target = folder + "/none/out.wav"; break;
    case Trouble::TargetIsADirectory:
        std::filesystem::create_directory(target);
        WriteAllBytes(target + "/inside.txt", {'x'});
        break;
    case Trouble::ReadOnlyFolder:
        disk = std::make_unique<TinyDisk>(folder, "ro,size=64k");
        if (!disk->Mounted())
            GTEST_SKIP() << Lacking(Lack::Root, "cannot mount a read-only file system here");
        break;
    case Trouble::LinkLoop:  // a name that can never reach a file: the links stay as they are
        ASSERT_EQ(symlink("b.wav", target.c_str()), 0);
        ASSERT_EQ(symlink("out.wav", (folder + "/b.wav").c_str()), 0);
        break;
    case Trouble::Quota:  // the save's writes into the folder meet a quota, or a disk that fails
        file_calls::Watch(folder);
        file_calls::Fail(file_calls::Call::Write, EDQUOT);
        break;
    case Trouble::FailingDisk:  // the saved file's sync fails: it never takes the name
        file_calls::Watch(folder);
        file_calls::Fail(file_calls::Call::Fdatasync, EIO);
        break;
    case Trouble::FullDisk:
        disk = std::make_unique<TinyDisk>(folder, "size=64k");
        WriteAllBytes(target, std::vector<uint8_t>(1000, 7));  // an older file that must survive
        if (!disk->Mounted())
            limit = std::make_unique<FileSizeLimit>(64 * 1024);
        break;
    }
    const auto before = Snapshot(folder);
    EXPECT_EQ(SaveAs(id, target), c.expected);
    file_calls::Stop();
    limit.reset();
    EXPECT_EQ(Snapshot(folder), before) << "a partial or temporary file was left, or the old file changed";
}

const SaveFailCase kFailCases[] = {
    {"FolderUnderAFile", Trouble::FolderUnderAFile, MCIERR_NOT_A_FOLDER},
    {"MissingFolder", Trouble::MissingFolder, MCIERR_NO_SUCH_FOLDER},
    {"TargetIsADirectory", Trouble::TargetIsADirectory, MCIERR_IS_DIRECTORY},
    {"ReadOnlyFolder", Trouble::ReadOnlyFolder, MCIERR_READ_ONLY_FILE_SYSTEM},
    {"FullDisk", Trouble::FullDisk, MCIERR_DISK_FULL},
    {"LinkLoop", Trouble::LinkLoop, MCIERR_CANNOT_WRITE_FILE},
    {"Quota", Trouble::Quota, MCIERR_QUOTA_EXCEEDED},
    {"FailingDisk", Trouble::FailingDisk, MCIERR_DISK_ERROR},
};

INSTANTIATE_TEST_SUITE_P(Targets, SaveFails, testing::ValuesIn(kFailCases),
                         [](const testing::TestParamInfo<SaveFailCase>& i) { return std::string(i.param.name); });

// Each cause a save meets has a sentence of its own: "check the folder" for a full disk would
// send the user looking in the wrong place.
TEST(SaveFailTexts, EachCauseHasItsOwnSentence) {
    std::map<std::string, MCIERROR> byText;
    for (const SaveFailCase& c : kFailCases) {
        char text[256] = "";
        ASSERT_TRUE(mciGetErrorStringA(c.expected, text, sizeof text)) << c.name;
        const auto [at, fresh] = byText.emplace(text, c.expected);
        EXPECT_TRUE(fresh || at->second == c.expected) << c.name << " shares its text with another cause: " << text;
    }
}

using Save = WaveAudioTest;

TEST_F(Save, ReplacesALongerFileWholeAndOnlyItsOwnFileRemains) {
    const std::string wav = m_scratch.Path("short.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 801);  // odd data: a pad byte
    const std::string folder = m_scratch.Path("out");
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/t.wav";
    WriteAllBytes(target, std::vector<uint8_t>(100000, 1));
    const MCIDEVICEID id = MustOpen(wav);
    ASSERT_EQ(SaveAs(id, target), 0u);
    EXPECT_EQ(ListDir(folder), std::vector<std::string>{"t.wav"});
    const std::vector<uint8_t> bytes = ReadAllBytes(target);
    ASSERT_EQ(bytes.size(), 44u + 801 + 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16, 36 + 801 + 1);
    EXPECT_EQ(bytes[20], 1) << "PCM";
    EXPECT_EQ(bytes[34], 8) << "bits";
    EXPECT_EQ(bytes[40] | bytes[41] << 8, 801) << "data size without the pad";
    SF_INFO info{};
    SNDFILE* sf = sf_open(wav.c_str(), SFM_READ, &info);
    std::vector<uint8_t> data(801);
    sf_read_raw(sf, data.data(), 801);
    sf_close(sf);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin() + 44));
}

// The program offers the opened file's own name for Save: it must survive being its own target.
TEST_F(Save, OntoTheOpenedFileItself) {
    const std::string wav = m_scratch.Path("self.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 11025, 11025);
    std::vector<short> before(11025 * 2), after(11025 * 2);
    SF_INFO info{};
    SNDFILE* sf = sf_open(wav.c_str(), SFM_READ, &info);
    sf_readf_short(sf, before.data(), 11025);
    sf_close(sf);
    const MCIDEVICEID id = MustOpen(wav);
    ASSERT_EQ(SaveAs(id, wav), 0u);
    ASSERT_EQ(SaveAs(id, wav), 0u);
    sf = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(info.frames, 11025);
    sf_readf_short(sf, after.data(), 11025);
    sf_close(sf);
    EXPECT_EQ(before, after);
}

TEST_F(Save, EmptyContentIsAValidEmptyFileInTheSetFormat) {
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 6000, 8), 0u);
    const std::string target = m_scratch.Path("empty.wav");
    ASSERT_EQ(SaveAs(id, target), 0u);
    SF_INFO info{};
    SNDFILE* sf = sf_open(target.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, 0);
    EXPECT_EQ(info.samplerate, 6000);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    sf_close(sf);
}


// The file type and permission bits of a path itself (a link is not followed).
mode_t ModeOf(const std::string& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Reads a saved tone back: its frame count, or -1 when it is no sound file.
long FramesIn(const std::string& path) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    if (sf == nullptr)
        return -1;
    sf_close(sf);
    return static_cast<long>(info.frames);
}

// A fixture with one second of tone open on the device and a folder to save into.
class SaveTarget : public WaveAudioTest {
protected:
    void SetUp() override {
        WaveAudioTest::SetUp();
        const std::string wav = m_scratch.Path("tone.wav");
        WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000);
        m_id = MustOpen(wav);
        m_folder = m_scratch.Path("target");
        std::filesystem::create_directory(m_folder);
    }
    MCIDEVICEID m_id = 0;
    std::string m_folder;
};

// Nodes that are no regular file are refused and stay what they were. They are made in the
// scratch folder, never taken from /dev: as root, a save that replaced them would break the system.
enum class Node { Fifo, CharDevice, BlockDevice, Socket, LinkToFifo };

struct NodeCase {
    const char* name;
    Node node;
};

class SaveRefusesNode : public SaveTarget, public testing::WithParamInterface<NodeCase> {};

TEST_P(SaveRefusesNode, ClearErrorAndTheNodeIsUntouched) {
    const std::string target = m_folder + "/node.wav";
    int made = -1;
    int sock = -1;
    switch (GetParam().node) {
    case Node::Fifo: made = mkfifo(target.c_str(), 0644); break;
    case Node::CharDevice: made = mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)); break;  // a null device
    case Node::BlockDevice: made = mknod(target.c_str(), S_IFBLK | 0660, makedev(7, 0)); break;  // a loop device
    case Node::Socket: {
        sock = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (target.size() < sizeof addr.sun_path) {
            std::memcpy(addr.sun_path, target.c_str(), target.size() + 1);
            made = bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        }
        break;
    }
    case Node::LinkToFifo:
        made = mkfifo((m_folder + "/fifo").c_str(), 0644);
        if (made == 0)
            made = symlink("fifo", target.c_str());
        break;
    }
    if (made != 0) {
        if (sock >= 0)
            close(sock);
        GTEST_SKIP() << Lacking(Lack::DeviceNodes, "cannot make that node here: ") << std::strerror(errno);
    }
    const mode_t before = ModeOf(target);
    const auto files = Snapshot(m_folder);
    // Refused as it is, before the user is asked to replace it (flags 0) and after.
    for (DWORD flags : {DWORD{0}, MCI_SAVE_REPLACE})
        EXPECT_EQ(SaveAs(m_id, target, flags), MCIERR_NOT_A_REGULAR_FILE) << flags;
    EXPECT_EQ(ModeOf(target), before) << "the node was replaced";
    EXPECT_EQ(Snapshot(m_folder), files) << "a file was left or replaced";
    char text[256] = "";
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_NOT_A_REGULAR_FILE, text, sizeof text));
    if (sock >= 0)
        close(sock);
}

INSTANTIATE_TEST_SUITE_P(Nodes, SaveRefusesNode,
                         testing::Values(NodeCase{"Fifo", Node::Fifo}, NodeCase{"CharDevice", Node::CharDevice},
                                         NodeCase{"BlockDevice", Node::BlockDevice}, NodeCase{"Socket", Node::Socket},
                                         NodeCase{"LinkToFifo", Node::LinkToFifo}),
                         [](const testing::TestParamInfo<NodeCase>& i) { return std::string(i.param.name); });

// A link is followed: the file it names is replaced in its own folder, and the link stays a link.
struct LinkCase {
    const char* name;
    const char* linkText;  // from the link's folder; "@" stands for the scratch folder's absolute path
    bool fileExists;
};

class SaveFollowsLink : public SaveTarget, public testing::WithParamInterface<LinkCase> {};

TEST_P(SaveFollowsLink, TheNamedFileIsReplacedAndTheLinkStays) {
    const LinkCase c = GetParam();
    const std::string real = m_scratch.Path("real");
    std::filesystem::create_directory(real);
    const std::string file = real + "/take.wav";
    if (c.fileExists)
        WriteAllBytes(file, std::vector<uint8_t>(5000, 9));
    std::string text = c.linkText;
    if (text[0] == '@')
        text = m_scratch.dir() + text.substr(1);
    const std::string link = m_folder + "/link.wav";
    ASSERT_EQ(symlink(text.c_str(), link.c_str()), 0);
    if (std::string(c.name) == "Chain") {  // link.wav -> hop.wav -> the file
        std::filesystem::rename(link, m_folder + "/hop.wav");
        ASSERT_EQ(symlink("hop.wav", link.c_str()), 0);
    }
    const auto folderBefore = ListDir(m_folder);

    ASSERT_EQ(SaveAs(m_id, link), 0u);
    EXPECT_TRUE(S_ISLNK(ModeOf(link))) << "the link was replaced by a file";
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), std::string(c.name) == "Chain" ? "hop.wav" : text);
    EXPECT_EQ(FramesIn(file), 8000) << "the file the link names holds the sound";
    EXPECT_EQ(ListDir(real), std::vector<std::string>{"take.wav"}) << "no temporary file is left";
    EXPECT_EQ(ListDir(m_folder), folderBefore);
}

INSTANTIATE_TEST_SUITE_P(Links, SaveFollowsLink,
                         testing::Values(LinkCase{"Relative", "../real/take.wav", true},
                                         LinkCase{"Absolute", "@/real/take.wav", true},
                                         LinkCase{"Chain", "../real/take.wav", true},
                                         LinkCase{"Dangling", "../real/take.wav", false}),
                         [](const testing::TestParamInfo<LinkCase>& i) { return std::string(i.param.name); });

// An existing file keeps its permission bits whatever the umask; a new one gets the umask's.
TEST_F(SaveTarget, AnExistingFileKeepsItsMode) {
    for (mode_t mode : {0600, 0640, 0604, 0666, 0700}) {
        SCOPED_TRACE(mode);
        const std::string target = m_folder + "/kept.wav";
        WriteAllBytes(target, {1, 2, 3});
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        ASSERT_EQ(SaveAs(m_id, target), 0u);
        EXPECT_EQ(ModeOf(target) & 07777, mode);
        EXPECT_EQ(FramesIn(target), 8000);
    }
    const mode_t old = umask(027);
    const std::string fresh = m_folder + "/fresh.wav";
    const MCIERROR err = SaveAs(m_id, fresh);
    umask(old);
    ASSERT_EQ(err, 0u);
    EXPECT_EQ(ModeOf(fresh) & 07777, 0640u);
}

// A file system that keeps no modes or owners (a phone or a cloud folder mounted through FUSE)
// refuses chmod and chown: a save there still succeeds, new or over a file, and keeps the sound.
// bindfs with --chmod-deny and --chown-deny is such a file system over a scratch folder.
TEST_F(SaveTarget, AFileSystemThatRefusesModesStillTakesTheSave) {
    const std::string mount = m_folder + "/fuse";
    BindfsMount fuse(m_scratch.Path("backing"), mount, "--chmod-deny --chown-deny");
    if (!fuse.Mounted())
        GTEST_SKIP() << Lacking(Lack::Fuse, "cannot mount a FUSE file system here (bindfs and /dev/fuse are needed)");
    const std::string target = mount + "/take.wav";
    ASSERT_NE(chmod((mount + "/.").c_str(), 0755), 0) << "the mount must refuse modes for this test to mean anything";
    EXPECT_EQ(SaveAs(m_id, target), 0u) << "a new file";
    EXPECT_EQ(FramesIn(target), 8000);
    WriteAllBytes(target, {1, 2, 3});
    EXPECT_EQ(SaveAs(m_id, target), 0u) << "over a file";
    EXPECT_EQ(FramesIn(target), 8000);
    EXPECT_EQ(ListDir(mount), std::vector<std::string>{"take.wav"}) << "no temporary file is left";
}

// What the user keeps on a file besides its bytes stays when a save replaces it: its extended
// attributes (a desktop's tags and comments) and its access control list (another user may read).
TEST_F(SaveTarget, AnExistingFileKeepsItsTagsAndItsAccessList) {
    const std::string target = m_folder + "/tagged.wav";
    WriteAllBytes(target, {1, 2, 3});
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const std::string tags = "interview,draft";
    if (setxattr(target.c_str(), "user.xdg.tags", tags.data(), tags.size(), 0) != 0)
        GTEST_SKIP() << Lacking(Lack::ExtendedAttributes, "the scratch file system keeps none: ") << std::strerror(errno);
    // An access list in the kernel's form: owner rw, user 65534 r, group r, mask r, others none.
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    struct {
        uint32_t version = 2;
        Entry entries[5] = {{0x01, 6, ~0u}, {0x02, 4, 65534}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
    } acl;
    const bool hasAcl = setxattr(target.c_str(), "system.posix_acl_access", &acl, sizeof acl, 0) == 0;
    auto value = [](const std::string& path, const char* name) {
        std::vector<char> v(256);
        const ssize_t n = getxattr(path.c_str(), name, v.data(), v.size());
        v.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return v;
    };
    const std::vector<char> aclBefore = value(target, "system.posix_acl_access");
    const mode_t modeBefore = ModeOf(target) & 07777;

    ASSERT_EQ(SaveAs(m_id, target), 0u);
    EXPECT_EQ(FramesIn(target), 8000);
    EXPECT_EQ(value(target, "user.xdg.tags"), std::vector<char>(tags.begin(), tags.end()));
    EXPECT_EQ(ModeOf(target) & 07777, modeBefore);
    if (hasAcl) {
        EXPECT_EQ(value(target, "system.posix_acl_access"), aclBefore) << "the access list was lost";
    }
}

// Root may give a file away: a save by root keeps the file's owner and group.
TEST_F(SaveTarget, AnExistingFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0)
        GTEST_SKIP() << Lacking(Lack::Root, "only root can make a file owned by someone else");
    const std::string target = m_folder + "/theirs.wav";
    WriteAllBytes(target, {1, 2, 3});
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(SaveAs(m_id, target), 0u);
    struct stat st{};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(FramesIn(target), 8000);
}

// A file with no write bit for anyone is read-only, for root too: refused and left as it was.
TEST_F(SaveTarget, AReadOnlyFileIsRefusedAndUntouched) {
    for (mode_t mode : {0444, 0400, 0555}) {
        SCOPED_TRACE(mode);
        const std::string target = m_folder + "/locked.wav";
        chmod(target.c_str(), 0644);
        WriteAllBytes(target, {1, 2, 3});
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        const auto before = Snapshot(m_folder);
        for (DWORD flags : {DWORD{0}, MCI_SAVE_REPLACE})
            EXPECT_EQ(SaveAs(m_id, target, flags), MCIERR_FILE_READ_ONLY) << "refused before any question, " << flags;
        EXPECT_EQ(Snapshot(m_folder), before);
        EXPECT_EQ(ModeOf(target) & 07777, mode);
    }
}

// Someone else's file in a folder anyone may write (sticky, as /tmp): a user may not replace it,
// and is told why before any question. A file the user may not write is read-only to them; one
// they may write is still protected by the folder's sticky bit, which has its own message. Run as
// root, the save happens in a child that has become "nobody", since root may replace every file.
TEST_F(SaveTarget, AFileTheUserMayNotWriteIsRefusedAndUntouched) {
    const std::string target = m_folder + "/not-mine.wav";
    WriteAllBytes(target, {1, 2, 3});
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(target.c_str(), 0), 0);
        ASSERT_EQ(chmod(target.c_str(), 0200), 0);  // writable by its owner only: that is us
        GTEST_SKIP() << Lacking(Lack::Root, "needs root to hand the file to another user");
    }
    // The device's reader of the open file is done and joined first: a thread that runs at the
    // fork does not exist in the child, whose device would still count on it.
    ASSERT_TRUE(PumpUntil([&] {
        MCI_WAVE_PEAKS_PARMS p;
        return mciSendCommandA(m_id, MCI_WAVE_PEAKS, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)) == 0 && p.dwReady == 1000;
    }, 20s));
    ASSERT_EQ(chmod(m_scratch.dir().c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_folder.c_str(), 01777), 0);  // like /tmp: anyone may add files
    ASSERT_EQ(chmod(m_tmp.c_str(), 01777), 0);
    struct Case {
        mode_t mode;
        DWORD flags;
        MCIERROR want;
    };
    for (Case c : {Case{0644, 0, MCIERR_FILE_READ_ONLY}, Case{0644, MCI_SAVE_REPLACE, MCIERR_FILE_READ_ONLY},
                   Case{0666, 0, MCIERR_STICKY_FOLDER}, Case{0666, MCI_SAVE_REPLACE, MCIERR_STICKY_FOLDER}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << std::dec << " flags " << c.flags);
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        const auto before = Snapshot(m_folder);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            MCIERROR err = 0xFFFF;
            if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0)
                err = SaveAs(m_id, target, c.flags);
            (void)!write(pipeFds[1], &err, sizeof err);
            _exit(0);
        }
        close(pipeFds[1]);
        MCIERROR err = 0;
        const ssize_t got = read(pipeFds[0], &err, sizeof err);
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof err));
        EXPECT_EQ(err, c.want);
        EXPECT_EQ(Snapshot(m_folder), before);
        struct stat st{};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << "the file still belongs to root";
    }
    char sticky[256] = "", readOnly[256] = "";
    ASSERT_TRUE(mciGetErrorStringA(MCIERR_STICKY_FOLDER, sticky, sizeof sticky));
    ASSERT_TRUE(mciGetErrorStringA(MCIERR_FILE_READ_ONLY, readOnly, sizeof readOnly));
    EXPECT_STRNE(sticky, readOnly) << "each cause its own text";
}

// The longest name the file system takes can be saved; the temporary name must not be longer.
TEST_F(SaveTarget, TheLongestNameTheFileSystemTakes) {
    const long nameMax = pathconf(m_folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    const std::string name = std::string(static_cast<size_t>(nameMax) - 4, 'n') + ".wav";
    const std::string target = m_folder + "/" + name;
    WriteAllBytes(target, {1});  // the file system takes the name
    ASSERT_EQ(ListDir(m_folder), std::vector<std::string>{name});
    ASSERT_EQ(SaveAs(m_id, target), 0u);
    EXPECT_EQ(FramesIn(target), 8000);
    EXPECT_EQ(ListDir(m_folder), std::vector<std::string>{name});
}

}  // namespace

namespace {

struct OwnFileCase {
    const char* name;
    bool reopened;   // the take was closed and opened again, as the start-up offer does
    bool viaLink;    // saved through a link to the take
    bool elsewhere;  // saved to another file
};

class SaveTake : public WaveAudioTest, public testing::WithParamInterface<OwnFileCase> {};

// A take saved onto its own name becomes the saved file and stays; only a save elsewhere takes it
// out of the take folder. The sound is whole at the path in every case.
TEST_P(SaveTake, TheSoundIsWholeAtThePathAndTheTakeGoesOnlyWhenItIsElsewhere) {
    const OwnFileCase c = GetParam();
    WriteAllBytes(m_in, RawTone(8000 * 2, 1, 8000, 16));
    MessageSink sink;
    MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 1000));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    std::string take;
    for (const std::string& name : ListDir(m_tmp))
        if (name.rfind("take-", 0) == 0)
            take = m_tmp + "/" + name;
    ASSERT_FALSE(take.empty());
    // Stop returns before the take's last header is written: it comes on its own, soon.
    std::shared_ptr<Content> recorded;
    std::vector<uint8_t> sound;
    // Whole once its header states all the sound the device holds, and the file holds just that.
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    for (int i = 0; i < 500; ++i, std::this_thread::sleep_for(10ms)) {
        ASSERT_EQ(OpenWaveFile(take, &recorded), 0u);
        const std::vector<uint8_t> all = ReadAllBytes(take);
        sound.assign(all.begin() + static_cast<long>(recorded->dataOffset), all.end());
        if (recorded->frames * 1000 / 8000 >= length && sound.size() == recorded->frames * 2)
            break;
    }
    ASSERT_GE(recorded->frames * 1000 / 8000, length);
    ASSERT_EQ(sound.size(), recorded->frames * 2);
    recorded.reset();
    if (c.reopened) {
        ASSERT_EQ(CloseWave(id), 0u);
        m_open.clear();
        id = MustOpen(take);
    }
    std::string target = take;
    if (c.elsewhere)
        target = m_scratch.Path("kept.wav");
    if (c.viaLink) {
        target = m_scratch.Path("link.wav");
        std::filesystem::create_symlink(take, target);
    }
    ASSERT_EQ(SaveAs(id, target), 0u);
    const std::string saved = c.elsewhere ? target : take;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after the save" : "after the close");
        ASSERT_TRUE(std::filesystem::exists(saved));
        std::shared_ptr<Content> content;
        ASSERT_EQ(OpenWaveFile(saved, &content), 0u);
        const std::vector<uint8_t> bytes = ReadAllBytes(saved);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(content->dataOffset), bytes.end()), sound);
        EXPECT_FALSE(mciIsTakeFile(saved.c_str())) << "a saved file is the user's, not a take";
        EXPECT_EQ(std::filesystem::exists(take), !c.elsewhere);
        EXPECT_TRUE(mciFindOrphanTakes().empty()) << "nothing is offered twice";
        ASSERT_EQ(CloseWave(id), 0u);
        m_open.clear();
        id = MustOpen(saved);
    }
}

INSTANTIATE_TEST_SUITE_P(Takes, SaveTake,
                         testing::Values(OwnFileCase{"OntoItsOwnName", false, false, false},
                                         OwnFileCase{"ThroughALinkToIt", false, true, false},
                                         OwnFileCase{"ReopenedOntoItsOwnName", true, false, false},
                                         OwnFileCase{"Elsewhere", false, false, true},
                                         OwnFileCase{"ReopenedElsewhere", true, false, true}),
                         [](const testing::TestParamInfo<OwnFileCase>& i) { return std::string(i.param.name); });

using SaveTemporaries = WaveAudioTest;

// What a killed save left (on a file system without unnamed files) goes with the next save into
// that folder; the file of a save still running (it holds its lock) and other files stay.
TEST_F(SaveTemporaries, LeftoversGoUnlessALiveSaveHoldsThem) {
    const std::string wav = m_scratch.Path("in.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
    const std::string folder = m_scratch.Path("out");
    std::filesystem::create_directory(folder);
    WriteAllBytes(folder + "/.miravell-Ab12Cd", std::vector<uint8_t>(5000, 1));
    WriteAllBytes(folder + "/.miravell-Zz99Yy", std::vector<uint8_t>(5000, 2));
    WriteAllBytes(folder + "/.miravell-notes.txt", {'n'});
    const int held = open((folder + "/.miravell-Zz99Yy").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const MCIDEVICEID id = MustOpen(wav);
    ASSERT_EQ(SaveAs(id, folder + "/t.wav"), 0u);
    EXPECT_EQ(ListDir(folder), (std::vector<std::string>{".miravell-Zz99Yy", ".miravell-notes.txt", "t.wav"}));
    close(held);
    ASSERT_EQ(SaveAs(id, folder + "/t.wav"), 0u);
    EXPECT_EQ(ListDir(folder), (std::vector<std::string>{".miravell-notes.txt", "t.wav"}));
}

// A save killed while it writes leaves no file behind: the target folder is as it was.
// A folder where flock fails (NFS without its lock daemon) and unnamed files are missing: the
// save takes a named temporary without a lock (no sweep can lock it either), and leaves nothing else.
TEST_F(SaveTemporaries, AFolderWithoutLocksStillTakesTheSaveAndKeepsNoTemporary) {
    const std::string from = m_scratch.Path("tone.wav");
    WriteToneWav(from, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000);
    const std::string folder = m_scratch.Path("nfs");
    std::filesystem::create_directory(folder);
    WriteAllBytes(folder + "/old.wav", {1, 2, 3});
    const int exit = ExitOf(
        SpawnSelf({"MIRAVELL_SAVE_FROM=" + from, "MIRAVELL_SAVE_TO=" + folder + "/old.wav", "MIRAVELL_SAVE_NO_LOCKS=1"}));
    if (exit == refuse_calls::kRefused)
        GTEST_SKIP() << Lacking(Lack::SystemCallFilter, "the kernel refused it");
    EXPECT_EQ(exit, 0) << "the save failed";
    EXPECT_EQ(FramesIn(folder + "/old.wav"), 8000);
    EXPECT_EQ(ListDir(folder), std::vector<std::string>{"old.wav"}) << "temporaries were left behind";
}

TEST_F(SaveTemporaries, ASaveKilledMidwayLeavesNothing) {
    // A gigabyte of sound (a hole, quick to make) takes long enough to copy to be caught midway.
    const std::string big = m_scratch.Path("big.wav");
    const uint64_t bytes = uint64_t{1} << 30;
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(PcmFormat(2, 44100, 16)), bytes, false);
    WriteAllBytes(big, header);
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(header.size() + bytes)), 0);
    const std::string folder = m_scratch.Path("out");
    std::filesystem::create_directory(folder);
    WriteAllBytes(folder + "/old.wav", {1, 2, 3});
    const auto before = Snapshot(folder);

    const pid_t pid = SpawnSelf({"MIRAVELL_SAVE_FROM=" + big, "MIRAVELL_SAVE_TO=" + folder + "/old.wav"});
    ASSERT_GT(pid, 0);
    // Killed as soon as it has a file open in the target folder: mid-save for sure.
    bool writing = false;
    for (int i = 0; i < 20000 && !writing; ++i) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
            if (std::filesystem::read_symlink(e.path(), ec).string().rfind(folder + "/", 0) == 0)
                writing = true;
        if (!writing)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(writing) << "the save never began, or ended before it could be killed";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";
    EXPECT_EQ(Snapshot(folder), before);
}

// A take a crash left in the take folder, marked as ours, holding frames of tone: opened, it is
// the device's take again, as the start-up offer opens it.
std::string LeaveTake(const std::string& takeFolder, uint64_t frames) {
    const std::string take = takeFolder + "/take-20260101-120000-ABCDEF.wav";
    std::vector<uint8_t> bytes = BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), frames * 2, true, true);
    const std::vector<uint8_t> sound = RawTone(frames, 1, 8000, 16);
    bytes.insert(bytes.end(), sound.begin(), sound.end());
    WriteAllBytes(take, bytes);
    return take;
}

// Two saves onto one new name: whatever takes the name between the check and the commit (another
// Miravell's save, another program's file), the later save replaces nothing, fails with
// MCIERR_FILE_EXISTS and keeps its take; once the user agrees (MCI_SAVE_REPLACE) it replaces the
// file whole and only then lets the take go. Also on FUSE, whose rename cannot refuse to replace.
enum class Taker { AnotherSave, AnotherProgram };

struct RaceCase {
    const char* name;
    Taker taker;
    bool fuse;
};

class SaveRace : public WaveAudioTest, public testing::WithParamInterface<RaceCase> {
protected:
    void TearDown() override {
        save_temp::SetBeforeCommit(nullptr);
        WaveAudioTest::TearDown();
    }
};

TEST_P(SaveRace, ANameTakenMeanwhileIsNotReplacedAndTheTakeStays) {
    const RaceCase c = GetParam();
    const std::string folder = m_scratch.Path("out");
    std::unique_ptr<BindfsMount> fuse;
    if (!MakeCaseFolder(c.fuse, m_scratch.Path("out-backing"), folder, &fuse))
        GTEST_SKIP() << Lacking(Lack::Fuse, "cannot mount a FUSE file system here (bindfs and /dev/fuse are needed)");
    const std::string target = folder + "/same.wav";
    const std::string take = LeaveTake(m_tmp, 8000);
    const std::vector<uint8_t> takeBytes = ReadAllBytes(take);
    const MCIDEVICEID ours = MustOpen(take);
    const std::string theirs = m_scratch.Path("theirs.wav");
    WriteToneWav(theirs, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
    const MCIDEVICEID other = MustOpen(theirs);

    bool ran = false;
    save_temp::SetBeforeCommit([&] {
        save_temp::SetBeforeCommit(nullptr);  // the other save runs through to its end
        ran = true;
        if (c.taker == Taker::AnotherSave)
            EXPECT_EQ(SaveAs(other, target, 0), 0u) << "the other save found the name free";
        else
            WriteAllBytes(target, {'m', 'i', 'n', 'e'});
    });
    EXPECT_EQ(SaveAs(ours, target, 0), MCIERR_FILE_EXISTS);
    ASSERT_TRUE(ran) << "the name was free when the save began";
    if (c.taker == Taker::AnotherSave)
        EXPECT_EQ(FramesIn(target), 4410) << "the other recording is under the name";
    else
        EXPECT_EQ(ReadAllBytes(target), (std::vector<uint8_t>{'m', 'i', 'n', 'e'})) << "the other file was replaced";
    EXPECT_EQ(ReadAllBytes(take), takeBytes) << "our take is kept whole";
    EXPECT_TRUE(mciIsTakeFile(take.c_str()));
    EXPECT_EQ(ListDir(folder), std::vector<std::string>{"same.wav"}) << "a temporary was left";

    // The user, asked now, agrees.
    ASSERT_EQ(SaveAs(ours, target, MCI_SAVE_REPLACE), 0u);
    EXPECT_EQ(FramesIn(target), 8000);
    EXPECT_FALSE(std::filesystem::exists(take)) << "a saved take leaves the take folder";
    EXPECT_EQ(ListDir(folder), std::vector<std::string>{"same.wav"});
}

INSTANTIATE_TEST_SUITE_P(Interleavings, SaveRace,
                         testing::Values(RaceCase{"AnotherSave", Taker::AnotherSave, false},
                                         RaceCase{"AnotherProgram", Taker::AnotherProgram, false},
                                         RaceCase{"AnotherSaveOnFuse", Taker::AnotherSave, true},
                                         RaceCase{"AnotherProgramOnFuse", Taker::AnotherProgram, true}),
                         [](const testing::TestParamInfo<RaceCase>& i) { return std::string(i.param.name); });

// A Yes is about the file the question named. Two saves onto one existing file, each asked about
// the old file: the one that commits first replaces it; the other finds another file under the name,
// replaces nothing, keeps its take and describes the file there now for the next question. Whatever
// took the old file's place, and whether it came at the commit or before the save began. Also where
// the file system cannot exchange two names (the old file is moved aside instead).
enum class Meanwhile { Nothing, AnotherSaveReplacedIt, AnotherProgramRewroteIt, Removed };

struct ReplaceCase {
    const char* name;
    Meanwhile meanwhile;
    bool atCommit;  // at the last moment of our save, else before it began
    bool noExchange;  // as on a file system that refuses to exchange names
    bool fuse = false;  // on FUSE, which does refuse
};

MCIERROR SaveReplacing(MCIDEVICEID id, const std::string& path, MCI_FILE_IDENTITY* existing) {
    MCI_SAVE_PARMSA p;
    p.lpfilename = path.c_str();
    p.existing = *existing;
    const MCIERROR err = mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT | MCI_SAVE_REPLACE | MCI_SAVE_EXISTING,
                                         reinterpret_cast<DWORD_PTR>(&p));
    *existing = p.existing;
    return err;
}

MCIERROR SaveAsking(MCIDEVICEID id, const std::string& path, MCI_FILE_IDENTITY* found) {
    MCI_SAVE_PARMSA p;
    p.lpfilename = path.c_str();
    const MCIERROR err = mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
    *found = p.existing;
    return err;
}

class SaveReplace : public WaveAudioTest, public testing::WithParamInterface<ReplaceCase> {
protected:
    void TearDown() override {
        save_temp::SetBeforeCommit(nullptr);
        save_temp::SetExchangeRefused(false);
        WaveAudioTest::TearDown();
    }
};

TEST_P(SaveReplace, AYesReplacesOnlyTheFileItWasAbout) {
    const ReplaceCase c = GetParam();
    save_temp::SetExchangeRefused(c.noExchange);
    const std::string folder = m_scratch.Path("out");
    std::unique_ptr<BindfsMount> fuse;
    if (!MakeCaseFolder(c.fuse, m_scratch.Path("out-backing"), folder, &fuse))
        GTEST_SKIP() << Lacking(Lack::Fuse, "cannot mount a FUSE file system here (bindfs and /dev/fuse are needed)");
    const std::string target = folder + "/same.wav";
    WriteToneWav(target, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1000);  // the old file
    const std::string take = LeaveTake(m_tmp, 8000);
    const std::vector<uint8_t> takeBytes = ReadAllBytes(take);
    const MCIDEVICEID ours = MustOpen(take);
    const std::string theirs = m_scratch.Path("theirs.wav");
    WriteToneWav(theirs, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
    const MCIDEVICEID other = MustOpen(theirs);

    // Both are asked about the old file.
    MCI_FILE_IDENTITY asked, theirsAsked;
    ASSERT_EQ(SaveAsking(ours, target, &asked), MCIERR_FILE_EXISTS);
    ASSERT_EQ(SaveAsking(other, target, &theirsAsked), MCIERR_FILE_EXISTS);
    struct stat old {};
    ASSERT_EQ(stat(target.c_str(), &old), 0);
    EXPECT_EQ(asked.inode, static_cast<uint64_t>(old.st_ino));
    EXPECT_EQ(asked.size, static_cast<uint64_t>(old.st_size));

    bool ran = false;
    std::vector<uint8_t> before;  // what the name holds once the other party is done
    auto meanwhile = [&] {
        ran = true;
        switch (c.meanwhile) {
        case Meanwhile::Nothing: break;
        case Meanwhile::AnotherSaveReplacedIt: EXPECT_EQ(SaveReplacing(other, target, &theirsAsked), 0u); break;
        case Meanwhile::AnotherProgramRewroteIt: {
            std::vector<uint8_t> bytes = ReadAllBytes(target);
            bytes.resize(bytes.size() - 2);  // the same inode, written anew
            WriteAllBytes(target, bytes);
            break;
        }
        case Meanwhile::Removed: ASSERT_EQ(unlink(target.c_str()), 0); break;
        }
        before = ReadAllBytes(target);
    };
    if (c.atCommit) {
        save_temp::SetBeforeCommit([&] {
            save_temp::SetBeforeCommit(nullptr);  // the other save runs through to its end
            meanwhile();
        });
    } else {
        meanwhile();
    }
    MCI_FILE_IDENTITY existing = asked;
    const MCIERROR err = SaveReplacing(ours, target, &existing);
    EXPECT_TRUE(ran);
    if (c.meanwhile == Meanwhile::Nothing || c.meanwhile == Meanwhile::Removed) {
        EXPECT_EQ(err, 0u);
        EXPECT_EQ(FramesIn(target), 8000);
        EXPECT_FALSE(std::filesystem::exists(take)) << "a saved take leaves the take folder";
        EXPECT_EQ(ListDir(folder), std::vector<std::string>{"same.wav"}) << "a temporary or the old file was left";
        return;
    }
    EXPECT_EQ(err, MCIERR_FILE_EXISTS);
    EXPECT_EQ(ReadAllBytes(target), before) << "the file the user was not asked about was replaced";
    EXPECT_EQ(ReadAllBytes(take), takeBytes) << "our take is kept whole";
    EXPECT_EQ(ListDir(folder), std::vector<std::string>{"same.wav"}) << "a temporary was left";
    struct stat now {};
    ASSERT_EQ(stat(target.c_str(), &now), 0);
    EXPECT_EQ(existing.inode, static_cast<uint64_t>(now.st_ino)) << "the next question is about the file there now";
    EXPECT_EQ(existing.size, static_cast<uint64_t>(now.st_size));

    // Asked again, the user agrees: that file is replaced.
    ASSERT_EQ(SaveReplacing(ours, target, &existing), 0u);
    EXPECT_EQ(FramesIn(target), 8000);
    EXPECT_FALSE(std::filesystem::exists(take));
    EXPECT_EQ(ListDir(folder), std::vector<std::string>{"same.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Interleavings, SaveReplace,
    testing::Values(ReplaceCase{"Unchanged", Meanwhile::Nothing, true, false},
                    ReplaceCase{"AnotherSaveAtTheCommit", Meanwhile::AnotherSaveReplacedIt, true, false},
                    ReplaceCase{"AnotherSaveBefore", Meanwhile::AnotherSaveReplacedIt, false, false},
                    ReplaceCase{"RewrittenAtTheCommit", Meanwhile::AnotherProgramRewroteIt, true, false},
                    ReplaceCase{"RemovedAtTheCommit", Meanwhile::Removed, true, false},
                    ReplaceCase{"UnchangedNoExchange", Meanwhile::Nothing, true, true},
                    ReplaceCase{"AnotherSaveAtTheCommitNoExchange", Meanwhile::AnotherSaveReplacedIt, true, true},
                    ReplaceCase{"RewrittenAtTheCommitNoExchange", Meanwhile::AnotherProgramRewroteIt, true, true},
                    ReplaceCase{"RemovedAtTheCommitNoExchange", Meanwhile::Removed, true, true},
                    ReplaceCase{"UnchangedOnFuse", Meanwhile::Nothing, true, false, true},
                    ReplaceCase{"AnotherSaveAtTheCommitOnFuse", Meanwhile::AnotherSaveReplacedIt, true, false, true},
                    ReplaceCase{"RewrittenAtTheCommitOnFuse", Meanwhile::AnotherProgramRewroteIt, true, false, true}),
    [](const testing::TestParamInfo<ReplaceCase>& i) { return std::string(i.param.name); });

// A take leaves the take folder only once its bytes and its new name are on disk: a save whose
// sync of the file or of its folder fails is a failed save, with the disk's error, and the take stays.
TEST_F(SaveTemporaries, AFailedSyncIsAFailedSaveAndTheTakeStays) {
    struct Case {
        const char* name;
        const char* failSync;  // nullptr: every sync works
        int exit;
        bool nameHoldsTheSound;
    };
    for (const Case& c : {Case{"syncs work", nullptr, 0, true}, Case{"the file's sync fails", "file", kDiskError, false},
                          Case{"the folder's sync fails", "folder", kDiskError, true}}) {
        SCOPED_TRACE(c.name);
        const std::string take = LeaveTake(m_tmp, 8000);
        const std::vector<uint8_t> takeBytes = ReadAllBytes(take);
        const std::string target = m_scratch.Path("kept.wav");
        std::filesystem::remove(target);
        std::vector<std::string> env{"MIRAVELL_SAVE_FROM=" + take, "MIRAVELL_SAVE_TO=" + target};
        if (c.failSync != nullptr)
            env.push_back(std::string("MIRAVELL_SAVE_FAIL_SYNC=") + c.failSync);
        const int exit = ExitOf(SpawnSelf(env));
        if (exit == refuse_calls::kRefused)
            GTEST_SKIP() << Lacking(Lack::SystemCallFilter, "the kernel refused it");
        EXPECT_EQ(exit, c.exit);
        EXPECT_EQ(FramesIn(target), c.nameHoldsTheSound ? 8000 : -1);
        if (c.exit == 0) {
            EXPECT_FALSE(std::filesystem::exists(take)) << "a saved take leaves the take folder";
        } else {
            EXPECT_EQ(ReadAllBytes(take), takeBytes) << "the take of a failed save stays whole";
            EXPECT_TRUE(mciIsTakeFile(take.c_str()));
        }
        std::filesystem::remove(take);
    }
}

}  // namespace
