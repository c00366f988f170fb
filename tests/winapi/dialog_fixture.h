#pragma once
// A small dialog template of the test's own, and a way to run a body inside its modal loop
// with every message the dialog receives recorded.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/winapi/resources.h"
#include "platform/winapi/window_object.h"
#include "tests/support/message_sink.h"

namespace fixture {

constexpr UINT kTemplate = 900;
constexpr UINT kMenu = 901;
constexpr int kButton = 10, kEdit = 11, kCombo = 12, kSlider = 13, kLabel = 14;

inline const ResourceModule* Module() {
    static const ResourceModule module = [] {
        ResourceModule m;
        DialogTemplate t;
        t.id = kTemplate;
        t.style = 0x90CA00C0;
        t.cx = 200;
        t.cy = 100;
        t.caption = "Fixture";
        t.fontName = "MS Sans Serif";
        t.items = {
            {0x50010000, 0, 10, 10, 40, 14, kButton, "Button", "Press"},
            {0x50810080, 0, 60, 10, 100, 12, kEdit, "Edit", "text"},
            {0x50210003, 0, 10, 30, 60, 50, kCombo, "ComboBox", ""},
            {0x50010018, 0, 10, 50, 180, 12, kSlider, "msctls_trackbar32", ""},
            {0x50020000, 0, 10, 70, 100, 8, kLabel, "Static", "Label"},
        };
        m.dialogs[kTemplate] = t;
        m.menus[kMenu] = {{"&Go", 0, {{"&Now", 700, {}}}}};
        return m;
    }();
    return &module;
}

struct DialogRun {
    std::vector<ReceivedMessage> received;
    std::vector<UINT> notifyCodes;  // WM_NOTIFY headers live only while they are sent
    std::function<void(HWND)> body;
    HWND hDlg = nullptr;
};

inline DialogRun*& Current() {
    static DialogRun* run = nullptr;
    return run;
}

inline INT_PTR Proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogRun* run = Current();
    if (run == nullptr)
        return FALSE;
    run->received.push_back({msg, wParam, lParam});
    if (msg == WM_NOTIFY)
        run->notifyCodes.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
    if (msg == WM_INITDIALOG) {
        run->hDlg = hDlg;
        QTimer::singleShot(0, [run, hDlg] {
            if (QWidget* top = LookupWindow(hDlg) ? LookupWindow(hDlg)->widget : nullptr)
                PumpUntil([top] { return top->isActiveWindow(); }, std::chrono::seconds(2));
            run->body(hDlg);
            if (IsWindow(hDlg))
                EndDialog(hDlg, 77);
        });
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// Runs the fixture dialog, calls body inside its loop, then ends it with 77 if it still runs.
inline INT_PTR RunDialog(DialogRun& run) {
    Current() = &run;
    INT_PTR result = DialogBoxParamA(Module(), MAKEINTRESOURCE(kTemplate), nullptr, &Proc, 0);
    Current() = nullptr;
    return result;
}

inline std::vector<ReceivedMessage> Of(const DialogRun& run, UINT msg) {
    std::vector<ReceivedMessage> out;
    for (const auto& m : run.received)
        if (m.msg == msg)
            out.push_back(m);
    return out;
}

}  // namespace fixture

// The Qt widget behind a window, or null.
inline QWidget* Widget(HWND hWnd) { return LookupWindow(hWnd) ? LookupWindow(hWnd)->widget : nullptr; }
