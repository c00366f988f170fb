#pragma once
// The window system calls that Miravell makes, backed by Qt Widgets.
// Everything here runs on the UI thread, except PostMessageA, which any thread may call.
#include "platform/winapi/commctrl.h"
#include "platform/winapi/messages.h"
#include "platform/winapi/types.h"

// Messages.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Windows.
struct WNDCLASSA {
    WNDPROC lpfnWndProc = nullptr;
    LPCSTR lpszClassName = nullptr;
};
BOOL RegisterClassA(const WNDCLASSA* wc);
// With parent HWND_MESSAGE: a message-only window of a registered class. With a parent
// window: a control of a known class in the parent's client area, the identifier in `menu`.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Places a child in its parent's client area.
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int id);
int GetDlgCtrlID(HWND hWnd);
int GetClassNameA(HWND hWnd, LPSTR buffer, int size);
// The first child (GW_CHILD) or the next sibling (GW_HWNDNEXT), in creation order.
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND hWnd, UINT cmd);
LONG_PTR GetWindowLongPtrA(HWND hWnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value);
BOOL SetWindowTextA(HWND hWnd, LPCSTR text);
int GetWindowTextA(HWND hWnd, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND hWnd);
BOOL SetDlgItemTextA(HWND hDlg, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND hDlg, int id, LPSTR buffer, int size);
BOOL ShowWindow(HWND hWnd, int cmdShow);
BOOL IsWindowVisible(HWND hWnd);
// Whether a top-level window is minimised.
BOOL IsIconic(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowEnabled(HWND hWnd);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
BOOL GetWindowRect(HWND hWnd, RECT* rect);
BOOL GetClientRect(HWND hWnd, RECT* rect);
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);

// Dialogs.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
// Creates the dialog from its template, runs it until EndDialog or until it is destroyed,
// and returns the EndDialog result (-1 when it never ran or was destroyed instead).
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND hDlg, INT_PTR result);
LRESULT DefDlgProcA(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Timers: each tick arrives as WM_TIMER, at most one pending per timer.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);

// Menus.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
BOOL SetMenu(HWND hWnd, HMENU menu);
HMENU GetMenu(HWND hWnd);
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MFT_RADIOCHECK = 0x200;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
BOOL DestroyMenu(HMENU menu);
// A menu may change while it is closed: the window gets WM_INITMENUPOPUP just before a drop-down
// opens (wParam the drop-down, low word of lParam its position), and it shows what it holds then.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Our own: the tip an item shows when the pointer rests on it ("" for none), and reading it back.
BOOL SetMenuItemTipA(HMENU menu, UINT item, LPCSTR tip);
int GetMenuItemTipA(HMENU menu, UINT item, LPSTR buffer, int size);
// Checks item check with a radio mark and clears the marks of the others from first to last.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// The item's MF_ flags (MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MFT_RADIOCHECK); -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Resources, icons and metrics.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
void* LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT load);
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
int GetSystemMetrics(int index);

// Drawing objects: bitmaps, fonts, the stock null brush, and the device context a control
// paints with (font, text colour, background mode).
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
BOOL DeleteObject(HGDIOBJ object);
// Copies a font's description (LOGFONT); returns the bytes copied, 0 for no font.
int GetObjectA(HGDIOBJ object, int size, void* buffer);
HFONT CreateFontIndirectA(const LOGFONT* lf);
HGDIOBJ GetStockObject(int index);
// Returns the object of the same kind selected before.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
COLORREF SetTextColor(HDC hdc, COLORREF color);
// Brushes of one colour, and filling a rectangle of the device context's surface with one.
HBRUSH CreateSolidBrush(COLORREF color);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int SetBkMode(HDC hdc, int mode);

// Cursors: the platform's own (IDC_ARROW, IDC_HAND), shared for the life of the process.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// The pointer over the window that is asking (WM_SETCURSOR); returns the one before.
HCURSOR SetCursor(HCURSOR cursor);

// The process and its files.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// Finds an executable on PATH; returns the length of the full path, or 0 when not found.
DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* filePart);

// Files. Attributes of a path, or INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD GetFileAttributesA(LPCSTR fileName);
// The absolute form of a path, from the current folder, with "." and ".." worked out by name
// (links are not followed); the length written without the terminator, the size needed
// (terminator included) when the buffer is too small, or 0 on failure.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
// TRUE when both names reach one and the same file, through links and other names.
BOOL IsSameFileA(LPCSTR first, LPCSTR second);

// The file dialog. lpstrFilter holds pairs of description and pattern, each ending in a
// zero, the list in a second zero; lpstrFile receives the chosen path.
struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    LPCSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 0;
    LPSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCSTR lpstrDefExt = nullptr;
};
// TRUE when the user confirmed a name that fits in lpstrFile; FALSE when cancelled.
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);

// The desktop: message boxes, beeps and launches (replaceable, see desktop.h).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);
// Starts the target and returns at once: above 32 when it started. For a web address that means
// the desktop's opener started; whether it took the address, ShellExecuteExA's process tells.
INT_PTR ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCmd);
struct SHELLEXECUTEINFOA {
    DWORD cbSize = sizeof(SHELLEXECUTEINFOA);
    DWORD fMask = 0;
    HWND hwnd = nullptr;
    LPCSTR lpVerb = nullptr;
    LPCSTR lpFile = nullptr;
    LPCSTR lpParameters = nullptr;
    LPCSTR lpDirectory = nullptr;
    int nShow = 0;
    INT_PTR hInstApp = 0;  // the result ShellExecuteA would give
    HANDLE hProcess = nullptr;  // with SEE_MASK_NOCLOSEPROCESS: the process to watch, or none
};
// TRUE when the target started (hInstApp above 32). With SEE_MASK_NOCLOSEPROCESS, hProcess is the
// started opener where there is one to watch; the caller closes it with CloseHandle.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);
// STILL_ACTIVE while the process runs, then its exit status (nonzero when a signal ended it or its
// status was lost). FALSE for no process.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Lets go of a process without waiting for it: one still running is reaped when it ends.
BOOL CloseHandle(HANDLE object);
