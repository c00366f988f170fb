#pragma once
// A desktop for tests: it answers message boxes at once (OK, or the answers queued for
// questions), answers file dialogs with the paths queued for them, and remembers the boxes,
// beeps, launches and file dialogs, while it is in place.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/winapi/desktop.h"
#include "platform/winapi/winapi.h"

struct ShownBox {
    std::string text;
    std::optional<std::string> caption;
    UINT type;
    HWND owner;
};

class FakeDesktop : public Desktop {
public:
    FakeDesktop() { m_previous = SetDesktop(this); }
    ~FakeDesktop() override { SetDesktop(m_previous); }

    // A Yes/No question with no answer queued is answered with its default button.
    int MessageBox(HWND owner, const std::string& text, const char* caption, UINT type) override {
        boxes.push_back({text, caption ? std::optional<std::string>(caption) : std::nullopt, type, owner});
        if ((type & MB_TYPEMASK) != MB_YESNO)
            return IDOK;
        if (answers.empty())
            return (type & MB_DEFMASK) == MB_DEFBUTTON2 ? IDNO : IDYES;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Beep(UINT type) override { beeps.push_back(type); }
    INT_PTR ShellExecute(HWND, const ShellLaunch& launch) override {
        launches.push_back(launch);
        return launchResult;
    }
    // A dialog with no path queued is cancelled.
    bool ChooseFile(HWND, const FileDialogRequest& request, std::string* path) override {
        fileDialogs.push_back(request);
        if (chosenFiles.empty())
            return false;
        *path = chosenFiles.front();
        chosenFiles.pop_front();
        return true;
    }

    std::vector<ShownBox> boxes;
    std::vector<UINT> beeps;
    std::vector<ShellLaunch> launches;
    std::vector<FileDialogRequest> fileDialogs;
    std::deque<int> answers;
    std::deque<std::string> chosenFiles;
    INT_PTR launchResult = 42;

private:
    Desktop* m_previous = nullptr;
};
