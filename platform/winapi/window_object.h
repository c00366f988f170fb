#pragma once
// Inside the window system: what stands behind a window handle. Only platform/winapi and
// the tests look in here; the program sees handles.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/winapi/types.h"

class QWidget;
class QTimer;
struct DialogState;

struct WindowObject {
    HWND handle = nullptr;
    std::string className;  // "Button", "Static", "Edit", "ComboBox", "msctls_trackbar32", "#32770" ...
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    HWND parent = nullptr;
    std::vector<HWND> children;
    WNDPROC proc = nullptr;
    QWidget* widget = nullptr;  // none for message-only windows; owned by Qt's parent chain
    HMENU menu = nullptr;
    UINT imageId = 0;  // the icon of an SS_ICON static
    HFONT font = nullptr;  // what WM_GETFONT answers: the dialog's font, owned by the dialog
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    std::map<UINT_PTR, QTimer*> timers;
    std::unique_ptr<DialogState> dialog;  // set for windows made from a dialog template
    ~WindowObject();
};

// The live window behind a handle, or nullptr once it is destroyed (handles are never reused).
WindowObject* LookupWindow(HWND hWnd);
// A control's widget as its own kind; nullptr when the window is gone or is another kind of control.
template <class T>
T* WidgetOf(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w ? dynamic_cast<T*>(w->widget) : nullptr;
}
// Makes a window object with a fresh handle; the caller fills it in.
WindowObject* NewWindowObject(const std::string& className, HWND parent);
// The handle of the window whose widget this is (or whose widget contains it), if any.
HWND WindowFromWidget(const QWidget* widget);
// Window procedures of the control classes, by class name (nullptr for unknown classes).
WNDPROC ControlProcFor(const std::string& className);
// Makes the Qt widget of a child control from its class, text and style.
QWidget* CreateControlWidget(WindowObject* w, QWidget* parentWidget, const std::string& text);
// The widget a window's children live in: a dialog's client area, or the window's own widget.
QWidget* ClientWidget(const WindowObject* w);
// A child control made outside a template (CreateWindowExA with a parent window).
HWND CreateChildWindow(DWORD exStyle, const std::string& className, LPCSTR text, DWORD style, int x, int y, int width,
                       int height, HWND parent, int id);
