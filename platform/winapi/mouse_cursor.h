#pragma once
// Inside the window system: mouse and cursor messages for controls, and the platform's cursors.
#include <QCursor>

#include "platform/winapi/winapi.h"

class QWidget;
struct WindowObject;

struct CursorObject {
    QCursor cursor;
};

// A point in the lParam of a mouse message: x in the low word, y in the high word.
inline LPARAM PointParam(QPoint p) { return MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())); }

// Sends a control's window procedure WM_NCHITTEST, WM_SETCURSOR and WM_LBUTTONDOWN from the
// mouse over its widget; a control that answers HTTRANSPARENT gets none of the others.
void RouteMouseMessages(WindowObject* w, QWidget* widget);
// A static without SS_NOTIFY lets the mouse through to what lies below, as on the desktop.
LRESULT DefaultHitTest(const WindowObject* w);

// Where LoadCursorA finds the platform's cursors; tests put in a lookup that finds none.
using CursorLookup = HCURSOR (*)(LPCSTR name);
HCURSOR PlatformCursor(LPCSTR name);
CursorLookup SetCursorLookup(CursorLookup lookup);
