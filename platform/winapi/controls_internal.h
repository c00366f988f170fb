/*
 * Declares the widget factory and window procedure for each control kind that has messages of its
 * own: combo box, trackbar, toolbar and status bar. It also declares MakeStaticLabel, the base
 * label that MakeStatic builds on. ControlProcFor and CreateControlWidget choose among these by
 * class name.
 */
#pragma once
// Inside the window system: the controls with messages of their own.
#include "platform/winapi/winapi.h"

class QLabel;
class QWidget;
struct WindowObject;

QWidget* MakeComboBox(WindowObject* w, QWidget* parent);
LRESULT ComboBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
QWidget* MakeTrackbar(WindowObject* w, QWidget* parent);
LRESULT TrackbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
QLabel* MakeStaticLabel(WindowObject* w, QWidget* parent);
QWidget* MakeToolbar(WindowObject* w, QWidget* parent);
LRESULT ToolbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
QWidget* MakeStatusBar(WindowObject* w, QWidget* parent);
LRESULT StatusBarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
