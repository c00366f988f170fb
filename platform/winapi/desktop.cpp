// The real desktop: Qt message boxes that keep the program live, the system beep, and
// launches through xdg-open or a spawned program, never waited for.
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <QWidget>

#include "platform/winapi/desktop.h"
#include "platform/winapi/window_object.h"
#include "platform/winapi/winapi.h"

namespace {

class RealDesktop : public Desktop {
public:
    int MessageBox(HWND owner, const std::string& text, const char* caption, UINT type) override {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (type & MB_ICONMASK) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        default: break;
        }
        WindowObject* o = LookupWindow(owner);
        QPointer<QMessageBox> box = new QMessageBox(icon, QString::fromUtf8(caption ? caption : "Error"),
                                                    QString::fromStdString(text), QMessageBox::Ok,
                                                    o ? o->widget : nullptr);
        // With no owner the box blocks nothing: the program's windows, timers and
        // notifications go on while this call waits for the box in a local loop.
        box->setWindowModality(o ? Qt::WindowModal : Qt::NonModal);
        QEventLoop loop;
        QObject::connect(box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        // The box takes the keyboard, and gives it back to the window that had it.
        QPointer<QWidget> previous = QApplication::activeWindow();
        box->show();
        box->raise();
        box->activateWindow();
        loop.exec();
        delete box.data();
        if (previous)
            previous->activateWindow();
        return IDOK_RESULT;
    }

    void Beep(UINT) override { QApplication::beep(); }

    INT_PTR ShellExecute(HWND, const ShellLaunch& launch) override {
        if (!launch.verb.empty() && launch.verb != "open")
            return SE_ERR_FNF;
        QString file = QString::fromStdString(launch.file);
        QUrl url(file);
        bool isAddress = url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1;
        bool started = false;
        if (isAddress) {
            // The desktop's own handler for addresses; the window state is its business.
            started = QProcess::startDetached("xdg-open", {file});
        } else {
            started = QProcess::startDetached(file, QProcess::splitCommand(QString::fromStdString(launch.parameters)),
                                              QString::fromStdString(launch.directory));
        }
        return started ? 42 : SE_ERR_FNF;
    }
};

RealDesktop g_real;
Desktop* g_desktop = &g_real;

}  // namespace

Desktop& CurrentDesktop() { return *g_desktop; }

Desktop* SetDesktop(Desktop* desktop) {
    Desktop* previous = g_desktop;
    g_desktop = desktop ? desktop : &g_real;
    return previous;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return CurrentDesktop().MessageBox(owner, text ? text : "", caption, type);
}

BOOL MessageBeep(UINT type) {
    CurrentDesktop().Beep(type);
    return TRUE;
}

INT_PTR ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCmd) {
    if (file == nullptr || *file == '\0')
        return SE_ERR_FNF;
    return CurrentDesktop().ShellExecute(
        owner, ShellLaunch{verb ? verb : "open", file, parameters ? parameters : "", directory ? directory : "", showCmd});
}
