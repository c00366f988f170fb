#pragma once
// Where the window system tells of a text that changed on screen. Accessibility listens here once
// a dialog installs it; the controls that change texts know nothing of who listens.
#include <string>

class QWidget;
struct WindowObject;

struct TextChangeHooks {
    // A window's text changed from `before` (WM_SETTEXT).
    void (*windowText)(WindowObject* w, const std::string& before) = nullptr;
    // A status bar part shows a new text.
    void (*statusPart)(QWidget* part) = nullptr;
};

void SetTextChangeHooks(const TextChangeHooks& hooks);
void TellWindowTextChanged(WindowObject* w, const std::string& before);
void TellStatusPartChanged(QWidget* part);
