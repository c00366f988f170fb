// The recorder window at start, its keyboard and its endings, and the launches it makes.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"

namespace {

namespace fs = std::filesystem;

// Adds no members of its own, so every test below runs with what ScriptedWindowTest sets up.
class RecorderWindowTest : public ScriptedWindowTest {};

// Cuts the running program's own path after its last '/', keeping the slash: "/opt/app/recorder"
// gives "/opt/app/". With no '/' at all, rfind returns npos, npos + 1 wraps to 0, and the result
// is an empty string.
std::string ExecutableDirectory() {
    char path[4096];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // The string is built from the count GetModuleFileNameA returns, not from a terminating zero.
    std::string full(path, n);
    return full.substr(0, full.rfind('/') + 1);
}

// Reads every entry of a combo box in index order, so a whole list can be checked with a single
// EXPECT_EQ.
std::vector<std::string> Entries(CComboBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetLBText(i, text);
        out.push_back(text.str());
    }
    return out;
}

TEST_F(RecorderWindowTest, StartsWithTheDefaultsShown) {
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        // The default file is sample.wav beside the executable, so the expected path is built the
        // same way the window builds it.
        EXPECT_EQ(ExecutableDirectory() + "sample.wav", ItemText(h, IDC_FILENAME));
        EXPECT_EQ("00:00:00", ItemText(h, IDC_POSITION));
        EXPECT_EQ("00:00:00", ItemText(h, IDC_LENGTH));
        EXPECT_EQ((std::vector<std::string>{"44100 Hz", "22050 Hz", "11025 Hz", "8000 Hz", "6000 Hz"}), Entries(dlg.m_cbSampleRate));
        EXPECT_EQ((std::vector<std::string>{"Stereo", "Mono"}), Entries(dlg.m_cbChannels));
        EXPECT_EQ((std::vector<std::string>{"8 bits", "16 bits"}), Entries(dlg.m_cbBits));
        // With the lists above, selections 0, 0 and 1 mean 44100 Hz, Stereo and 16 bits.
        EXPECT_EQ(0, dlg.m_cbSampleRate.GetCurSel());
        EXPECT_EQ(0, dlg.m_cbChannels.GetCurSel());
        EXPECT_EQ(1, dlg.m_cbBits.GetCurSel());
        EXPECT_EQ(0, dlg.m_sliderPos.GetRangeMin());
        EXPECT_EQ(100, dlg.m_sliderPos.GetRangeMax());
        EXPECT_EQ(0, dlg.m_sliderPos.GetPos());
        // Focus starts on the Browse button, not the first control in the dialog.
        EXPECT_EQ(GetDlgItem(h, IDC_BROWSE), GetFocus());
        EXPECT_EQ("www.ostrelin.example", ItemText(h, IDC_HOMELINK));
        char title[64];
        GetWindowTextA(h, title, sizeof title);
        EXPECT_STREQ("Miravell", title);
        // Startup must send nothing to the scripted device, so its log stays empty until a command
        // is given.
        EXPECT_TRUE(script.log.empty()) << "nothing is opened before a command asks";
    });
}

TEST_F(RecorderWindowTest, MenuHoldsEveryCommandWithItsIdentifier) {
    RunRecorder(dlg, [&] {
        HMENU menu = GetMenu(dlg.m_hWnd);
        ASSERT_NE(nullptr, menu);
        struct Item {
            std::string text;
            UINT id;
        };
        // Lists the four top menus in order, each with its items as text (with the & mnemonic) and
        // command id. The Input entry opens a sub-menu, and GetMenuItemID returns -1 for such an
        // item, hence the cast.
        const std::vector<std::pair<std::string, std::vector<Item>>> expected = {
            {"&File", {{"&Save", ID_SAVE}, {"E&xit", ID_EXIT}}},
            {"&Action", {{"&Record", ID_RECORD}, {"&Stop", ID_STOP}, {"&Play", ID_PLAY}, {"Pa&use", ID_PAUSE}}},
            {"&Settings", {{"&Audio Properties", ID_AUDIO_PROPERTIES}, {"&Input", static_cast<UINT>(-1)}}},  // a drop-down
            {"Help", {{"&Contents", ID_HELP_CONTENTS}, {"About...", ID_ABOUT}}},
        };
        // The counts are asserted before indexing, so the loops below never read past the menu.
        ASSERT_EQ(static_cast<int>(expected.size()), GetMenuItemCount(menu));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            char text[64];
            // MF_BYPOSITION makes i a position in the menu rather than a command id.
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            EXPECT_EQ(expected[i].first, text);
            HMENU sub = GetSubMenu(menu, static_cast<int>(i));
            ASSERT_EQ(static_cast<int>(expected[i].second.size()), GetMenuItemCount(sub));
            for (std::size_t j = 0; j < expected[i].second.size(); ++j) {
                GetMenuStringA(sub, static_cast<UINT>(j), text, sizeof text, MF_BYPOSITION);
                EXPECT_EQ(expected[i].second[j].text, text);
                EXPECT_EQ(expected[i].second[j].id, GetMenuItemID(sub, static_cast<int>(j)));
            }
        }
    });
}

TEST_F(RecorderWindowTest, IsAFixedSizeCentredWindowWithIconsAndAMinimiseBox) {
    RunRecorder(dlg, [&] {
        QWidget* top = WidgetOf(dlg.m_hWnd);
        ASSERT_NE(nullptr, top);
        // Equal minimum and maximum sizes are how a fixed-size window shows up in Qt.
        EXPECT_EQ(top->minimumSize(), top->maximumSize());
        EXPECT_TRUE(top->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
        QRect screen = top->screen()->availableGeometry();
        QPoint centre = top->frameGeometry().center();
        // A two-pixel slack allows for rounding when an odd-sized frame is centred on the screen.
        EXPECT_LE(std::abs(centre.x() - screen.center().x()), 2);
        EXPECT_LE(std::abs(centre.y() - screen.center().y()), 2);
        // Both a large and a small icon must be set. The Qt icon must then offer the 32x32 and
        // 16x16 sizes they map to.
        auto big = reinterpret_cast<HICON>(SendMessageA(dlg.m_hWnd, WM_GETICON, ICON_BIG, 0));
        auto small = reinterpret_cast<HICON>(SendMessageA(dlg.m_hWnd, WM_GETICON, ICON_SMALL, 0));
        ASSERT_NE(nullptr, big);
        ASSERT_NE(nullptr, small);
        QList<QSize> sizes = top->windowIcon().availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    });
}

TEST_F(RecorderWindowTest, TabGoesThroughTheControlsInTemplateOrder) {
    RunRecorder(dlg, [&] {
        std::vector<int> order;
        // Records the focused control before each of six Tab presses, so after the sixth press
        // focus should be back on the first control.
        for (int i = 0; i < 6; ++i) {
            order.push_back(GetDlgCtrlID(GetFocus()));
            Key(Qt::Key_Tab);
        }
        EXPECT_EQ((std::vector<int>{IDC_BROWSE, IDC_FILENAME, IDC_SAMPLERATE, IDC_CHANNELS, IDC_BITS, IDC_SLIDER}), order);
        EXPECT_EQ(IDC_BROWSE, GetDlgCtrlID(GetFocus())) << "the order wraps round";
    });
}

TEST_F(RecorderWindowTest, ExitDestroysTheWindowAndEndsTheRun) {
    bool aliveAfter = true;
    INT_PTR result = RunRecorder(dlg, [&] {
        Command(dlg.m_hWnd, ID_EXIT);
        // Read straight after the command inside the run, so the window must already be destroyed
        // by the time Command returns.
        aliveAfter = IsWindow(dlg.m_hWnd);
    });
    EXPECT_FALSE(aliveAfter);
    // An Exit ends the run with -1, and afterwards the dialog object no longer holds a window
    // handle.
    EXPECT_EQ(-1, result);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST_F(RecorderWindowTest, EscapeAndTheCloseBoxEndTheWindowAsCancel) {
    EXPECT_EQ(IDCANCEL, RunRecorder(dlg, [&] { Key(Qt::Key_Escape); }));
    // A fresh dialog object is needed because the first one has already ended.
    TestRecorderDlg second;
    EXPECT_EQ(IDCANCEL, RunRecorder(second, [&] { WidgetOf(second.m_hWnd)->close(); }));
}

// A stray Enter in the file-name box must not end the window and lose the recording.
TEST_F(RecorderWindowTest, EnterDoesNotEndTheWindow) {
    bool alive = false;
    INT_PTR result = RunRecorder(dlg, [&] {
        SetFocus(GetDlgItem(dlg.m_hWnd, IDC_FILENAME));
        Key(Qt::Key_Return);
        SetFocus(GetDlgItem(dlg.m_hWnd, IDC_SAMPLERATE));
        Key(Qt::Key_Enter);
        // Pumps messages so that any close queued by either key would be handled before the window
        // is checked.
        PumpFor(std::chrono::milliseconds(50));
        alive = IsWindow(dlg.m_hWnd);
    });
    EXPECT_TRUE(alive);
    EXPECT_EQ(-1, result) << "ended by Exit, not by OK";
}

TEST_F(RecorderWindowTest, F1DoesNothing) {
    bool alive = false;
    RunRecorder(dlg, [&] {
        // F1 is pressed once on the dialog's starting focus and once in the file-name box. Neither
        // press may launch help or show a message box.
        Key(Qt::Key_F1);
        SetFocus(GetDlgItem(dlg.m_hWnd, IDC_FILENAME));
        Key(Qt::Key_F1);
        PumpFor(std::chrono::milliseconds(50));
        alive = IsWindow(dlg.m_hWnd);
    });
    EXPECT_TRUE(alive);
    EXPECT_TRUE(desktop.launches.empty());
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(RecorderWindowTest, MenuItemsSendTheirCommands) {
    bool alive = true;
    INT_PTR result = RunRecorder(dlg, [&] {
        auto* bar = WidgetOf(dlg.m_hWnd)->findChild<QMenuBar*>();
        ASSERT_NE(nullptr, bar);
        QAction* exit = nullptr;
        // Finds Exit by its menu text among every top menu's actions, so it goes through the Qt
        // menu bar rather than a WM_COMMAND.
        for (QAction* top : bar->actions())
            for (QAction* item : top->menu()->actions())
                if (item->text() == "E&xit")
                    exit = item;
        ASSERT_NE(nullptr, exit);
        exit->trigger();
        // Waits up to two seconds, because the triggered action may reach the dialog through the
        // message queue.
        PumpUntil([&] { return !IsWindow(dlg.m_hWnd); }, std::chrono::seconds(2));
        alive = IsWindow(dlg.m_hWnd);
    });
    EXPECT_FALSE(alive);
    EXPECT_EQ(-1, result);
}

TEST_F(RecorderWindowTest, HelpContentsOpensTheProductPageMaximisedEachTime) {
    RunRecorder(dlg, [&] {
        Command(dlg.m_hWnd, ID_HELP_CONTENTS);
        Command(dlg.m_hWnd, ID_HELP_CONTENTS);
    });
    // Two commands give two identical launches: each press opens the page again rather than being
    // merged.
    ASSERT_EQ(2u, desktop.launches.size());
    for (const ShellLaunch& launch : desktop.launches) {
        EXPECT_EQ("open", launch.verb);
        EXPECT_EQ("http://www.ostrelin.example/miravell/", launch.file);
        EXPECT_EQ("", launch.parameters);
        EXPECT_EQ(SW_SHOWMAXIMIZED, launch.showCmd);
    }
}

// Points PATH at one fresh, empty directory for each test, so only the programs a test installs
// can be found.
class AudioPropertiesTest : public RecorderWindowTest {
protected:
    // Named after the process id, so concurrent runs do not share the directory.
    fs::path bin = fs::temp_directory_path() / ("miravell-path-" + std::to_string(getpid()));
    // Captured when the fixture is constructed, before SetUp changes PATH. An unset PATH is saved,
    // and later restored, as an empty string.
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    void SetUp() override {
        fs::create_directories(bin);
        setenv("PATH", bin.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        // Deletes the directory together with every script a test installed.
        fs::remove_all(bin);
    }
    void Install(const std::string& program) {
        // The temporary stream is closed at the end of this statement, before the permissions are
        // set. Owner read, write and execute are enough for the script to be found as a program on
        // PATH.
        std::ofstream(bin / program) << "#!/bin/sh\n";
        fs::permissions(bin / program, fs::perms::owner_all);
    }
};

TEST_F(AudioPropertiesTest, StartsTheFirstSoundPanelFoundInANormalWindow) {
    // Both panels are on PATH, yet gnome-control-center is the one launched. The window's own
    // search order decides, not the order of installation. The launched file is the full path
    // found in bin, opened normally rather than maximised.
    Install("systemsettings");
    Install("gnome-control-center");
    RunRecorder(dlg, [&] { Command(dlg.m_hWnd, ID_AUDIO_PROPERTIES); });
    ASSERT_EQ(1u, desktop.launches.size());
    EXPECT_EQ((bin / "gnome-control-center").string(), desktop.launches[0].file);
    EXPECT_EQ("sound", desktop.launches[0].parameters);
    EXPECT_EQ(SW_SHOWNORMAL, desktop.launches[0].showCmd);
}

TEST_F(AudioPropertiesTest, DoesNothingWhenTheDesktopHasNoSoundPanel) {
    // With bin empty, nothing is launched and no message box reports the failure.
    RunRecorder(dlg, [&] { Command(dlg.m_hWnd, ID_AUDIO_PROPERTIES); });
    EXPECT_TRUE(desktop.launches.empty());
    EXPECT_TRUE(desktop.boxes.empty());
}

}  // namespace
