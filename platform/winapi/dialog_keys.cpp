// The dialog keyboard, looked at before the focused control sees the key: Esc cancels,
// Enter presses the focused push button or else sends OK, F1 asks for help. Tab order is
// Qt's focus chain, which follows the template order.
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>

#include "platform/winapi/dialog_keys.h"
#include "platform/winapi/dialog_state.h"
#include "platform/winapi/window_object.h"

namespace {

class DialogKeys : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        // Only keys meant for a dialog window itself: a menu or list popup keeps its own keys.
        QVariant handle = widget->window()->property("miravell.hwnd");
        // The menu bar keeps its own keys too: Esc there leaves the menu, not the window.
        if (!handle.isValid() || qobject_cast<QMenuBar*>(widget) != nullptr)
            return false;
        HWND hDlg = reinterpret_cast<HWND>(handle.value<qulonglong>());
        WindowObject* dlg = LookupWindow(hDlg);
        if (dlg == nullptr || !dlg->dialog || !widget->isEnabled())
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        switch (key->key()) {
        case Qt::Key_Escape:
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()); button && button->window() == widget->window()) {
                button->click();
                return true;
            }
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDOK)));
            return true;
        case Qt::Key_F1: {
            HWND focus = WindowFromWidget(QApplication::focusWidget());
            HWND target = focus ? focus : hDlg;
            HELPINFO info;
            info.iContextType = 1;
            info.iCtrlId = GetDlgCtrlID(target);
            info.hItemHandle = target;
            SendMessageA(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            return true;
        }
        default:
            return false;
        }
    }
};

}  // namespace

void InstallDialogKeys() {
    static DialogKeys* keys = nullptr;
    if (keys == nullptr && QApplication::instance() != nullptr) {
        keys = new DialogKeys;
        QApplication::instance()->installEventFilter(keys);
    }
}
