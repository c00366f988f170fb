// Child windows made outside a template (the bars): a control of a known class placed in
// its parent's client area, told of its creation so it can place itself, and moved later.
#include <QWidget>

#include "platform/winapi/dialog_state.h"
#include "platform/winapi/window_object.h"

QWidget* ClientWidget(const WindowObject* w) {
    return (w->dialog && w->dialog->client) ? w->dialog->client : w->widget;
}

HWND CreateChildWindow(DWORD exStyle, const std::string& className, LPCSTR text, DWORD style, int x, int y, int width,
                       int height, HWND parent, int id) {
    WindowObject* p = LookupWindow(parent);
    WNDPROC proc = ControlProcFor(className);
    if (p == nullptr || p->widget == nullptr || proc == nullptr || !(style & WS_CHILD))
        return nullptr;
    WindowObject* w = NewWindowObject(className, parent);
    w->style = style;
    w->exStyle = exStyle;
    w->id = id;
    w->proc = proc;
    w->font = p->font;
    HWND hWnd = w->handle;
    w->widget = CreateControlWidget(w, ClientWidget(p), text ? text : "");
    if (w->widget == nullptr) {
        DestroyWindow(hWnd);
        return nullptr;
    }
    w->widget->setFont(p->widget->font());
    w->widget->setGeometry(x, y, width, height);
    // A bar that aligns itself to its parent does it now, at its own height.
    SendMessageA(hWnd, WM_CREATE, 0, 0);
    return hWnd;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || w->widget == nullptr)
        return FALSE;
    w->widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
    return TRUE;
}
