#pragma once
// Inside the window system: the text and icons of a window, whatever widget stands for it.
#include <string>

struct WindowObject;

std::string GetWidgetText(const WindowObject* w);
void SetWidgetText(WindowObject* w, const std::string& text);
// Shows the window's big and small icons (WM_SETICON) as its Qt window icon.
void ApplyWindowIcons(WindowObject* w);
