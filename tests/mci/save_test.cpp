// Saving: a failed save returns a clear error and changes nothing in the target folder; a good
// save replaces the target whole, also when it is the very file the device has open.
#include <csignal>
#include <filesystem>
#include <map>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/mci/wave_fixture.h"

namespace {

// Every file under a folder with its bytes: what a failed save must leave as it was.
std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        files[e.path().string()] = e.is_regular_file() ? ReadAllBytes(e.path().string()) : std::vector<uint8_t>{};
    return files;
}

// A folder on a tiny file system (a 64 KiB tmpfs), unmounted at the end. Root may mount here; where
// it may not, Mounted() is false.
class TinyDisk {
public:
    TinyDisk(const std::string& dir, const char* options) : m_dir(dir) {
        std::filesystem::create_directory(dir);
        m_mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    }
    ~TinyDisk() {
        if (m_mounted)
            umount2(m_dir.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }

private:
    std::string m_dir;
    bool m_mounted = false;
};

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

enum class Trouble { FolderUnderAFile, MissingFolder, TargetIsADirectory, ReadOnlyFolder, FullDisk };

struct FailCase {
    const char* name;
    Trouble trouble;
    MCIERROR expected;
};

class SaveFails : public WaveAudioTest, public testing::WithParamInterface<FailCase> {};

TEST_P(SaveFails, ClearErrorAndTheFolderIsUnchanged) {
    const FailCase c = GetParam();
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
            GTEST_SKIP() << "cannot mount a read-only file system here";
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
    limit.reset();
    EXPECT_EQ(Snapshot(folder), before) << "a partial or temporary file was left, or the old file changed";
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveFails,
                         testing::Values(FailCase{"FolderUnderAFile", Trouble::FolderUnderAFile, MCIERR_CANNOT_WRITE_FILE},
                                         FailCase{"MissingFolder", Trouble::MissingFolder, MCIERR_CANNOT_WRITE_FILE},
                                         FailCase{"TargetIsADirectory", Trouble::TargetIsADirectory, MCIERR_IS_DIRECTORY},
                                         FailCase{"ReadOnlyFolder", Trouble::ReadOnlyFolder, MCIERR_CANNOT_WRITE_FILE},
                                         FailCase{"FullDisk", Trouble::FullDisk, MCIERR_DISK_FULL}),
                         [](const testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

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

}  // namespace
