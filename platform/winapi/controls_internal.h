#pragma once
// Inside the window system: the controls with messages of their own.
#include "platform/winapi/winapi.h"

class QWidget;
struct WindowObject;

QWidget* MakeComboBox(WindowObject* w, QWidget* parent);
LRESULT ComboBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
QWidget* MakeTrackbar(WindowObject* w, QWidget* parent);
LRESULT TrackbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
