// Dialogs made from templates: the window, its controls at their rectangles, the modal loop,
// and the default dialog behaviour.
#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QCloseEvent>
#include <QWidget>

#include "platform/winapi/accessibility.h"
#include "platform/winapi/control_labels.h"
#include "platform/winapi/dialog_keys.h"
#include "platform/winapi/dialog_state.h"
#include "platform/winapi/language.h"
#include "platform/winapi/resources.h"
#include "platform/winapi/window_object.h"

// Lives on DialogBoxParamA's stack, and the dialog state points to it while the dialog runs. ended
// keeps only the first result. If it is set before the loop starts, as when EndDialog is called
// during WM_INITDIALOG, the loop is never entered.
struct ModalRun {
    QEventLoop loop;
    bool ended = false;
    INT_PTR result = -1;
};

namespace {

// The top-level widget of a dialog: its close box asks, through the dialog, rather than closing.
class DialogWidget : public QWidget {
public:
    DialogWidget(HWND hWnd, QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags), m_hWnd(hWnd) {}

protected:
    // Ignoring the event stops Qt from hiding the window, and the close request goes through the
    // dialog's message procedures instead.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        SendMessageA(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

private:
    HWND m_hWnd;
};

// The fonts the templates name are mapped to the desktop's own sans font.
QFont DialogFont(const DialogTemplate& t) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QString family = QString::fromUtf8(t.fontName);
    // An empty family name, or one that starts with "MS ", keeps the system family. Any other name
    // is requested as written. A point size of zero or below falls back to 8.
    bool mapped = family.isEmpty() || family.startsWith("MS ", Qt::CaseInsensitive);
    if (!mapped)
        font.setFamily(family);
    font.setPointSize(t.pointSize > 0 ? t.pointSize : 8);
    return font;
}

// Converts dialog units to pixels, rounding to the nearest pixel. Horizontal units are quarters of
// x and vertical units are eighths of y. For example, with x=6, 50 units give (300+2)/4=75; with
// y=16, 14 units give (224+4)/8=28.
struct BaseUnits {
    int x;
    int y;
    int ToX(int du) const { return (du * x + 2) / 4; }
    int ToY(int du) const { return (du * y + 4) / 8; }
};

// Dialog units follow the font actually used: the average letter width and the line height.
BaseUnits BaseUnitsOf(const QFont& font) {
    QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Averages the width over 52 letters, rounded. For example, a width of 312 gives 312/26=12,
    // then (12+1)/2=6.
    return {(width / 26 + 1) / 2, metrics.height()};
}

Qt::WindowFlags FlagsFor(DWORD style, bool owned) {
    // CustomizeWindowHint lets only the hints added below appear, so a maximize button is never
    // offered.
    Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if (style & WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

// Makes a child window object for each template item, then its widget inside the client area. An
// item whose class has no widget keeps its window object but gets no size or font.
void CreateControls(WindowObject* dlg, const DialogTemplate& t, const BaseUnits& units) {
    std::vector<QWidget*> widgets;
    for (const DialogItemTemplate& item : t.items) {
        WindowObject* c = NewWindowObject(item.className, dlg->handle);
        c->style = item.style;
        c->exStyle = item.exStyle;
        c->id = item.id;
        c->imageId = item.imageId;
        c->proc = ControlProcFor(item.className);
        // A trackbar's text is never shown.
        std::string text = c->className == "msctls_trackbar32" ? item.text : TranslateText(kDialogContext, item.text);
        c->widget = CreateControlWidget(c, dlg->dialog->client, text.c_str());
        if (c->widget == nullptr)
            continue;
        // For example, a combo box given 100 units of height in the template is cut down to the
        // height its field needs.
        int height = units.ToY(item.cy);
        // A drop-down list's template height counts its list; the widget is the field alone.
        if (c->className == "ComboBox")
            height = std::min(height, c->widget->sizeHint().height());
        c->widget->setGeometry(units.ToX(item.x), units.ToY(item.y), units.ToX(item.cx), height);
        c->widget->setFont(dlg->widget->font());
        c->font = dlg->font;
        widgets.push_back(c->widget);
    }
    // Earlier controls lie above later ones, so the frames stay behind what they enclose.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        (*it)->raise();
}

// Walks the children in sibling order. It returns the first one that has WS_TABSTOP and is enabled
// and visible within its window; visibility is checked against the window, so this works before
// the dialog is shown. It returns nullptr if none qualifies.
HWND FirstTabStop(HWND hDlg) {
    for (HWND c = GetWindow(hDlg, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        WindowObject* w = LookupWindow(c);
        if (w && (w->style & WS_TABSTOP) && w->widget && w->widget->isVisibleTo(w->widget->window()) && w->widget->isEnabled())
            return c;
    }
    return nullptr;
}

void CentreOnScreen(QWidget* top) {
    QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect area = screen->availableGeometry();
    QSize size = top->frameGeometry().size();
    top->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace

// Does nothing when there is no dialog or no running ModalRun. The first result sticks, while
// every call asks the loop to exit. DialogBoxParamA checks ended itself rather than relying on an
// exit made before its loop starts.
void EndModalLoop(WindowObject* w, INT_PTR result) {
    if (w == nullptr || !w->dialog || w->dialog->run == nullptr)
        return;
    ModalRun* run = w->dialog->run;
    if (!run->ended) {
        run->ended = true;
        run->result = result;
    }
    run->loop.exit();
}

// Puts the menu bar across the top and moves the client area down by the bar's height. For
// example, in a 300x200 window with a 24-pixel bar, the client area sits at y=24 and is 300x176.
// The window does not grow.
void PlaceMenuBar(WindowObject* w, QWidget* menuBar) {
    QWidget* client = w->dialog->client;
    int height = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, w->widget->width(), height);
    client->setGeometry(0, height, w->widget->width(), w->widget->height() - height);
    menuBar->show();
}

// Looks up the template by an integer ID and returns -1 if there is no template or no
// QApplication. It then builds the window and its controls, sends WM_INITDIALOG, shows the dialog
// and runs the loop, and finally destroys the window. It returns the result given to EndDialog, or
// -1 if nothing ended the dialog.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = FindDialogTemplate(instance, static_cast<UINT>(reinterpret_cast<UINT_PTR>(templateName)));
    if (t == nullptr || QApplication::instance() == nullptr)
        return -1;
    InstallDialogKeys();
    InstallAccessibility();
    WindowObject* owner = LookupWindow(parent);
    WindowObject* dlg = NewWindowObject("#32770", nullptr);
    dlg->parent = owner ? parent : nullptr;
    dlg->style = t->style;
    dlg->exStyle = t->exStyle;
    dlg->proc = &DefDlgProcA;
    dlg->dialog = std::make_unique<DialogState>();
    dlg->dialog->dlgProc = proc;
    HWND hDlg = dlg->handle;

    QFont font = DialogFont(*t);
    BaseUnits units = BaseUnitsOf(font);
    auto* top = new DialogWidget(hDlg, owner ? owner->widget : nullptr, FlagsFor(t->style, owner != nullptr));
    top->setProperty("miravell.hwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<qulonglong>(hDlg)));
    // DestroyWindow decides when the widget goes, not a close event.
    top->setAttribute(Qt::WA_DeleteOnClose, false);
    top->setFont(font);
    top->setWindowTitle(QString::fromStdString(TranslateText(kDialogContext, t->caption)));
    top->setFixedSize(units.ToX(t->cx), units.ToY(t->cy));
    top->move(units.ToX(t->x), units.ToY(t->y));
    dlg->widget = top;
    dlg->dialog->font = MakeFontObject(font);
    dlg->font = dlg->dialog->font.get();
    dlg->dialog->client = new QWidget(top);
    dlg->dialog->client->setProperty("miravell.client", true);
    dlg->dialog->client->setGeometry(0, 0, top->width(), top->height());
    CreateControls(dlg, *t, units);
    LabelDialogControls(hDlg);

    ModalRun run;
    dlg->dialog->run = &run;
    // The first tab stop is passed as wParam. A nonzero reply puts the focus there, and IsWindow
    // rejects a null or destroyed control.
    HWND first = FirstTabStop(hDlg);
    QPoint placed = top->pos();
    if (SendMessageA(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(first))
        SetFocus(first);
    // The dialog procedure may have destroyed the dialog during WM_INITDIALOG.
    if (IsWindow(hDlg)) {
        // The dialog is centred only when the template places it at 0,0 and WM_INITDIALOG did not
        // move it.
        if (t->x == 0 && t->y == 0 && top->pos() == placed)
            CentreOnScreen(top);
        // The owner takes no input meanwhile. Disabling its widget would grey this window too,
        // which Qt counts as the owner's child.
        if (owner)
            top->setWindowModality(Qt::WindowModal);
        top->show();
        top->activateWindow();
        if (!run.ended)
            run.loop.exec();
        if (owner && IsWindow(parent)) {
            owner->widget->activateWindow();
        }
    }
    // The dialog is looked up again because it may have been destroyed while the loop ran. The run
    // pointer is cleared because run goes out of scope when this function returns.
    if (WindowObject* w = LookupWindow(hDlg)) {
        w->dialog->run = nullptr;
        DestroyWindow(hDlg);
    }
    return run.result;
}

// Only records the result and stops the loop; DialogBoxParamA destroys the window afterwards.
// Returns FALSE for a window that is not a dialog.
BOOL EndDialog(HWND hDlg, INT_PTR result) {
    WindowObject* w = LookupWindow(hDlg);
    if (w == nullptr || !w->dialog)
        return FALSE;
    EndModalLoop(w, result);
    return TRUE;
}

LRESULT DefDlgProcA(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = LookupWindow(hDlg);
    if (w == nullptr || !w->dialog)
        return DefWindowProcA(hDlg, msg, wParam, lParam);
    // For WM_INITDIALOG the dialog procedure's reply is returned even when it is zero, since that
    // reply decides the focus. For any other message, a nonzero reply means it was handled.
    if (DLGPROC proc = w->dialog->dlgProc) {
        INT_PTR handled = proc(hDlg, msg, wParam, lParam);
        if (msg == WM_INITDIALOG || handled)
            return handled;
    }
    if (msg == WM_CLOSE) {
        // The close box and the system menu's Close cancel a dialog rather than destroy it.
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
        return 0;
    }
    return DefWindowProcA(hDlg, msg, wParam, lParam);
}
