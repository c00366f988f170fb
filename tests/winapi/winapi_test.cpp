// The window system as the program relies on it: posted messages, timers, modal loops,
// dialog keys, and controls that keep the semantics the program was written against.
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSlider>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "platform/winapi/desktop.h"
#include "tests/winapi/dialog_fixture.h"

namespace {

using namespace std::chrono_literals;
using fixture::DialogRun;


// One hundred messages posted from a worker thread must reach the sink on this thread with wParam
// 0 through 99, in posting order.
TEST(Messages, PostedFromAnotherThreadArriveInOrderOnTheUiThread) {
    MessageSink sink;
    std::thread poster([h = sink.hwnd()] {
        for (WPARAM i = 0; i < 100; ++i)
            PostMessageA(h, WM_USER + 1, i, 0);
    });
    // Joining first queues every post before pumping starts, so the check is of queue order, not
    // of a race between the threads.
    poster.join();
    // ASSERT stops the test if 100 never arrive within 2 s, so the indexing below cannot run past
    // the end.
    ASSERT_TRUE(PumpUntil([&] { return sink.Of(WM_USER + 1).size() == 100; }, 2s));
    for (WPARAM i = 0; i < 100; ++i)
        EXPECT_EQ(i, sink.Of(WM_USER + 1)[i].wParam);
}

TEST(Messages, ToAWindowThatHasGoneAreDropped) {
    HWND gone = nullptr;
    {
        MessageSink sink;
        gone = sink.hwnd();
        // The message is posted just before the sink is destroyed at the end of the block, so it
        // is still queued when its window goes.
        PostMessageA(gone, WM_USER + 2, 0, 0);
    }
    MessageSink later;  // handles are never reused, so this one must not get it
    // Pumping gives the queued message every chance to be delivered; it must reach no window.
    PumpFor(50ms);
    EXPECT_NE(gone, later.hwnd());
    EXPECT_TRUE(later.received().empty());
    // Sending to the dead handle returns 0.
    EXPECT_EQ(0, SendMessageA(gone, WM_USER + 2, 0, 0));
    EXPECT_FALSE(IsWindow(gone));
}

TEST(Timers, TickAsWmTimerAndStopWhenKilled) {
    MessageSink sink;
    // With a window given, SetTimer returns the id passed in, 7.
    EXPECT_EQ(7u, SetTimer(sink.hwnd(), 7, 20, nullptr));
    // At a 20 ms period, three ticks should arrive well inside 2 s.
    ASSERT_TRUE(PumpUntil([&] { return sink.Of(WM_TIMER).size() >= 3; }, 2s));
    EXPECT_EQ(7u, sink.Of(WM_TIMER)[0].wParam);
    EXPECT_TRUE(KillTimer(sink.hwnd(), 7));
    // A tick queued before KillTimer may still arrive, so 30 ms are pumped and cleared before the
    // 100 ms that must stay silent.
    PumpFor(30ms);
    sink.Clear();
    PumpFor(100ms);
    EXPECT_TRUE(sink.Of(WM_TIMER).empty());
    EXPECT_FALSE(KillTimer(sink.hwnd(), 7)) << "not running any more";
}

TEST(Timers, AtMostOneTickWaitsWhileTheProgramIsBusy) {
    MessageSink sink;
    SetTimer(sink.hwnd(), 1, 50, nullptr);
    QThread::msleep(300);  // busy: no events handled
    // Six periods passed: exactly one tick waits, and the next is due a whole period after it.
    ASSERT_TRUE(PumpUntil([&] { return !sink.Of(WM_TIMER).empty(); }, 1s)) << "the waiting tick never came";
    EXPECT_EQ(sink.Of(WM_TIMER).size(), 1u);
    KillTimer(sink.hwnd(), 1);
}

TEST(Dialogs, EndDialogReturnsItsResultAndTheWindowGoes) {
    DialogRun run;
    run.body = [](HWND h) { EndDialog(h, 5); };
    EXPECT_EQ(5, fixture::RunDialog(run));
    EXPECT_FALSE(IsWindow(run.hDlg));
    ASSERT_FALSE(run.received.empty());
    // WM_INITDIALOG reached the procedure before any other message.
    EXPECT_EQ(WM_INITDIALOG, run.received.front().msg);
}

TEST(Dialogs, DestroyingTheWindowEndsTheModalRun) {
    DialogRun run;
    run.body = [](HWND h) { DestroyWindow(h); };
    // A dialog destroyed without EndDialog ends its modal run with -1, and its procedure sees
    // WM_DESTROY exactly once.
    EXPECT_EQ(-1, fixture::RunDialog(run));
    EXPECT_EQ(1u, fixture::Of(run, WM_DESTROY).size());
}

TEST(Dialogs, ControlsStandAtTheirTemplateRectanglesInDialogUnits) {
    DialogRun run;
    run.body = [](HWND h) {
        QWidget* button = Widget(GetDlgItem(h, fixture::kButton));
        QWidget* label = Widget(GetDlgItem(h, fixture::kLabel));
        QWidget* top = Widget(h);
        QFontMetrics metrics(top->font());
        // baseX is the average width of the 52 letters, rounded. The advance over 26 is twice the
        // average, and (x + 1) / 2 rounds it: an advance of 338 gives 13, then 7.
        int baseX = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
        int baseY = metrics.height();
        // Horizontal units are quarters of baseX, rounded to nearest: with baseX 7, x 10 gives (70
        // + 2) / 4 = 18.
        EXPECT_EQ((10 * baseX + 2) / 4, button->x());
        EXPECT_EQ((40 * baseX + 2) / 4, button->width());
        // Vertical units are eighths of baseY: with baseY 13, height 14 gives (182 + 4) / 8 = 23.
        EXPECT_EQ((14 * baseY + 4) / 8, button->height());
        EXPECT_EQ((70 * baseY + 4) / 8, label->y());
        // The dialog's own widget is the template size of 200 by 100 units, converted the same
        // way.
        EXPECT_EQ(QSize((200 * baseX + 2) / 4, (100 * baseY + 4) / 8), top->size());
        // The font is expected at 8 points, and the base units above are measured from it.
        EXPECT_EQ(8, top->font().pointSize());
    };
    fixture::RunDialog(run);
}

TEST(Dialogs, TheFirstTabStopHasTheFocusAndButtonsReportClicks) {
    DialogRun run;
    run.body = [](HWND h) {
        EXPECT_EQ(GetDlgItem(h, fixture::kButton), GetFocus());
        // A click made in code must still reach the procedure as one WM_COMMAND, with the control
        // id in the low word and BN_CLICKED in the high word.
        static_cast<QAbstractButton*>(Widget(GetDlgItem(h, fixture::kButton)))->click();
    };
    fixture::RunDialog(run);
    auto commands = fixture::Of(run, WM_COMMAND);
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(MAKEWPARAM(fixture::kButton, BN_CLICKED), commands[0].wParam);
}

// Only a press is delivered, synchronously through sendEvent; no release follows.
void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST(Dialogs, KeysOfTheDialogManager) {
    struct Case {
        int focus;
        int key;
        UINT msg;
        WPARAM wParam;
    };
    // Escape from an edit cancels, and Return or Enter from an edit or a combo presses IDOK.
    // Return on a focused button clicks that button instead. F1 sends WM_HELP with wParam 0.
    const Case cases[] = {
        {fixture::kEdit, Qt::Key_Escape, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {fixture::kEdit, Qt::Key_Return, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)},
        {fixture::kCombo, Qt::Key_Enter, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)},
        {fixture::kButton, Qt::Key_Return, WM_COMMAND, MAKEWPARAM(fixture::kButton, BN_CLICKED)},
        {fixture::kEdit, Qt::Key_F1, WM_HELP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " on control " << c.focus);
        // Each case runs a dialog of its own, so messages from one key are never counted under
        // another.
        DialogRun run;
        run.body = [&](HWND h) {
            HWND control = GetDlgItem(h, c.focus);
            SetFocus(control);
            Key(Widget(control), c.key);
        };
        fixture::RunDialog(run);
        auto got = fixture::Of(run, c.msg);
        ASSERT_FALSE(got.empty());
        // Only the first message of the expected kind is checked; others may follow it.
        EXPECT_EQ(c.wParam, got[0].wParam);
    }
}

TEST(Dialogs, EscapeInTheMenuBarLeavesTheMenuNotTheWindow) {
    DialogRun run;
    run.body = [](HWND h) {
        ASSERT_TRUE(SetMenu(h, LoadMenuA(fixture::Module(), MAKEINTRESOURCE(fixture::kMenu))));
        auto* bar = Widget(h)->findChild<QMenuBar*>();
        ASSERT_NE(nullptr, bar);
        // The button's top, mapped into the dialog, must be at least the bar's height, so no
        // control sits under the bar.
        EXPECT_GT(Widget(GetDlgItem(h, fixture::kButton))->mapTo(Widget(h), QPoint(0, 0)).y(), bar->height() - 1)
            << "the controls sit below the menu bar";
        // If Escape reached the dialog it would record an IDCANCEL command, which the count of one
        // below rules out.
        Key(bar, Qt::Key_Escape);
        QAction* item = bar->actions().front()->menu()->actions().front();
        item->trigger();
        // Pumping gives the command time to reach the procedure before body returns.
        PumpFor(20ms);
    };
    fixture::RunDialog(run);
    auto commands = fixture::Of(run, WM_COMMAND);
    ASSERT_EQ(1u, commands.size()) << "the menu item's command, and no cancel";
    EXPECT_EQ(MAKEWPARAM(700, 0), commands[0].wParam);
}

// A drop-down tells the window as it opens (WM_INITMENUPOPUP) and shows what its menu holds then:
// items added, deleted, checked with a radio mark or greyed since it was made.
TEST(Menus, ADropDownShowsWhatItsMenuHoldsAsItOpens) {
    DialogRun run;
    std::vector<std::string> shown;
    // Kept outside the lambda so the WM_INITMENUPOPUP wParam can be compared with it after the
    // run.
    HMENU dropDown = nullptr;
    run.body = [&](HWND h) {
        ASSERT_TRUE(SetMenu(h, LoadMenuA(fixture::Module(), MAKEINTRESOURCE(fixture::kMenu))));
        dropDown = GetSubMenu(GetMenu(h), 0);
        ASSERT_NE(nullptr, dropDown);
        ASSERT_TRUE(AppendMenuA(dropDown, MF_STRING, 701, "&Later"));
        ASSERT_TRUE(AppendMenuA(dropDown, MF_SEPARATOR, 0, nullptr));
        ASSERT_TRUE(AppendMenuA(dropDown, MF_STRING, 702, "Never"));
        ASSERT_TRUE(AppendMenuA(dropDown, MF_STRING | MF_GRAYED, 703, "Greyed"));
        ASSERT_TRUE(AppendMenuA(dropDown, MF_STRING, 704, "Gone"));
        EXPECT_TRUE(DeleteMenu(dropDown, 704, MF_BYCOMMAND));
        EXPECT_FALSE(DeleteMenu(dropDown, 704, MF_BYCOMMAND)) << "no such item any more";
        // There are five items: the template's first item (shown as &Now below), then Later, the
        // separator, Never and Greyed. Gone was deleted.
        EXPECT_EQ(5, GetMenuItemCount(dropDown));
        // Marks from 700 to 702: 701 holds it, the others are radio items without it; 703 is outside.
        EXPECT_TRUE(CheckMenuRadioItem(dropDown, 700, 702, 701, MF_BYCOMMAND));
        EXPECT_EQ(MF_CHECKED | MFT_RADIOCHECK, GetMenuState(dropDown, 701, MF_BYCOMMAND));
        EXPECT_EQ(MFT_RADIOCHECK, GetMenuState(dropDown, 700, MF_BYCOMMAND));
        // Position 3 is Never (702), read by position rather than by command.
        EXPECT_EQ(MFT_RADIOCHECK, GetMenuState(dropDown, 3, MF_BYPOSITION));
        EXPECT_EQ(MF_GRAYED, GetMenuState(dropDown, 703, MF_BYCOMMAND));
        EXPECT_EQ(MF_SEPARATOR, GetMenuState(dropDown, 2, MF_BYPOSITION));
        // An id no longer in the menu gives -1 cast to UINT.
        EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(dropDown, 704, MF_BYCOMMAND));
        char text[32];
        // The count is the 6 characters of &Later, the ampersand included, without the null.
        EXPECT_EQ(6, GetMenuStringA(dropDown, 701, text, sizeof text, MF_BYCOMMAND));
        EXPECT_STREQ("&Later", text);

        auto* bar = Widget(h)->findChild<QMenuBar*>();
        ASSERT_NE(nullptr, bar);
        QMenu* menu = bar->actions().front()->menu();
        // Emitting aboutToShow is what opening the drop-down does. The actions are read after it,
        // so they must reflect every change made above.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            std::string line = a->isSeparator() ? "---" : a->text().toStdString();
            if (a->isCheckable())
                line += a->isChecked() ? " (*)" : " ( )";
            if (!a->isEnabled())
                line += " greyed";
            shown.push_back(line);
        }
        // Moved to the last item by position, and shown so at the next opening.
        EXPECT_TRUE(CheckMenuRadioItem(dropDown, 0, 3, 3, MF_BYPOSITION));
        emit menu->aboutToShow();
        // Never, at position 3, now holds the mark, and Later, at position 1, has lost it.
        EXPECT_TRUE(menu->actions()[3]->isChecked());
        EXPECT_FALSE(menu->actions()[1]->isChecked());
        menu->actions()[3]->trigger();
        PumpFor(20ms);
    };
    fixture::RunDialog(run);
    // Items inside the radio range show ( ) or (*). Greyed lies outside that range, so it shows no
    // mark, only that it is greyed.
    EXPECT_EQ((std::vector<std::string>{"&Now ( )", "&Later (*)", "---", "Never ( )", "Greyed greyed"}), shown);
    auto opened = fixture::Of(run, WM_INITMENUPOPUP);
    // Each aboutToShow sends one WM_INITMENUPOPUP, so there are two in all.
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ(reinterpret_cast<WPARAM>(dropDown), opened[0].wParam);
    EXPECT_EQ(0, LOWORD(opened[0].lParam)) << "its place in the menu bar";
    EXPECT_EQ(0, HIWORD(opened[0].lParam)) << "not the system menu";
    auto commands = fixture::Of(run, WM_COMMAND);
    ASSERT_EQ(1u, commands.size());
    // Triggering Never sent its own id, 702, with 0 in the high word.
    EXPECT_EQ(MAKEWPARAM(702, 0), commands[0].wParam);
}

TEST(Dialogs, TheCloseBoxSendsCancel) {
    DialogRun run;
    run.body = [](HWND h) { Widget(h)->close(); };
    // Closing the dialog's window ends the run with IDCANCEL.
    EXPECT_EQ(IDCANCEL, fixture::RunDialog(run));
}

// A message box with no owner runs its own loop: the dialog's timer and posted messages go on.
TEST(Dialogs, AnOwnerlessMessageBoxKeepsTheProgramLive) {
    DialogRun run;
    int ticksDuringBox = 0;
    run.body = [&](HWND h) {
        // This 10 ms timer on the dialog ticks while the box is up.
        SetTimer(h, 3, 10, nullptr);
        // After 300 ms this counts the ticks so far and clicks OK on the visible box. It can only
        // run if the box's own loop keeps handling events.
        QTimer::singleShot(300, [&] {
            ticksDuringBox = static_cast<int>(fixture::Of(run, WM_TIMER).size());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    box->button(QMessageBox::Ok)->click();
        });
        // MessageBoxA blocks here until the click above; OK gives 1.
        EXPECT_EQ(1, MessageBoxA(nullptr, "Saved.", "Title", MB_ICONINFORMATION));
    };
    fixture::RunDialog(run);
    // At one tick per 10 ms, three in 300 ms leaves a wide margin for a slow run.
    EXPECT_GE(ticksDuringBox, 3);
}

// Each test gets a fresh dialog, so the combo starts empty, and body is handed the combo's handle.
class ComboBoxTest : public ::testing::Test {
protected:
    void RunWithCombo(const std::function<void(HWND)>& body) {
        DialogRun run;
        run.body = [&](HWND h) { body(GetDlgItem(h, fixture::kCombo)); };
        fixture::RunDialog(run);
    }
    // start is the index after which the search begins; -1 searches from the top.
    static LRESULT Find(HWND combo, int start, const char* text) {
        return SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text));
    }
};

TEST_F(ComboBoxTest, NewEntriesLeaveTheListWithoutASelection) {
    RunWithCombo([](HWND combo) {
        // CB_ADDSTRING returns the new entry's index.
        EXPECT_EQ(0, SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("A")));
        EXPECT_EQ(1, SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("B")));
        EXPECT_EQ(CB_ERR, SendMessageA(combo, CB_GETCURSEL, 0, 0));
        // Setting a valid index returns that index.
        EXPECT_EQ(1, SendMessageA(combo, CB_SETCURSEL, 1, 0));
        EXPECT_EQ(CB_ERR, SendMessageA(combo, CB_SETCURSEL, 5, 0));
        EXPECT_EQ(CB_ERR, SendMessageA(combo, CB_GETCURSEL, 0, 0)) << "an index out of range clears it";
    });
}

TEST_F(ComboBoxTest, ExactSearchIgnoresCaseStartsAfterTheIndexAndWraps) {
    RunWithCombo([](HWND combo) {
        // The entries keep insertion order, at indexes 0, 1 and 2.
        for (const char* entry : {"16 bits", "8 bits", "16 BITS"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        struct Case {
            int start;
            const char* text;
            LRESULT index;
        };
        // From -1 the first match is 0. From 0 the search starts at 1 and finds 16 BITS at 2. From
        // 2 it wraps to 0. A prefix or a trailing space does not match.
        for (Case c : {Case{-1, "16 bits", 0}, Case{0, "16 bits", 2}, Case{2, "16 Bits", 0}, Case{0, "8 BITS", 1},
                       Case{0, "8 bit", CB_ERR}, Case{0, "8 bits ", CB_ERR}}) {
            EXPECT_EQ(c.index, Find(combo, c.start, c.text)) << c.start << " " << c.text;
        }
        char text[32];
        // CB_GETLBTEXT returns the copied length without the null; index 3 is past the end.
        EXPECT_EQ(6, SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)));
        EXPECT_STREQ("8 bits", text);
        EXPECT_EQ(CB_ERR, SendMessageA(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)));
    });
}

TEST(Trackbar, ClampsItsPositionAndKeepsLargeRanges) {
    DialogRun run;
    run.body = [](HWND h) {
        HWND slider = GetDlgItem(h, fixture::kSlider);
        EXPECT_EQ(0, SendMessageA(slider, TBM_GETRANGEMIN, 0, 0));
        EXPECT_EQ(100, SendMessageA(slider, TBM_GETRANGEMAX, 0, 0));
        SendMessageA(slider, TBM_SETPOS, TRUE, 150);
        // 150 is above the default range of 0 to 100, so it is clamped to 100.
        EXPECT_EQ(100, SendMessageA(slider, TBM_GETPOS, 0, 0));
        // 72000 does not fit in 16 bits, so this shows larger ranges survive.
        SendMessageA(slider, TBM_SETRANGEMAX, FALSE, 72000);  // two hours in tenths of a second
        SendMessageA(slider, TBM_SETPOS, TRUE, 71999);
        EXPECT_EQ(71999, SendMessageA(slider, TBM_GETPOS, 0, 0));
        // A value below the minimum clamps to 0.
        SendMessageA(slider, TBM_SETPOS, TRUE, -5);
        EXPECT_EQ(0, SendMessageA(slider, TBM_GETPOS, 0, 0));
    };
    fixture::RunDialog(run);
    EXPECT_TRUE(fixture::Of(run, WM_HSCROLL).empty()) << "positions set by messages are not reported";
}

TEST(Trackbar, ReportsMovesAsScrollsAndTheMouseReleaseAsANotification) {
    DialogRun run;
    run.body = [](HWND h) {
        auto* slider = static_cast<QSlider*>(Widget(GetDlgItem(h, fixture::kSlider)));
        slider->setFocus();
        // The Right key moves one step, giving WM_HSCROLL with TB_LINEDOWN and the new position,
        // 1, in the high word.
        Key(slider, Qt::Key_Right);
        QPointF inside(slider->width() / 2.0, slider->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, inside, slider->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, slider->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // A press and release at the centre; only the release gives NM_RELEASEDCAPTURE.
        QApplication::sendEvent(slider, &press);
        QApplication::sendEvent(slider, &release);
        PumpFor(50ms);
    };
    fixture::RunDialog(run);
    auto scrolls = fixture::Of(run, WM_HSCROLL);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(TB_LINEDOWN, LOWORD(scrolls[0].wParam));
    EXPECT_EQ(1, HIWORD(scrolls[0].wParam));
    ASSERT_EQ(1u, run.notifyCodes.size()) << "one release, one notification; the key sends none";
    EXPECT_EQ(NM_RELEASEDCAPTURE, run.notifyCodes[0]);
    // WM_NOTIFY carries the sending control's id in wParam.
    EXPECT_EQ(static_cast<WPARAM>(fixture::kSlider), fixture::Of(run, WM_NOTIFY)[0].wParam);
}

TEST(Texts, WindowTextMovesBothWays) {
    DialogRun run;
    run.body = [](HWND h) {
        char text[64];
        // The edit's starting text is "text"; the return is its length without the null.
        EXPECT_EQ(4u, GetDlgItemTextA(h, fixture::kEdit, text, sizeof text));
        EXPECT_STREQ("text", text);
        SetDlgItemTextA(h, fixture::kLabel, "00:01:02");
        EXPECT_EQ(8, GetWindowTextLengthA(GetDlgItem(h, fixture::kLabel)));
        // A buffer of 4 holds 3 characters and the null.
        EXPECT_EQ(3, GetWindowTextA(GetDlgItem(h, fixture::kLabel), text, 4)) << "cut to the buffer";
        EXPECT_STREQ("00:", text);
    };
    fixture::RunDialog(run);
}

// A text that is not UTF-8 (a file name from a folder "bin\xe9") shows with a replacement
// character and reads back as its own bytes while it stands unedited; edited, it is what was typed.
TEST(Texts, BytesThatAreNotUtf8ComeBackUnlessTheTextWasEdited) {
    DialogRun run;
    run.body = [](HWND h) {
        const std::string bytes = "/home/u/bin\xe9/sample.wav";
        for (int id : {fixture::kEdit, fixture::kLabel}) {
            SCOPED_TRACE(id);
            // Both the edit and the label must hand back the exact bytes set, and report their
            // length in bytes.
            SetDlgItemTextA(h, id, bytes.c_str());
            char text[256];
            GetDlgItemTextA(h, id, text, sizeof text);
            EXPECT_EQ(bytes, text);
            EXPECT_EQ(static_cast<int>(bytes.size()), GetWindowTextLengthA(GetDlgItem(h, id)));
        }
        auto* edit = qobject_cast<QLineEdit*>(Widget(GetDlgItem(h, fixture::kEdit)));
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(QString::fromUtf8("/home/u/bin\uFFFD/sample.wav"), edit->text()) << "only the display replaces";
        // Changing the shown text counts as an edit: what is read back becomes the UTF-8 of the
        // display, replacement character included.
        edit->setText(edit->text().replace("sample", "take"));
        char text[256];
        GetDlgItemTextA(h, fixture::kEdit, text, sizeof text);
        EXPECT_EQ("/home/u/bin\xEF\xBF\xBD/take.wav", std::string(text)) << "edited: the text typed";
        SetDlgItemTextA(h, fixture::kEdit, "plain");
        GetDlgItemTextA(h, fixture::kEdit, text, sizeof text);
        EXPECT_STREQ("plain", text) << "a UTF-8 text forgets the old bytes";
    };
    fixture::RunDialog(run);
}

TEST(Process, ModulePathAndPathSearch) {
    char path[4096];
    // A null module names the running program, whose path must be the same file as /proc/self/exe.
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
    char small[4];
    // A 4-byte buffer gets 3 characters and a null, and the return equals the buffer size.
    EXPECT_EQ(4u, GetModuleFileNameA(nullptr, small, sizeof small)) << "a path that does not fit is cut";
    EXPECT_EQ(3u, std::strlen(small));

    char found[4096];
    // The directories are separated by colons; sh is expected in one of them, and a name found in
    // none returns 0.
    EXPECT_GT(SearchPathA("/bin:/usr/bin", "sh", nullptr, sizeof found, found, nullptr), 0u);
    EXPECT_EQ(0u, SearchPathA("/bin:/usr/bin", "no-such-program-here", nullptr, sizeof found, found, nullptr));
}

TEST(Launches, TheRealDesktopStartsAProgramWithoutWaitingAndReportsAMissingOne) {
    auto marker = std::filesystem::temp_directory_path() / ("miravell-launch-" + std::to_string(getpid()));
    std::filesystem::remove(marker);
    // The shell command creates a marker file, so the launch is seen by the file appearing rather
    // than by waiting on the process.
    std::string params = "-c \"touch " + marker.string() + "\"";
    // Results above 32 mean success and 32 or less mean failure, as in the Windows API.
    EXPECT_GT(ShellExecuteA(nullptr, "open", "/bin/sh", params.c_str(), nullptr, SW_SHOWNORMAL), 32);
    // ShellExecuteA has already returned, so the started program finishes on its own while this
    // pumps for up to 5 s.
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(marker); }, 5s));
    std::filesystem::remove(marker);
    EXPECT_LE(ShellExecuteA(nullptr, "open", "/no/such/program", nullptr, nullptr, SW_SHOWNORMAL), 32);
    // An empty program name fails too.
    EXPECT_LE(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, SW_SHOWNORMAL), 32);
}

TEST(Launches, AWebAddressGoesToTheDesktopsOpener) {
    auto bin = std::filesystem::temp_directory_path() / ("miravell-opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(bin);
    auto seen = bin / "seen";
    // A script named xdg-open writes its arguments to seen; putting its directory first on PATH
    // makes it the opener the call finds.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$@\" > " << seen.string() << "\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    EXPECT_GT(ShellExecuteA(nullptr, "open", "http://www.ostrelin.example/miravell/", nullptr, nullptr, SW_SHOWMAXIMIZED), 32);
    // PATH is restored as soon as the call returns, so later tests see the original search path.
    setenv("PATH", savedPath.c_str(), 1);
    // The script may still be writing, so the wait is for a non-empty file, not just for one that
    // exists.
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(seen) && std::filesystem::file_size(seen) > 0; }, 5s));
    std::ifstream in(seen);
    std::string line;
    std::getline(in, line);
    // The address arrives as the only argument, unchanged.
    EXPECT_EQ("http://www.ostrelin.example/miravell/", line);
    std::filesystem::remove_all(bin);
}

}  // namespace
