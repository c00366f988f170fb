// Window handles, window procedures, sent and posted messages, and window classes.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/winapi/dialog_state.h"
#include "platform/winapi/mouse_cursor.h"
#include "platform/winapi/text_change_hooks.h"
#include "platform/winapi/widget_text.h"
#include "platform/winapi/window_object.h"
#include "platform/winapi/winapi.h"

namespace {

// Handles count up from here and are never reused, so a message posted to a window that
// has gone since is dropped instead of reaching a newer window at the same address.
std::uintptr_t g_nextHandle = 0x10000;
// Never destroyed: when the process ends with windows still open (exit() on a lost display),
// their objects must not be torn down against tables that static teardown has freed already.
std::unordered_map<std::uintptr_t, std::unique_ptr<WindowObject>>& g_windows =
    *new std::unordered_map<std::uintptr_t, std::unique_ptr<WindowObject>>;
// Class name to window procedure, filled by RegisterClassA and read by CreateWindowExA only for
// message-only windows; registering a name again replaces its procedure.
std::unordered_map<std::string, WNDPROC> g_classes;

// One event type, registered once, marks the events that carry posted messages, so the queue
// object can tell them from Qt's own events.
const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries a posted message's four arguments from the posting thread to the UI thread; Qt owns the
// event once it is posted and deletes it after delivery.
struct PostedMessage : QEvent {
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l) : QEvent(kPostedMessage), hWnd(h), msg(m), wParam(w), lParam(l) {}
    HWND hWnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Lives on the UI thread; posted messages are Qt events to it, delivered in posting order.
class MessageQueue : public QObject {
public:
    // A posted message is delivered with SendMessageA only while its handle is still in the table;
    // because handles are never reused, a message to a destroyed window is dropped here. Returning
    // true marks the event handled; other events go to QObject.
    bool event(QEvent* e) override {
        if (e->type() != kPostedMessage)
            return QObject::event(e);
        auto* m = static_cast<PostedMessage*>(e);
        if (LookupWindow(m->hWnd))
            SendMessageA(m->hWnd, m->msg, m->wParam, m->lParam);
        return true;
    }
};

// Atomic because PostMessageA may read it from any thread while the UI thread creates it.
std::atomic<MessageQueue*> g_queue{nullptr};

// Creates the queue on the first window creation, once an application object exists, and moves it
// to the application's thread so its events are handled there. Until then PostMessageA has no
// queue and returns FALSE.
void EnsureQueue() {
    if (g_queue.load() == nullptr && QCoreApplication::instance() != nullptr) {
        auto* queue = new MessageQueue;
        queue->moveToThread(QCoreApplication::instance()->thread());
        g_queue.store(queue);
    }
}

}  // namespace

WindowObject::~WindowObject() = default;

// Maps a handle to its object; null for a null, unknown or destroyed handle. Every call below
// checks its handle through this.
WindowObject* LookupWindow(HWND hWnd) {
    auto it = g_windows.find(reinterpret_cast<std::uintptr_t>(hWnd));
    return it == g_windows.end() ? nullptr : it->second.get();
}

// Gives each window the next handle (the first is 0x10000, the next 0x10001) and stores
// HWND_MESSAGE as no parent. The object lives in the table until DestroyWindow takes it out, so
// the returned pointer stays valid until then. Children are appended to their parent's list, and
// that creation order is what GW_CHILD, GW_HWNDNEXT and GetDlgItem walk.
WindowObject* NewWindowObject(const std::string& className, HWND parent) {
    EnsureQueue();
    auto object = std::make_unique<WindowObject>();
    WindowObject* w = object.get();
    w->handle = reinterpret_cast<HWND>(g_nextHandle++);
    w->className = className;
    w->parent = parent == HWND_MESSAGE ? nullptr : parent;
    if (WindowObject* p = LookupWindow(w->parent))
        p->children.push_back(w->handle);
    g_windows[reinterpret_cast<std::uintptr_t>(w->handle)] = std::move(object);
    return w;
}

// Walks up from the widget to the first one tagged with a handle, so focus on an inner widget of a
// control maps to the control's handle; null when no widget on the way is tagged or the widget is
// null.
HWND WindowFromWidget(const QWidget* widget) {
    for (const QWidget* q = widget; q != nullptr; q = q->parentWidget()) {
        QVariant v = q->property("miravell.hwnd");
        if (v.isValid())
            return reinterpret_cast<HWND>(v.value<qulonglong>());
    }
    return nullptr;
}

// Calls the window's procedure directly and returns its result; 0 for an unknown handle or a
// window without a procedure.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || w->proc == nullptr)
        return 0;
    return w->proc(hWnd, msg, wParam, lParam);
}

// The handle is not looked up here, since this may run off the UI thread; the event handler checks
// it at delivery.
BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MessageQueue* queue = g_queue.load();
    if (queue == nullptr || hWnd == nullptr)
        return FALSE;
    QCoreApplication::postEvent(queue, new PostedMessage(hWnd, msg, wParam, lParam));
    return TRUE;
}

// Calls the given procedure, such as one returned by SetWindowLongPtrA when a procedure was
// replaced; 0 when it is null.
LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr)
        return 0;
    switch (msg) {
    case WM_SETTEXT: {
        // The old text is read first so the change notice can compare it with the new one; a null
        // lParam sets empty text.
        std::string before = GetWidgetText(w);
        SetWidgetText(w, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        TellWindowTextChanged(w, before);
        return TRUE;
    }
    case WM_GETTEXT: {
        // wParam is the buffer size including the terminator, so at most wParam - 1 bytes are
        // copied and their count returned: the text "Hello" with wParam 4 gives "Hel" and 3.
        if (wParam == 0 || lParam == 0)
            return 0;
        std::string text = GetWidgetText(w);
        std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(GetWidgetText(w).size());
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off so only the command itself is
        // compared.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        // Closing destroys the window unless its procedure handles WM_CLOSE without passing it
        // here.
        DestroyWindow(hWnd);
        return 0;
    case WM_HELP:
        // A child's help request goes up to its parent, as the dialog manager does.
        if (w->parent != nullptr)
            return SendMessageA(w->parent, WM_HELP, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_NCHITTEST:
        return DefaultHitTest(w);
    case WM_GETICON:
        // Any wParam other than ICON_BIG reads the small icon.
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_SETICON: {
        // The old icon is returned to the caller, not deleted here, and the widget's icon is
        // rebuilt from both slots.
        HICON previous = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        (wParam == ICON_BIG ? w->iconBig : w->iconSmall) = reinterpret_cast<HICON>(lParam);
        ApplyWindowIcons(w);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return 0;
    }
}

BOOL RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr)
        return FALSE;
    g_classes[wc->lpszClassName] = wc->lpfnWndProc;
    return TRUE;
}

// Message-only windows are made here from a registered class and have no widget; any other parent
// makes a child control, with the menu argument as its identifier. An unregistered class name
// gives null.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE, void*) {
    if (className == nullptr)
        return nullptr;
    if (parent != HWND_MESSAGE)
        return CreateChildWindow(exStyle, className, windowName, style, x, y, width, height, parent,
                                 static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)));
    auto it = g_classes.find(className);
    if (it == g_classes.end())
        return nullptr;
    WindowObject* w = NewWindowObject(className, HWND_MESSAGE);
    w->proc = it->second;
    w->style = style;
    w->exStyle = exStyle;
    w->id = static_cast<int>(reinterpret_cast<std::uintptr_t>(menu));
    return w->handle;
}

BOOL DestroyWindow(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr)
        return FALSE;
    // WM_DESTROY goes out first, while the window and its children still exist; the children are
    // then destroyed from a copy of the list, because each one removes itself from this list.
    SendMessageA(hWnd, WM_DESTROY, 0, 0);
    for (HWND child : std::vector<HWND>(w->children))
        DestroyWindow(child);
    w = LookupWindow(hWnd);  // a WM_DESTROY handler may have destroyed it already
    if (w == nullptr)
        return TRUE;
    if (WindowObject* p = LookupWindow(w->parent))
        std::erase(p->children, hWnd);
    // Deleting a timer stops it; a tick already deferred finds no entry and sends nothing.
    for (auto& [id, timer] : w->timers)
        delete timer;
    w->timers.clear();
    // A running dialog loop is ended with -1, which DialogBoxParamA returns for a destroyed
    // dialog.
    if (w->dialog)
        EndModalLoop(w, -1);
    QPointer<QWidget> widget = w->widget;
    if (w->menu != nullptr)
        DestroyMenu(w->menu);
    // The object is moved out of the table before the entry is erased, so it stays alive until
    // this function returns while lookups already fail.
    auto object = std::move(g_windows[reinterpret_cast<std::uintptr_t>(hWnd)]);
    g_windows.erase(reinterpret_cast<std::uintptr_t>(hWnd));
    // A top-level widget goes now; a child's widget goes with its parent's, or now if the parent lives on.
    if (widget && (object->parent == nullptr || LookupWindow(object->parent) != nullptr))
        delete widget.data();
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return LookupWindow(hWnd) != nullptr; }

HWND GetParent(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w ? w->parent : nullptr;
}

// Only direct children are searched, in creation order, so with duplicate identifiers the first
// one created wins; null when none matches.
HWND GetDlgItem(HWND hDlg, int id) {
    WindowObject* w = LookupWindow(hDlg);
    if (w == nullptr)
        return nullptr;
    for (HWND child : w->children)
        if (WindowObject* c = LookupWindow(child); c && c->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w ? w->id : 0;
}

int GetClassNameA(HWND hWnd, LPSTR buffer, int size) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || buffer == nullptr || size <= 0)
        return 0;
    // Truncates like WM_GETTEXT: a class name "Button" with size 4 gives "But" and returns 3.
    int n = std::min(static_cast<int>(w->className.size()), size - 1);
    std::memcpy(buffer, w->className.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

HWND GetWindow(HWND hWnd, UINT cmd) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr)
        return nullptr;
    if (cmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_HWNDNEXT) {
        WindowObject* p = LookupWindow(w->parent);
        if (p == nullptr)
            return nullptr;
        auto it = std::find(p->children.begin(), p->children.end(), hWnd);
        // Null when hWnd is its parent's last child or not in the list.
        return (it == p->children.end() || it + 1 == p->children.end()) ? nullptr : *(it + 1);
    }
    return nullptr;
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int index) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr)
        return 0;
    // Only these three indices are kept; any other reads 0.
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWLP_ID: return w->id;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr)
        return 0;
    // The old value is read before the change so it can be returned; for GWLP_WNDPROC that lets
    // the caller chain to it with CallWindowProcA.
    LONG_PTR previous = GetWindowLongPtrA(hWnd, index);
    switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_STYLE: {
        STYLESTRUCT change{w->style, static_cast<DWORD>(value)};
        w->style = change.styleNew;
        // The control may draw differently now (a toolbar turns flat).
        SendMessageA(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
        break;
    }
    case GWLP_ID: w->id = static_cast<int>(value); break;
    // An unsupported index changes nothing and returns 0.
    default: return 0;
    }
    return previous;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text) {
    return static_cast<BOOL>(SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextA(HWND hWnd, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    // The buffer is emptied first so it holds "" when the window is unknown and nothing is
    // written.
    buffer[0] = '\0';
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hWnd) { return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

// With no child of that identifier the handle is null and the call returns FALSE.
BOOL SetDlgItemTextA(HWND hDlg, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(hDlg, id), text); }

UINT GetDlgItemTextA(HWND hDlg, int id, LPSTR buffer, int size) {
    return static_cast<UINT>(GetWindowTextA(GetDlgItem(hDlg, id), buffer, size));
}

BOOL ShowWindow(HWND hWnd, int cmdShow) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || w->widget == nullptr)
        return FALSE;
    BOOL wasVisible = w->widget->isVisible();
    // Any command other than SW_HIDE shows the window; WS_VISIBLE follows the widget, so GWL_STYLE
    // reads agree. Returns whether it was visible before.
    if (cmdShow == SW_HIDE) {
        w->widget->hide();
        w->style &= ~WS_VISIBLE;
    } else {
        w->widget->show();
        w->style |= WS_VISIBLE;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w && w->widget && w->widget->isVisible();
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || w->widget == nullptr)
        return FALSE;
    // Returns whether the window was disabled before the change.
    BOOL wasDisabled = !w->widget->isEnabled();
    w->widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w && w->widget && w->widget->isEnabled();
}

HWND SetFocus(HWND hWnd) {
    // The previous focus is read before the change, and returned even when hWnd is unknown and
    // focus stays put.
    HWND previous = GetFocus();
    WindowObject* w = LookupWindow(hWnd);
    if (w && w->widget)
        w->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() { return WindowFromWidget(QApplication::focusWidget()); }

BOOL GetWindowRect(HWND hWnd, RECT* rect) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || w->widget == nullptr || rect == nullptr)
        return FALSE;
    // A top-level window gives its frame in screen coordinates; a child gives its screen position
    // and size, so a child at (100, 50) sized 80 by 20 gives {100, 50, 180, 70}.
    QRect r = w->widget->isWindow() ? w->widget->frameGeometry()
                                    : QRect(w->widget->mapToGlobal(QPoint(0, 0)), w->widget->size());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* rect) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || w->widget == nullptr || rect == nullptr)
        return FALSE;
    // A dialog with a client widget measures that widget; the origin is always 0, 0.
    QWidget* area = (w->dialog && w->dialog->client) ? w->dialog->client : w->widget;
    *rect = RECT{0, 0, area->width(), area->height()};
    return TRUE;
}

// The rectangle and erase flag are ignored; the whole widget is scheduled for a repaint.
BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || w->widget == nullptr)
        return FALSE;
    w->widget->update();
    return TRUE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr)
        return 0;
    // Timers are keyed by identifier per window: setting an identifier again restarts its timer at
    // the new interval instead of adding one. The callback argument is ignored; every tick arrives
    // as WM_TIMER.
    QTimer*& timer = w->timers[id];
    if (timer == nullptr) {
        timer = new QTimer;
        // At most one WM_TIMER waits per timer: a tick while one is queued is dropped.
        auto pending = std::make_shared<bool>(false);
        QObject::connect(timer, &QTimer::timeout, [hWnd, id, pending] {
            if (*pending)
                return;
            *pending = true;
            // Delivery is deferred to the event loop and checks the window and timer again, as
            // KillTimer or DestroyWindow may have run since the tick.
            QTimer::singleShot(0, [hWnd, id, pending] {
                *pending = false;
                WindowObject* window = LookupWindow(hWnd);
                if (window && window->timers.count(id))
                    SendMessageA(hWnd, WM_TIMER, id, 0);
            });
        });
    }
    // An elapse of 0 runs every 10 ms.
    timer->start(static_cast<int>(std::max<UINT>(elapse, 10)));  // as on Windows, never faster than 10 ms
    return id;
}

// FALSE for an unknown window or identifier; deleting the timer stops it, and a tick already
// deferred finds no entry and is dropped.
BOOL KillTimer(HWND hWnd, UINT_PTR id) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr)
        return FALSE;
    auto it = w->timers.find(id);
    if (it == w->timers.end())
        return FALSE;
    delete it->second;
    w->timers.erase(it);
    return TRUE;
}
