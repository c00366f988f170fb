// What the disk holds while recording and saving: every write and sync is checked and a failure
// ends the take with its cause; Stop never waits on the disk, but whatever uses the take waits
// for its last writes; and a power cut at any moment leaves a take within one sync of the sound.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/recorder.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/file_calls.h"
#include "tests/mci/wave_fixture.h"

namespace {

using file_calls::Call;
using Clock = std::chrono::steady_clock;

const uintmax_t kHeaderBytes = BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), 0, true, true).size();

double MsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Shorter turns, so a failure shows within a second; restored after each test.
class Durability : public WaveAudioTest {
protected:
    void SetUp() override {
        WaveAudioTest::SetUp();
        m_times = Recorder::Times();
    }
    void TearDown() override {
        file_calls::Stop();
        Recorder::SetTimes(m_times);
        WaveAudioTest::TearDown();
    }
    MCIDEVICEID StartRecording(const MessageSink& sink, int seconds = 10) {
        WriteAllBytes(m_in, RawTone(8000 * static_cast<uint64_t>(seconds), 1, 8000, 16));
        UseDiskDriver(m_in, m_out, /*realTime=*/true);
        const MCIDEVICEID id = MustOpen("");
        EXPECT_EQ(SetFormat(id, 1, 8000, 16), 0u);
        EXPECT_EQ(RecordTo(id, sink.hwnd()), 0u);
        return id;
    }
    std::string TakeFile() const {
        for (const std::string& name : ListDir(m_tmp))
            if (name.rfind("take-", 0) == 0)
                return m_tmp + "/" + name;
        return {};
    }
    RecorderTimes m_times;
};

struct FailCase {
    const char* name;
    Call call;
    int err;
    MCIERROR cause;
};

class FailingDisk : public Durability, public testing::WithParamInterface<FailCase> {};

// A failing disk (EIO), a full one, a quota or a refusal, met by a data write, the header's write or
// a sync: the recording ends with a failure report and the cause a save would name, and what was written stays a take.
TEST_P(FailingDisk, EndsTheTakeWithItsCauseAndKeepsWhatWasWritten) {
    const FailCase c = GetParam();
    RecorderTimes fast;
    fast.syncEvery = 300ms;
    Recorder::SetTimes(fast);
    MessageSink sink;
    const MCIDEVICEID id = StartRecording(sink);
    ASSERT_TRUE(WaitForLength(id, 700));
    file_calls::Watch("/take-");
    file_calls::Fail(c.call, c.err);
    ASSERT_TRUE(WaitForNotifications(sink, 1, 10s)) << "the failure is reported while recording";
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), c.cause);
    file_calls::Stop();
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), c.cause) << "the cause stays known after the stop";
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    EXPECT_GE(length, 300u) << "what was written before the failure is kept (all but the last turn)";
    const std::string take = TakeFile();
    ASSERT_FALSE(take.empty()) << "the take stays, unsaved";
    const std::string saved = m_scratch.Path("kept.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u) << "the kept sound can be saved elsewhere";
    SF_INFO info{};
    SNDFILE* sf = sf_open(saved.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    sf_close(sf);
    EXPECT_EQ(info.frames * 1000 / 8000, length);
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingDisk,
                         testing::Values(FailCase{"DataWriteEIO", Call::Write, EIO, MCIERR_DISK_ERROR},
                                         FailCase{"DataWriteENOSPC", Call::Write, ENOSPC, MCIERR_DISK_FULL},
                                         FailCase{"DataWriteEDQUOT", Call::Write, EDQUOT, MCIERR_QUOTA_EXCEEDED},
                                         FailCase{"HeaderWriteEIO", Call::Pwrite, EIO, MCIERR_DISK_ERROR},
                                         FailCase{"SyncEIO", Call::Fdatasync, EIO, MCIERR_DISK_ERROR},
                                         FailCase{"DataWriteEPERM", Call::Write, EPERM, MCIERR_NO_PERMISSION},
                                         FailCase{"SyncENOSPC", Call::Fdatasync, ENOSPC, MCIERR_DISK_FULL}),
                         [](const testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

// The take's first sync (its header and name, as Record returns) fails: the Record that started it
// still hears of it, though the failure may come before the command has its report, and at once,
// not at the next sync two seconds later (the product's times).
TEST_F(Durability, AFailingFirstSyncIsReportedToTheRecordThatStartedIt) {
    file_calls::Watch("/take-");
    file_calls::Fail(Call::Fdatasync, EIO);
    MessageSink sink;
    const MCIDEVICEID id = StartRecording(sink);
    const auto recorded = Clock::now();
    ASSERT_TRUE(WaitForNotifications(sink, 1, 10s)) << "the failure is reported";
    EXPECT_LT(MsBetween(recorded, Clock::now()), 1000.0) << "told at once, not by a later sync";
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), MCIERR_DISK_ERROR);
    file_calls::Stop();
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_FALSE(TakeFile().empty()) << "the take stays, unsaved";
}

// A sync that fails in the middle of a take (the product's two seconds) is told at once, and the
// take stops itself: its capture ends and its file is finished (the header states all that is on
// disk) before the window hears of it, with no Stop from the window.
TEST_F(Durability, AFailingSyncIsToldAtOnceAndTheTakeStopsItself) {
    ScopedEnv english{{"LC_ALL", "C"}, {"LANGUAGE", std::nullopt}};
    MessageSink sink;
    const MCIDEVICEID id = StartRecording(sink);
    ASSERT_TRUE(WaitForLength(id, 700));
    const std::string take = TakeFile();
    file_calls::Watch("/take-");
    file_calls::Fail(Call::Fdatasync, EIO);
    ASSERT_TRUE(WaitForNotifications(sink, 1, 10s)) << "the failure is reported";
    const auto told = Clock::now();
    const uintmax_t size = std::filesystem::file_size(take);
    SF_INFO info{};
    SNDFILE* sf = sf_open(take.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    sf_close(sf);
    EXPECT_EQ(static_cast<uintmax_t>(info.frames) * 2 + kHeaderBytes, size) << "the file was finished before the report";
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    PumpFor(600ms);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), length) << "the capture ended with the failure";
    EXPECT_EQ(std::filesystem::file_size(take), size) << "nothing more is written";
    const std::vector<file_calls::Event> log = file_calls::Stop();
    auto failed = std::find_if(log.begin(), log.end(), [](const file_calls::Event& e) { return e.err != 0; });
    ASSERT_NE(failed, log.end()) << "a sync was failed";
    EXPECT_LT(MsBetween(failed->at, told), 1000.0) << "told at once, not by the next sync two seconds later";
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), MCIERR_DISK_ERROR);
    char text[512] = "";
    ASSERT_TRUE(mciGetErrorStringA(MCIERR_DISK_ERROR, text, sizeof text));
    EXPECT_NE(std::string(text).find("\nInput/output error"), std::string::npos) << "the kernel's words reach the box: " << text;
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), length);
}

// The device tells the failure of the command that failed: a play that loses its output after a
// take that filled the disk is told as a lost output, not as the take's full disk; a new play
// starts with none.
TEST_F(Durability, TheFailureToldIsTheLastCommandsOwn) {
    WriteAllBytes(m_in, RawTone(8000 * 10, 1, 8000, 16));
    UseDiskDriver(m_in, "/dev/full", /*realTime=*/true);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 1500));
    file_calls::Watch("/take-");
    file_calls::Fail(Call::Write, ENOSPC);
    ASSERT_TRUE(WaitForNotifications(sink, 1, 10s));
    file_calls::Stop();
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), MCIERR_DISK_FULL) << "the take's own cause";
    ASSERT_GT(StatusOr(id, MCI_STATUS_LENGTH), 500u);
    ASSERT_EQ(SeekTo(id, 0), 0u);
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 2, 10s)) << "a play on a full output fails";
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[1].wParam, MCI_NOTIFY_FAILURE);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), MCIERR_DEVICE_FAILED) << "the play's cause, not the take's";
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), MCIERR_DEVICE_FAILED) << "and it stays after the stop";
}

struct StartCase {
    const char* name;
    int err;
    MCIERROR cause;
    const char* words;  // the kernel's words after the cause's sentence, "" for none
};

class TakeThatCannotStart : public Durability, public testing::WithParamInterface<StartCase> {};

// A take whose header cannot be written at its start: Record fails with the cause from the one
// table, a general one followed by the kernel's own words, and no take is left behind.
TEST_P(TakeThatCannotStart, FailsWithTheCauseAndTheKernelsWords) {
    const StartCase c = GetParam();
    ScopedEnv env;
    env.Set("LC_ALL", "C");
    env.Set("LANGUAGE", std::nullopt);
    WriteAllBytes(m_in, RawTone(8000, 1, 8000, 16));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    file_calls::Watch("/take-");
    file_calls::Fail(Call::Pwrite, c.err);
    EXPECT_EQ(RecordTo(id, sink.hwnd()), c.cause);
    file_calls::Stop();
    char text[512] = "";
    ASSERT_TRUE(mciGetErrorStringA(c.cause, text, sizeof text));
    const std::string message = text;
    if (*c.words != '\0')
        EXPECT_NE(message.find(std::string("\n") + c.words), std::string::npos) << message;
    else
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_TRUE(TakeFile().empty()) << "the take that did not start is gone";
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), 0u);
}

INSTANTIATE_TEST_SUITE_P(Causes, TakeThatCannotStart,
                         testing::Values(StartCase{"DiskError", EIO, MCIERR_DISK_ERROR, "Input/output error"},
                                         StartCase{"DiskFull", ENOSPC, MCIERR_DISK_FULL, ""},
                                         StartCase{"Quota", EDQUOT, MCIERR_QUOTA_EXCEEDED, ""},
                                         StartCase{"Unnamed", ENXIO, MCIERR_CANNOT_WRITE_FILE, "No such device or address"}),
                         [](const testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

// The last sync fails after Stop has returned: the take is not passed on as whole; the next use
// of it (a save) says why, and the take stays for the next try.
TEST_F(Durability, AFailureWhileFinishingIsToldByTheNextUseOfTheTake) {
    MessageSink sink;
    const MCIDEVICEID id = StartRecording(sink);
    ASSERT_TRUE(WaitForLength(id, 600));
    file_calls::Watch("/take-");
    file_calls::Slow(Call::Fdatasync, 300ms);
    file_calls::Fail(Call::Fdatasync, EIO);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const std::string saved = m_scratch.Path("saved.wav");
    EXPECT_EQ(SaveAs(id, saved), MCIERR_DISK_ERROR);
    EXPECT_FALSE(std::filesystem::exists(saved));
    file_calls::Stop();
    EXPECT_FALSE(TakeFile().empty()) << "the take stays";
    EXPECT_EQ(SaveAs(id, saved), 0u) << "told once; what reached the take can be saved";
}

// With a disk whose sync takes 1.5 s, Stop returns long before it; Save, a new Record and Close
// wait for the last writes, so what they see is the whole take.
TEST_F(Durability, StopReturnsAtOnceAndWhatUsesTheTakeWaitsForItsLastWrites) {
    MessageSink sink;
    const MCIDEVICEID id = StartRecording(sink);
    ASSERT_TRUE(WaitForLength(id, 1000));
    file_calls::Watch("/take-");
    file_calls::Slow(Call::Fdatasync, 1500ms);
    const auto before = Clock::now();
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_LT(MsBetween(before, Clock::now()), 1000.0) << "Stop waited on the disk";
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    const std::string saved = m_scratch.Path("saved.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    SF_INFO info{};
    SNDFILE* sf = sf_open(saved.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    sf_close(sf);
    EXPECT_EQ(info.frames * 1000 / 8000, length) << "the save holds the whole take";
    const std::vector<file_calls::Event> log = file_calls::Stop();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const file_calls::Event& e) {
        return e.call == Call::Fdatasync && e.path.find("/take-") != std::string::npos && e.at > before;
    })) << "the take's last sync ran after Stop";

    // Closed while its last sync runs: on disk after the close, the take's header holds all of it.
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 600));
    const std::string take = TakeFile();
    file_calls::Watch("/take-");
    file_calls::Slow(Call::Fdatasync, 800ms);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    ASSERT_EQ(CloseWave(id), 0u);
    m_open.clear();
    file_calls::Stop();
    SF_INFO closed{};
    sf = sf_open(take.c_str(), SFM_READ, &closed);
    ASSERT_NE(sf, nullptr);
    sf_close(sf);
    EXPECT_GE(closed.frames, 8000 * 6 / 10);
    EXPECT_EQ(static_cast<uintmax_t>(closed.frames) * 2 + kHeaderBytes, std::filesystem::file_size(take))
        << "the header states all the sound on disk: the close waited for the last writes";
}

// What a power cut leaves: the take's writes up to its last sync. From the device's own writes and
// syncs during a take, the image the disk holds after each sync is rebuilt and offered at a start
// that finds it; at every moment it holds the sound up to two seconds (and a turn) before.
TEST_F(Durability, APowerCutAtAnyMomentLeavesATakeWithinOneSyncOfTheSound) {
    file_calls::Watch(m_scratch.dir());
    MessageSink sink;
    const auto started = Clock::now();
    const MCIDEVICEID id = StartRecording(sink, 12);
    ASSERT_TRUE(WaitForLength(id, 8000, 30s));
    const auto stopped = Clock::now();
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const std::string take = TakeFile();
    ASSERT_FALSE(take.empty());
    std::filesystem::create_directories(m_scratch.Path("saved"));
    const std::string saved = m_scratch.Path("saved/kept.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    const std::vector<file_calls::Event> log = file_calls::Stop();

    // The take's name is durable: its folder is synced once the name is made, within a second.
    auto named = std::find_if(log.begin(), log.end(),
                              [&](const file_calls::Event& e) { return e.call == Call::Name && e.path == take; });
    ASSERT_NE(named, log.end()) << "the take was given its name";
    auto folderSync = std::find_if(named, log.end(), [&](const file_calls::Event& e) {
        return e.call == Call::Fsync && e.isFolder && e.path == m_tmp;
    });
    ASSERT_NE(folderSync, log.end()) << "the take's folder is synced after its name is made";
    EXPECT_LT(MsBetween(named->at, folderSync->at), 1000.0);

    // Rebuild the take as the disk holds it after each of its syncs, and ask a start that finds
    // it alone in its state folder what it offers.
    uint64_t inode = 0;
    for (const file_calls::Event& e : log)
        if (e.path == take && e.call == Call::Pwrite)
            inode = e.inode;
    ASSERT_NE(inode, 0u);
    ScratchDir other;
    const std::string folder = other.Path("miravell");
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> image;
    struct Offer {
        Clock::time_point at;  // the sync's return
        double diskMs;         // how long the disk took over it
        DWORD length;          // what it leaves
    };
    std::vector<Offer> offered;
    for (const file_calls::Event& e : log) {
        if (e.inode != inode)
            continue;
        if (e.call == Call::Write || e.call == Call::Pwrite) {
            const size_t end = static_cast<size_t>(e.offset) + e.bytes.size();
            image.resize(std::max(image.size(), end));
            std::copy(e.bytes.begin(), e.bytes.end(), image.begin() + e.offset);
        } else if (e.call == Call::Fdatasync || e.call == Call::Fsync) {
            const std::string copy = folder + "/" + std::filesystem::path(take).filename().string();
            WriteAllBytes(copy, image);
            ScopedEnv env;
            env.Set("XDG_STATE_HOME", other.dir());
            const std::vector<OrphanTake> found = mciFindOrphanTakes();
            offered.push_back({e.at, MsBetween(e.began, e.at), found.empty() ? 0 : found[0].dwLength});
            std::filesystem::remove(copy);
        }
    }
    ASSERT_GE(offered.size(), 4u) << "an 8 s take is synced every two seconds";
    // Just before each sync the disk holds what the sync before left: within two seconds (and a
    // busy machine's half second, and what the disk took over this sync) of what was captured by
    // then. A sanitizer's run beside others saw a sync 3.5 s after the one before.
    DWORD held = 0;
    for (const Offer& o : offered) {
        const double captured = MsBetween(started, std::min(o.at, stopped));
        EXPECT_GE(held + 2000.0 + 500.0 + o.diskMs, captured)
            << "a power cut just before the sync at " << MsBetween(started, o.at) << " ms (the disk took " << o.diskMs << " ms)";
        held = o.length;
    }
    EXPECT_GE(held + 500.0, MsBetween(started, stopped)) << "after the last sync the take is whole";

    // The save: the saved file's bytes are synced before it takes its name, the name is synced
    // (its folder) before the take's name goes, and the take goes last.
    auto savedName = std::find_if(log.begin(), log.end(),
                                  [&](const file_calls::Event& e) { return e.call == Call::Name && e.path == saved; });
    ASSERT_NE(savedName, log.end()) << "the save named its file";
    uint64_t savedInode = 0;
    for (auto e = log.begin(); e != savedName; ++e)
        if (e->call == Call::Write && e->path.find(m_scratch.Path("saved")) == 0)
            savedInode = e->inode;
    EXPECT_TRUE(std::any_of(log.begin(), savedName, [&](const file_calls::Event& e) {
        return (e.call == Call::Fdatasync || e.call == Call::Fsync) && e.inode == savedInode && !e.isFolder;
    })) << "the saved file's bytes are durable before it takes its name";
    auto savedFolderSync = std::find_if(savedName, log.end(), [&](const file_calls::Event& e) {
        return e.call == Call::Fsync && e.isFolder && e.path == m_scratch.Path("saved");
    });
    EXPECT_NE(savedFolderSync, log.end()) << "the saved name is made durable";
    auto takeGone = std::find_if(log.begin(), log.end(),
                                 [&](const file_calls::Event& e) { return e.call == Call::Unlink && e.path == take; });
    ASSERT_NE(takeGone, log.end()) << "the saved take leaves the take folder";
    EXPECT_TRUE(savedFolderSync < takeGone) << "the take went before its saved copy was durable";
}

}  // namespace
