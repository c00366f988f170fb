#pragma once
// The desktop around the program: message boxes, beeps and launches of other programs.
// One replaceable object does them all, so a test can answer a box or see a launch.
#include <string>

#include "platform/winapi/types.h"

constexpr int IDOK_RESULT = 1;

struct ShellLaunch {
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCmd = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // Returns the button pressed; caption is nullptr for the default caption.
    virtual int MessageBox(HWND owner, const std::string& text, const char* caption, UINT type) = 0;
    virtual void Beep(UINT type) = 0;
    // Returns a value above 32 when the launch started.
    virtual INT_PTR ShellExecute(HWND owner, const ShellLaunch& launch) = 0;
};

// The desktop in use: the real one unless a test has put another in place.
Desktop& CurrentDesktop();
// Puts a desktop in place (nullptr: the real one) and returns the one it replaces.
Desktop* SetDesktop(Desktop* desktop);
