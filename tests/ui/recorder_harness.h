#pragma once
// Runs the real recorder window in a test: a subclass that opens its members to the test,
// a way to run a body inside its modal loop, and small readers of what the window shows.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/mci/wave_in.h"
#include "platform/winapi/window_object.h"
#include "res/module.h"
#include "res/resource.h"
#include "tests/support/message_sink.h"
#include "ui/recorder_dlg.h"

// The program's resources, registered before the window's constructor loads its icon from them.
struct ProgramResources {
    ProgramResources() { SetProgramModule(MiravellResources()); }
};

class TestRecorderDlg : private ProgramResources, public CRecorderDlg {
public:
    using CRecorderDlg::m_cbBits;
    using CRecorderDlg::m_cbChannels;
    using CRecorderDlg::m_cbSampleRate;
    using CRecorderDlg::m_sliderPos;
    using CRecorderDlg::m_strFileName;
    using CRecorderDlg::m_wave;
    using CRecorderDlg::m_bUnsavedTake;

    // The inputs the window lists (waveInGetNumDevs): this list, not the machine's, which a test
    // may change; by default no input but the desktop's default.
    WaveInputList inputs{{}, kDefaultInputName};
    static constexpr const char* kDefaultInputName = "Built-in Microphone";

private:
    WaveInputListerOverride m_useInputs{[this] { return inputs; }};
};

// Runs body inside the window's modal loop, then ends the window with Exit if it still runs.
// Returns what DoModal returned. A test may give resources of its own. A window that never ran
// its loop, or ended before the body came, fails the test: its checks would pass unread.
inline INT_PTR RunRecorder(TestRecorderDlg& dlg, const std::function<void()>& body,
                           HINSTANCE module = MiravellResources()) {
    SetProgramModule(module);
    bool ran = false;
    // The body's timer goes with this call: a window that ended at once must not run it later.
    QObject call;
    QTimer::singleShot(0, &call, [&] {
        // Keys and focus belong to the active window: wait until the window is.
        if (QWidget* top = LookupWindow(dlg.m_hWnd) ? LookupWindow(dlg.m_hWnd)->widget : nullptr)
            PumpUntil([top] { return top->isActiveWindow(); }, std::chrono::seconds(2));
        body();
        ran = true;
        // The test is over: a take it left behind is not the user's, so Exit asks nothing.
        dlg.m_bUnsavedTake = FALSE;
        if (IsWindow(dlg.m_hWnd))
            SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_EXIT, 0), 0);
    });
    INT_PTR result = dlg.DoModal();
    SetProgramModule(MiravellResources());
    EXPECT_TRUE(ran) << "the window's modal loop never ran the test's body (DoModal returned " << result << ")";
    return result;
}

inline std::string ItemText(HWND hDlg, int id) {
    char text[1024];
    GetDlgItemTextA(hDlg, id, text, sizeof text);
    return text;
}

// The text of a part of the status bar.
inline std::string StatusText(HWND bar, int part) {
    char text[256] = {};
    SendMessageA(bar, SB_GETTEXT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

inline void Command(HWND hDlg, UINT id) { SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }

// The period of a window's timer, or -1 when it does not run.
inline int TimerPeriod(HWND hWnd, UINT_PTR id) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || !w->timers.count(id))
        return -1;
    return w->timers.at(id)->isActive() ? w->timers.at(id)->interval() : -1;
}

// A key pressed in the widget that has the focus.
inline void Key(int key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(nullptr, target);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

inline QWidget* WidgetOf(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w ? w->widget : nullptr;
}

// The Settings > Input drop-down as Qt shows it.
inline QMenu* InputMenu(HWND hWnd) {
    auto* bar = WidgetOf(hWnd)->findChild<QMenuBar*>();
    if (bar == nullptr)
        return nullptr;
    for (QAction* top : bar->actions())
        if (top->text() == "&Settings" && top->menu())
            for (QAction* item : top->menu()->actions())
                if (item->text() == "&Input")
                    return item->menu();
    return nullptr;
}

// The text of a list's selected entry, or "(none)".
inline std::string Selected(CComboBox& list) {
    int index = list.GetCurSel();
    if (index == CB_ERR)
        return "(none)";
    CString text;
    list.GetLBText(index, text);
    return text.str();
}

// Selects the format lists' entries by their texts, as a user would pick them.
inline void SelectFormat(TestRecorderDlg& dlg, const char* channels, const char* rate, const char* bits) {
    dlg.m_cbChannels.SetCurSel(dlg.m_cbChannels.FindStringExact(-1, channels));
    dlg.m_cbSampleRate.SetCurSel(dlg.m_cbSampleRate.FindStringExact(-1, rate));
    dlg.m_cbBits.SetCurSel(dlg.m_cbBits.FindStringExact(-1, bits));
}

// Clicks "..."; the test's desktop answers the file dialog with what it has queued.
inline void ClickBrowse(HWND hDlg) {
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BROWSE, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDC_BROWSE)));
}
