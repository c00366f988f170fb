// The command bar and the status bar: labels, one button size, check buttons, image lists,
// tooltips, status parts and texts, and where the bars sit among the template's controls.
#include <QApplication>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "platform/winapi/gdi_object.h"
#include "platform/winapi/image_list.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"
#include "tests/ui/host_dialog.h"

namespace {

// Resource id under which the first test registers its own toolbar template and reuses the
// program's toolbar bitmap.
constexpr UINT kTestBar = 950;
// The recorder's six button labels from left to right; the sizing test also puts these texts on a
// plain bar to measure them.
const std::vector<std::string> kLabels{"Save File", "Record", "Stop", "Play", "Pause", "Help"};

// Collects the bar widget's direct QToolButton children and sorts them by x, so index i is the
// i-th button from the left whatever order findChildren gives; a handle with no widget yields an
// empty list.
std::vector<QToolButton*> Buttons(HWND toolbar) {
    QWidget* bar = WidgetOf(toolbar);
    if (bar == nullptr)
        return {};
    auto buttons = bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::vector<QToolButton*> out(buttons.begin(), buttons.end());
    std::sort(out.begin(), out.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    return out;
}

// Texts of the bar's buttons in left-to-right order, as Buttons sorts them.
std::vector<std::string> Labels(HWND toolbar) {
    std::vector<std::string> out;
    for (QToolButton* b : Buttons(toolbar))
        out.push_back(b->text().toStdString());
    return out;
}

// Reads one part through SB_GETTEXT into a zeroed 256-byte buffer, so a part never written comes
// back as "".
std::string StatusPart(HWND bar, int part) {
    char text[256] = {};
    SendMessageA(bar, SB_GETTEXT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

// Looks a button up by command id, not by position; the tests compare the result with 1 for
// checked and 0 for not.
LRESULT IsChecked(HWND toolbar, UINT id) { return SendMessageA(toolbar, TB_ISBUTTONCHECKED, id, 0); }

// Looks a button up by index and turns the edges TB_GETITEMRECT fills in into position and size:
// RECT{10, 0, 70, 30} becomes QRect(10, 0, 60, 30).
QRect Rect(HWND toolbar, int index) {
    RECT r{};
    SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A host that keeps what reaches it from the bars made in it.
class BarHost : public HostDialog {
public:
    // Codes of every WM_NOTIFY the host receives, in arrival order.
    std::vector<UINT> notifications;
    std::vector<std::pair<UINT, LRESULT>> commands;  // command, its button's check state then

protected:
    // Records the code and returns TRUE, so each notification that reaches the host counts as
    // handled here.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        notifications.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        return TRUE;
    }
    // Only WM_COMMAND with a nonzero lParam, that is, sent by a control, is recorded; the menu
    // commands the tests send carry no control and are skipped. The check state is read while the
    // command is delivered, so it shows whether a check button flipped before its command. The
    // message then goes on to CDialog as usual.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_COMMAND && lParam != 0)
            commands.push_back({LOWORD(wParam), SendMessageA(reinterpret_cast<HWND>(lParam), TB_ISBUTTONCHECKED, LOWORD(wParam), 0)});
        return CDialog::OnWndMsg(message, wParam, lParam, pResult);
    }
};

// Creates the host, runs it on the module, and hands body the BarHost itself, not the HostDialog,
// so tests can read the recorded vectors; the host lives only until RunHost returns.
void RunBars(const ResourceModule& module, const std::function<void(BarHost&)>& body) {
    BarHost host;
    RunHost(host, module, [&](HostDialog&) { body(host); });
}

// Each case gives the text after the string's last newline, with one trailing newline ignored:
// "One\nTwo\nThree" gives "Three", "Prompt\nName\n" gives "Name", and "\n", "" or no string give
// "".
TEST(LabelToolBar, LabelsEachButtonWithTheLastPieceOfItsCommandString) {
    struct Case {
        UINT id;
        const char* text;  // nullptr: the command has no string
        const char* label;
    };
    const Case cases[] = {
        {40001, "Prompt\nName", "Name"}, {40002, "Whole", "Whole"},       {40003, "One\nTwo\nThree", "Three"},
        {40004, "Prompt\nName\n", "Name"}, {40005, "", ""},              {40006, "\n", ""},
        {40007, nullptr, ""},
    };
    // Program resources plus a test toolbar holding the case ids in case order; the bitmap of the
    // program's toolbar is copied under kTestBar so the load finds images.
    ResourceModule module = ProgramResourcesWith([&](ResourceModule& m) {
        ToolbarTemplate t{1, 24, 24, {}};
        for (const Case& c : cases) {
            t.buttons.push_back(c.id);
            // The last case registers no string, which covers a command with nothing to label it.
            if (c.text)
                m.strings[c.id] = c.text;
        }
        m.toolbars[kTestBar] = t;
        m.bitmaps[kTestBar] = m.bitmaps.at(IDR_TOOLBAR);
    });
    RunBars(module, [&](BarHost& host) {
        CLabelToolBar bar;
        ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE, RECT{}, AFX_IDW_TOOLBAR));
        ASSERT_TRUE(bar.LoadToolBarWithLabels(kTestBar));
        std::vector<std::string> labels = Labels(bar);
        // Template order is case order and Buttons sorts by x, so label i belongs to case i.
        ASSERT_EQ(std::size(cases), labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(cases[i].label, labels[i]) << "string " << (cases[i].text ? cases[i].text : "(none)");
    });
}

TEST(LabelToolBar, GivesEveryButtonTheWidestRectanglePlus2ByTheTallestPlus4) {
    ResourceModule module = ProgramResourcesWith([](ResourceModule&) {});
    RunBars(module, [&](BarHost& host) {
        // The same buttons and labels, unsized, give the rectangles the sizing starts from.
        CToolBar plain;
        // A second bar id, so this unsized bar and the labelled bar below don't share one.
        ASSERT_TRUE(plain.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE, RECT{}, AFX_IDW_TOOLBAR + 1));
        ASSERT_TRUE(plain.LoadToolBar(IDR_TOOLBAR));
        int widest = 0, tallest = 0;
        for (int i = 0; i < 6; ++i) {
            plain.SetButtonText(i, kLabels[static_cast<std::size_t>(i)].c_str());
        }
        // The largest width and height over all six labelled buttons are the base of the expected
        // uniform size.
        for (int i = 0; i < 6; ++i) {
            widest = std::max(widest, Rect(plain, i).width());
            tallest = std::max(tallest, Rect(plain, i).height());
        }
        // If every label measured the same width, a uniform size would be there anyway and the
        // check below would prove nothing.
        EXPECT_NE(Rect(plain, 0).width(), Rect(plain, 5).width()) << "the labels differ in width";

        CLabelToolBar bar;
        ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE, RECT{}, AFX_IDW_TOOLBAR));
        ASSERT_TRUE(bar.LoadToolBarWithLabels(IDR_TOOLBAR));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(QRect(i * (widest + 2), 0, widest + 2, tallest + 4), Rect(bar, i)) << "button " << i;
    });
}

TEST(LabelToolBar, ACheckButtonFlipsBeforeItsCommandAndUnhandledNotificationsGoToTheOwner) {
    ResourceModule module = ProgramResourcesWith([](ResourceModule&) {});
    RunBars(module, [&](BarHost& host) {
        CLabelToolBar bar;
        ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS, RECT{}, AFX_IDW_TOOLBAR));
        ASSERT_TRUE(bar.LoadToolBarWithLabels(IDR_TOOLBAR));
        // Record, the button at index 1, becomes a check button; Stop at index 2 stays a plain
        // one.
        bar.SetButtonStyle(1, TBBS_CHECKBOX);
        Buttons(bar)[1]->click();
        Buttons(bar)[1]->click();
        Buttons(bar)[2]->click();
        // The first click shows Record checked as its command arrives and the second shows it
        // unchecked, so the flip comes first; Stop is never checked.
        EXPECT_EQ((std::vector<std::pair<UINT, LRESULT>>{{ID_RECORD, 1}, {ID_RECORD, 0}, {ID_STOP, 0}}), host.commands);

        // The bar answers its tooltip's request itself: the first piece of the command's string.
        NMTTDISPINFOA info;
        // The header's idFrom carries the command id whose string the bar looks up.
        info.hdr = {bar, ID_PAUSE, TTN_GETDISPINFOA};
        SendMessageA(bar, WM_NOTIFY, ID_PAUSE, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ("Pause Playing", info.szText);
        // The bar does not answer TBN_DROPDOWN itself, so it goes on to the owner; it is the only
        // code the host recorded, so the tooltip request never reached it.
        NMHDR dropDown{bar, ID_SAVE, TBN_DROPDOWN};
        SendMessageA(bar, WM_NOTIFY, ID_SAVE, reinterpret_cast<LPARAM>(&dropDown));
        EXPECT_EQ(std::vector<UINT>{TBN_DROPDOWN}, host.notifications);
    });
}

class BarsRecorderDlg : public TestRecorderDlg {
public:
    using CRecorderDlg::m_imlHot;
    using CRecorderDlg::m_imlNormal;
    using CRecorderDlg::m_nStatusParts;
    using CRecorderDlg::m_wndStatusBar;
    using CRecorderDlg::m_wndToolBar;
    // Applied to the dialog's widget before the base OnInitDialog runs, so the bar layout made
    // there sees this width.
    int outerWidth = 0;  // 0: the template's

protected:
    BOOL OnInitDialog() override {
        if (outerWidth > 0)
            WidgetOf(m_hWnd)->setFixedWidth(outerWidth);
        return CRecorderDlg::OnInitDialog();
    }
};

class RecorderBarsTest : public ScriptedWindow<BarsRecorderDlg> {
protected:
    // Handles of the dialog's bars; null before creation or after a bar is destroyed.
    HWND toolbar() const { return dlg.m_wndToolBar.m_hWnd; }
    HWND statusBar() const { return dlg.m_wndStatusBar.m_hWnd; }
};

TEST_F(RecorderBarsTest, SixLabelledButtonsWithTooltipsAndTheReadyText) {
    RunRecorder(dlg, [&] {
        EXPECT_EQ(kLabels, Labels(toolbar()));
        std::vector<int> commands;
        for (int i = 0; i < 6; ++i) {
            // Reading each button by index checks that the commands are in the same order as the
            // labels.
            TBBUTTON b;
            SendMessageA(toolbar(), TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
            commands.push_back(b.idCommand);
        }
        EXPECT_EQ((std::vector<int>{ID_SAVE, ID_RECORD, ID_STOP, ID_PLAY, ID_PAUSE, ID_ABOUT}), commands);
        EXPECT_EQ("   Ready for recording...", StatusPart(statusBar(), 0));
        EXPECT_EQ("", StatusPart(statusBar(), 1));

        QToolButton* record = Buttons(toolbar())[1];
        QPoint inside(5, 5);
        // A tooltip event at a point inside the Record button, sent directly, makes Qt show that
        // button's tooltip.
        QHelpEvent rest(QEvent::ToolTip, inside, record->mapToGlobal(inside));
        QApplication::sendEvent(record, &rest);
        EXPECT_EQ("Record Sound", QToolTip::text().toStdString());
        // Hidden again so the shown tooltip does not outlast this test.
        QToolTip::hideText();
        EXPECT_TRUE(record->autoRaise()) << "a flat bar raises a button only under the pointer";
    });
}

TEST_F(RecorderBarsTest, TheBarsLeaveTheTemplatesControlsUncovered) {
    RunRecorder(dlg, [&] {
        RECT client;
        GetClientRect(h(), &client);
        QRect bar = WidgetOf(toolbar())->geometry();
        QRect status = WidgetOf(statusBar())->geometry();
        // The toolbar spans the top of the client area at full width, and the status bar spans its
        // bottom.
        EXPECT_EQ(QRect(0, 0, client.right, bar.height()), bar);
        EXPECT_EQ(QRect(0, client.bottom - status.height(), client.right, status.height()), status);
        // Every other child must start at or below the toolbar's bottom edge and end at or above
        // the status bar's top edge.
        for (HWND c = GetWindow(h(), GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            if (c == toolbar() || c == statusBar())
                continue;
            QRect control = WidgetOf(c)->geometry();
            EXPECT_LE(bar.y() + bar.height(), control.y()) << "control " << GetDlgCtrlID(c) << " under the toolbar";
            EXPECT_GE(status.y(), control.y() + control.height()) << "control " << GetDlgCtrlID(c) << " under the status bar";
        }
    });
}

TEST_F(RecorderBarsTest, StatusPartsEndAtThreeQuartersOfTheOuterWidthTruncatedFirst) {
    // With 430, the quarter is truncated first: 430 / 4 = 107, times 3 = 321; multiplying first
    // would give 322.
    dlg.outerWidth = 430;
    RunRecorder(dlg, [&] {
        int parts[2] = {};
        EXPECT_EQ(2, SendMessageA(statusBar(), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(parts)));
        EXPECT_EQ(321, parts[0]);
        // The last part ends at -1, which stretches it to the bar's right end.
        EXPECT_EQ(-1, parts[1]);
    });
}

TEST_F(RecorderBarsTest, RecordAndPauseStayCheckedUntilTheTransportClearsThem) {
    RunRecorder(dlg, [&] {
        // A menu command has no control behind it, so the check state stays as the bar last left
        // it.
        Command(h(), ID_RECORD);
        EXPECT_EQ(0, IsChecked(toolbar(), ID_RECORD)) << "the menu's Record leaves the button as it was";
        Command(h(), ID_STOP);

        desktop.answers = {IDYES, IDYES};  // a new take may replace the unsaved one, each time
        Buttons(toolbar())[1]->click();
        EXPECT_EQ(1, IsChecked(toolbar(), ID_RECORD));
        // One MCI_RECORD from the menu's take and one from this click.
        EXPECT_EQ(2u, script.Of(MCI_RECORD).size()) << "the button sent ID_RECORD";
        // WM_TIMER 1 comes first, through the comma operator, so the status text has been
        // refreshed when part 0 is read.
        EXPECT_EQ("   Recording...", (SendMessageA(h(), WM_TIMER, 1, 0), StatusPart(statusBar(), 0)));
        Command(h(), ID_RECORD);
        EXPECT_EQ(1, IsChecked(toolbar(), ID_RECORD)) << "the menu's Record leaves the button as it was";
        // A click during a recording starts no new take: the MCI_RECORD count stays 2 and the
        // button stays in.
        Buttons(toolbar())[1]->click();
        EXPECT_EQ(1, IsChecked(toolbar(), ID_RECORD)) << "a second click goes on recording, the button stays in";
        EXPECT_EQ(2u, script.Of(MCI_RECORD).size());
        Command(h(), ID_STOP);
        // Stop is what releases the Record button.
        EXPECT_EQ(0, IsChecked(toolbar(), ID_RECORD));

        Buttons(toolbar())[1]->click();
        Command(h(), ID_PLAY);
        EXPECT_EQ(1, IsChecked(toolbar(), ID_RECORD)) << "Play is refused while recording: the button stays in";
        // Pause at index 4, clicked during the recording that the click at index 1 started.
        Buttons(toolbar())[4]->click();
        EXPECT_EQ(1, IsChecked(toolbar(), ID_PAUSE));
        EXPECT_EQ("   Paused", StatusPart(statusBar(), 0));
        // Play is refused during the paused take, so Pause stays checked.
        Command(h(), ID_PLAY);
        EXPECT_EQ(1, IsChecked(toolbar(), ID_PAUSE)) << "and the paused take's Pause too";
        Buttons(toolbar())[4]->click();
        Command(h(), ID_STOP);
        EXPECT_EQ(0, IsChecked(toolbar(), ID_PAUSE));
        // Part 1 is still the empty text it had at start.
        EXPECT_EQ("", StatusPart(statusBar(), 1)) << "only part 0 is ever written";
    });
}

// Record during a recording changes nothing, its button included: the menu leaves it as it was,
// and a click (which flipped it before its command came) is put back, whichever way it stood.
TEST_F(RecorderBarsTest, RecordDuringARecordingLeavesTheButtonAsItWas) {
    RunRecorder(dlg, [&] {
        struct Case {
            const char* name;
            bool startByClick;  // the button is in when the recording was started by a click
            bool again;         // a second click (true) or the menu (false)
        };
        // Every pairing of how the recording starts (menu or click) with how Record comes again
        // during it (menu or click).
        for (Case c : {Case{"menu, button out", false, false}, Case{"menu, button in", true, false},
                       Case{"click, button out", false, true}, Case{"click, button in", true, true}}) {
            SCOPED_TRACE(c.name);
            desktop.answers = {IDYES};  // a new take may replace the unsaved one
            if (c.startByClick)
                Buttons(toolbar())[1]->click();
            else
                Command(h(), ID_RECORD);
            // Without a running recording the repeat would start a take rather than test one
            // during a recording.
            ASSERT_TRUE(dlg.m_wave.m_bRecording);
            const LRESULT before = IsChecked(toolbar(), ID_RECORD);
            // A menu start leaves the button out and a click start leaves it in.
            EXPECT_EQ(c.startByClick ? 1 : 0, before);
            const size_t records = script.Of(MCI_RECORD).size();
            if (c.again)
                Buttons(toolbar())[1]->click();
            else
                Command(h(), ID_RECORD);
            // Whichever way it stood, the repeat leaves the button as it was.
            EXPECT_EQ(before, IsChecked(toolbar(), ID_RECORD));
            EXPECT_EQ(records, script.Of(MCI_RECORD).size()) << "the take goes on";
            // Stopping returns each case to a stopped window before the next one starts.
            Command(h(), ID_STOP);
        }
    });
}

// Pixels of the colour key in each 24-pixel cell of a bitmap resource.
std::vector<int> KeyedPixels(UINT bitmap) {
    // Counts key-coloured pixels, ignoring the top byte, in each whole 24-pixel-wide cell; a
    // partial cell at the right end is skipped, and a bitmap that fails to load yields no cells.
    HBITMAP hbm = LoadBitmapA(MiravellResources(), MAKEINTRESOURCE(bitmap));
    std::vector<int> counts;
    for (int cell = 0; hbm && (cell + 1) * 24 <= hbm->image.width(); ++cell) {
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                n += (hbm->image.pixel(cell * 24 + x, y) & 0xFFFFFF) == 0xFF00FF;
        counts.push_back(n);
    }
    DeleteObject(hbm);
    return counts;
}

// Counts the fully transparent pixels in each image of the list, in list order, so it lines up
// cell by cell with KeyedPixels.
std::vector<int> TransparentPixels(HIMAGELIST list) {
    std::vector<int> counts;
    for (const QPixmap& image : LookupImageList(list)->images) {
        QImage pixels = image.toImage();
        int n = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                n += qAlpha(pixels.pixel(x, y)) == 0;
        counts.push_back(n);
    }
    return counts;
}

TEST_F(RecorderBarsTest, TheToolbarShowsTheWindowsImageListsAndTheLoadsOwnListIsGone) {
    std::size_t before = LiveImageListCount();
    RunRecorder(dlg, [&] {
        EXPECT_EQ(6, ImageList_GetImageCount(dlg.m_imlNormal));
        EXPECT_EQ(6, ImageList_GetImageCount(dlg.m_imlHot));
        EXPECT_EQ(dlg.m_imlNormal.m_hImageList, reinterpret_cast<HIMAGELIST>(SendMessageA(toolbar(), TB_GETIMAGELIST, 0, 0)));
        EXPECT_EQ(dlg.m_imlHot.m_hImageList, reinterpret_cast<HIMAGELIST>(SendMessageA(toolbar(), TB_GETHOTIMAGELIST, 0, 0)));
        // Two more lists than before: the window's normal and hot lists; the one the load made no
        // longer counts.
        EXPECT_EQ(before + 2, LiveImageListCount()) << "the list the load made was destroyed";
        std::vector<int> keyed = KeyedPixels(IDB_TOOLBAR_NORMAL);
        ASSERT_EQ(6u, keyed.size());
        // Every cell has at least one keyed pixel, so matching the transparent counts shows the
        // key turned transparent.
        EXPECT_GT(*std::min_element(keyed.begin(), keyed.end()), 0);
        EXPECT_EQ(keyed, TransparentPixels(dlg.m_imlNormal));
        EXPECT_EQ(KeyedPixels(IDB_TOOLBAR_HOT), TransparentPixels(dlg.m_imlHot));

        // Each button shows its normal image, and its hot one while the pointer is over it.
        std::vector<QToolButton*> buttons = Buttons(toolbar());
        ASSERT_EQ(6u, buttons.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            QIcon icon = buttons[i]->icon();
            // The Normal icon mode must give the normal image and the Active mode, used under the
            // pointer, the hot one.
            EXPECT_EQ(LookupImageList(dlg.m_imlNormal)->images[i].toImage(), icon.pixmap(24, 24, QIcon::Normal).toImage()) << i;
            EXPECT_EQ(LookupImageList(dlg.m_imlHot)->images[i].toImage(), icon.pixmap(24, 24, QIcon::Active).toImage()) << i;
        }
    });
}

TEST(RecorderBars, TheImageListsGoWithTheWindowObject) {
    ScriptedDevices script;
    // Outside the fixture, waveaudio devices come from this script, so the dialog opens without a
    // real device.
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    std::size_t before = LiveImageListCount();
    {
        TestRecorderDlg dlg;
        RunRecorder(dlg, [] {});
    }
    // Leaving the block destroys the dialog object, and the count drops back, so both lists were
    // released with it.
    EXPECT_EQ(before, LiveImageListCount());
}

TEST_F(RecorderBarsTest, AFailedToolbarLoadLeavesNoCheckStylesNoImageListsAndNoMessage) {
    ResourceModule module = *MiravellResources();
    // A copy of the program's resources with the toolbar template removed makes the load fail; it
    // is passed to RunRecorder below.
    module.toolbars.erase(IDR_TOOLBAR);
    std::size_t before = LiveImageListCount();
    RunRecorder(dlg, [&] {
        EXPECT_EQ(0, SendMessageA(toolbar(), TB_BUTTONCOUNT, 0, 0));
        EXPECT_EQ(nullptr, dlg.m_imlNormal.m_hImageList);
        EXPECT_EQ(nullptr, dlg.m_imlHot.m_hImageList);
        EXPECT_EQ(before, LiveImageListCount());
        Command(h(), ID_RECORD);
        // With no buttons loaded there is no Record button to show as checked.
        EXPECT_NE(1, IsChecked(toolbar(), ID_RECORD));
        EXPECT_EQ(1u, script.Of(MCI_RECORD).size()) << "the window works without its buttons";
        EXPECT_EQ("   Ready for recording...", StatusPart(statusBar(), 0));
    }, &module);
    // The failed load and the recording raised no message box.
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(RecorderBarsTest, StatusTextsWithoutAStatusBarChangeNothing) {
    BarsRecorderDlg unopened;
    // Called on a dialog never run, so its status bar has no window.
    unopened.ShowStatusText("   Recording...");  // before the bar exists: nothing, and no failure
    EXPECT_EQ(nullptr, unopened.m_wndStatusBar.m_hWnd);
    RunRecorder(dlg, [&] {
        // With the status bar destroyed, record, a timer tick and stop all write status text, and
        // the recording still runs.
        dlg.m_wndStatusBar.DestroyWindow();
        ASSERT_EQ(nullptr, statusBar());
        Command(h(), ID_RECORD);
        SendMessageA(h(), WM_TIMER, 1, 0);
        Command(h(), ID_STOP);
        EXPECT_EQ(1u, script.Of(MCI_RECORD).size());
    });
}

}  // namespace
