#pragma once
// The recorder window over the scripted device and the test's own desktop: what most window
// tests start from.
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_harness.h"

class ScriptedWindowTest : public ::testing::Test {
protected:
    ScriptedDevices script;
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    FakeDesktop desktop;
    TestRecorderDlg dlg;

    HWND h() const { return dlg.m_hWnd; }
};
