#pragma once
// The recorder window over the scripted device and the test's own desktop: what most window
// tests start from. A test may give a window class of its own, and a base that must be made
// before the window (the desktop's language, say).
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_harness.h"

template <class Dialog = TestRecorderDlg, class Base = ::testing::Test>
class ScriptedWindow : public Base {
protected:
    ScriptedDevices script;
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    FakeDesktop desktop;
    Dialog dlg;

    HWND h() const { return dlg.m_hWnd; }
};
using ScriptedWindowTest = ScriptedWindow<>;
