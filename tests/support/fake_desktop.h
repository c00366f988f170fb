#pragma once
// A desktop for tests: it answers every message box with OK at once and remembers the
// boxes, beeps and launches, while it is in place.
#include <optional>
#include <string>
#include <vector>

#include "platform/winapi/desktop.h"

struct ShownBox {
    std::string text;
    std::optional<std::string> caption;
    UINT type;
};

class FakeDesktop : public Desktop {
public:
    FakeDesktop() { m_previous = SetDesktop(this); }
    ~FakeDesktop() override { SetDesktop(m_previous); }

    int MessageBox(HWND, const std::string& text, const char* caption, UINT type) override {
        boxes.push_back({text, caption ? std::optional<std::string>(caption) : std::nullopt, type});
        return IDOK_RESULT;
    }
    void Beep(UINT type) override { beeps.push_back(type); }
    INT_PTR ShellExecute(HWND, const ShellLaunch& launch) override {
        launches.push_back(launch);
        return launchResult;
    }

    std::vector<ShownBox> boxes;
    std::vector<UINT> beeps;
    std::vector<ShellLaunch> launches;
    INT_PTR launchResult = 42;

private:
    Desktop* m_previous = nullptr;
};
