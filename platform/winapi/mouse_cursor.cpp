// Mouse and cursor messages reaching a control's window procedure, the platform's shared
// cursors, and SetCursor for the control that is asking.
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <map>

#include "platform/winapi/mouse_cursor.h"
#include "platform/winapi/window_object.h"

namespace {

CursorLookup g_lookup = &PlatformCursor;
HCURSOR g_current = nullptr;

class MouseRouter : public QObject {
public:
    MouseRouter(HWND hWnd, QWidget* widget) : QObject(widget), m_hWnd(hWnd), m_widget(widget) {}

    bool eventFilter(QObject*, QEvent* e) override {
        bool enter = e->type() == QEvent::Enter;
        bool press = e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        if (!enter && !press)
            return false;
        // A handler may destroy the control, and this filter with it: keep what is needed.
        HWND hWnd = m_hWnd;
        QPointer<QWidget> widget = m_widget;
        QPoint local = press ? static_cast<QMouseEvent*>(e)->position().toPoint() : widget->mapFromGlobal(QCursor::pos());
        LRESULT hit = SendMessageA(hWnd, WM_NCHITTEST, 0, PointParam(widget->mapToGlobal(local)));
        if (!widget)
            return true;
        if (hit == HTTRANSPARENT)
            return false;
        if (enter) {
            g_current = nullptr;
            // The pointer is what the control chose; one that chose none keeps the widget's own.
            BOOL chosen = static_cast<BOOL>(
                SendMessageA(hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE)));
            if (chosen && g_current != nullptr && widget)
                widget->setCursor(g_current->cursor);
        } else {
            SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(local));
        }
        return !widget;
    }

private:
    HWND m_hWnd;
    QWidget* m_widget;
};

}  // namespace

void RouteMouseMessages(WindowObject* w, QWidget* widget) { widget->installEventFilter(new MouseRouter(w->handle, widget)); }

LRESULT DefaultHitTest(const WindowObject* w) {
    if (w->className == "Static" && !(w->style & SS_NOTIFY))
        return HTTRANSPARENT;
    if (w->className == "Button" && (w->style & BS_TYPEMASK) == BS_GROUPBOX)
        return HTTRANSPARENT;
    return HTCLIENT;
}

HCURSOR PlatformCursor(LPCSTR name) {
    static std::map<UINT_PTR, CursorObject> cursors;
    UINT_PTR id = reinterpret_cast<UINT_PTR>(name);
    Qt::CursorShape shape;
    if (name == IDC_ARROW)
        shape = Qt::ArrowCursor;
    else if (name == IDC_HAND)
        shape = Qt::PointingHandCursor;
    else
        return nullptr;
    auto [it, added] = cursors.try_emplace(id);
    if (added)
        it->second.cursor = QCursor(shape);
    return &it->second;
}

CursorLookup SetCursorLookup(CursorLookup lookup) { return std::exchange(g_lookup, lookup ? lookup : &PlatformCursor); }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Only the platform's own cursors: the program's resources hold none.
    return instance == nullptr ? g_lookup(name) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) { return std::exchange(g_current, cursor); }
