/*
 * Registers the single application object and starts the program. AfxWinMain checks for a display,
 * builds the Qt application and records the program module. It then calls the registered object's
 * InitInstance, Run and ExitInstance in that order. The application object must be constructed
 * before AfxWinMain runs, since its constructor is what makes AfxGetApp find it.
 */
#include "platform/framework/cwinapp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

#include "platform/winapi/resources.h"

namespace {
CWinApp* g_app = nullptr;

CString ExecutableName() {
    char path[4096];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string full(path);
    // "/usr/bin/viewer" gives "viewer"; a path without a slash is kept whole.
    std::size_t slash = full.rfind('/');
    return CString(slash == std::string::npos ? full : full.substr(slash + 1));
}
}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    // The newest object wins; the destructor clears the pointer only if it still names this one.
    g_app = this;
    m_strExeName = ExecutableName();
    m_strAppName = lpszAppName ? CString(lpszAppName) : m_strExeName;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run() { return QApplication::instance() ? QApplication::exec() : ExitInstance(); }

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetResourceHandle() { return GetProgramModule(); }
HINSTANCE AfxGetInstanceHandle() { return GetProgramModule(); }
void AfxEnableControlContainer() {}

int AfxWinMain(HINSTANCE hInstance, int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // With no platform chosen and neither an X11 nor a Wayland display, the program stops with 1
    // before Qt is started.
    if ((platform == nullptr || *platform == '\0') && (display == nullptr || *display == '\0') &&
        (wayland == nullptr || *wayland == '\0')) {
        std::fprintf(stderr, "%s: no graphical display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set).\n",
                     argc > 0 ? argv[0] : "miravell");
        return 1;
    }
    // The program takes no arguments: Qt gets the program's name alone, so none of its
    // own options can change anything either.
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("miravell"), nullptr};
    QApplication application(qtArgc, qtArgv);
    // Closing the last window does not end the message loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);
#ifdef DESKTOP_FILE_NAME
    // Docks and Wayland compositors find the program's launcher entry, and its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(DESKTOP_FILE_NAME));
#endif
    // Set before InitInstance, so any resource lookup made from it finds the program's module.
    SetProgramModule(hInstance);
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    // When InitInstance fails, its ExitInstance value becomes the exit code and no loop runs.
    if (!app->InitInstance())
        return app->ExitInstance();
    int code = app->Run();
    // ExitInstance runs after the loop, but the loop's code is what the program returns.
    app->ExitInstance();
    return code;
}
