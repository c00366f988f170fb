// Whether a window is minimised: a window that nobody sees need not keep drawing.
#include <QWidget>

#include "platform/winapi/window_object.h"
#include "platform/winapi/winapi.h"

BOOL IsIconic(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w && w->widget && w->widget->window()->isMinimized();
}
