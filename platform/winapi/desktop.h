#pragma once
// The desktop around the program: message boxes, beeps and launches of other programs.
// One replaceable object does them all, so a test can answer a box or see a launch.
#include <string>
#include <utility>
#include <vector>

#include "platform/winapi/types.h"


struct ShellLaunch {
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCmd = 0;
    // Where a desktop may hand back the started process for the caller to watch (nullptr: not
    // wanted). A desktop that hands none back has given its whole verdict in its result.
    HANDLE* process = nullptr;
};

// What a file dialog is asked to show; patterns are matched without letter case.
struct FileDialogRequest {
    bool save = false;  // a Save-As dialog (new names welcome) rather than an Open dialog
    std::string title;
    std::string initialDirectory;
    std::string fileName;
    std::string defaultExtension;
    std::vector<std::pair<std::string, std::string>> filters;  // description, patterns ("*.WAV;*.AIF")
    bool confirmOverwrite = false;
    bool fileMustExist = false;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // Returns the button pressed (IDOK, IDYES, IDNO); caption is nullptr for the default caption.
    virtual int MessageBox(HWND owner, const std::string& text, const char* caption, UINT type) = 0;
    virtual void Beep(UINT type) = 0;
    // Returns a value above 32 when the launch started.
    virtual INT_PTR ShellExecute(HWND owner, const ShellLaunch& launch) = 0;
    // Runs a file dialog over owner; the full path of the chosen file, or false when cancelled.
    virtual bool ChooseFile(HWND owner, const FileDialogRequest& request, std::string* path) = 0;
};

// The desktop in use: the real one unless a test has put another in place.
Desktop& CurrentDesktop();
// Puts a desktop in place (nullptr: the real one) and returns the one it replaces.
Desktop* SetDesktop(Desktop* desktop);
