// The real desktop: Qt message boxes that keep the program live, the system beep,
// launches through xdg-open or a spawned program (neither waited for), and the file dialog.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QMimeDatabase>
#include <QSettings>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/winapi/desktop.h"
#include "platform/winapi/language.h"
#include "platform/winapi/opener.h"
#include "platform/winapi/window_object.h"
#include "platform/winapi/winapi.h"

namespace {

// At Qt's first size the file dialog's detail view cuts its headings and dates ("Last
// modifica"): as it shows, once laid out and before it reaches the screen, it is widened to what
// its columns need, each as wide as its heading and what it holds.
class ColumnsShownWhole : public QObject {
public:
    explicit ColumnsShownWhole(QFileDialog& dialog) : m_dialog(dialog) { dialog.installEventFilter(this); }
    ~ColumnsShownWhole() override { m_dialog.removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog && event->type() == QEvent::Show && !m_done) {
            m_done = true;
            Widen();
        }
        return false;
    }

private:
    void Widen() {
        auto* view = m_dialog.findChild<QTreeView*>("treeView");
        if (view == nullptr)
            return;
        QHeaderView* header = view->header();
        const QFontMetrics metrics(view->font());
        const int padding = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2 * metrics.averageCharWidth();
        // What the columns after the name hold at their widest: a size, a type, a date.
        const QString folder = QFileIconProvider().type(QFileInfo(m_dialog.directory().absolutePath()));
        const QString sound = QMimeDatabase().mimeTypeForName("audio/x-wav").comment();
        const QStringList samples{QLocale().formattedDataSize(1023LL * 1000 * 1000), folder.size() > sound.size() ? folder : sound,
                                  QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
        int needed = 0;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            int width = header->sectionSizeHint(i);
            if (i == 0)
                width = std::max(width, header->sectionSize(0));
            else if (i <= samples.size())
                width = std::max(width, metrics.horizontalAdvance(samples[i - 1]) + padding);
            header->resizeSection(i, width);
            needed += width;
        }
        const int shortOf = needed - view->viewport()->width();
        if (shortOf > 0)
            m_dialog.resize(m_dialog.width() + shortOf, m_dialog.height());
    }

    QFileDialog& m_dialog;
    bool m_done = false;
};

// A box or dialog takes the keyboard; when it goes, the keyboard goes back to the window that
// had it, or, when none had it yet (at start-up without a window manager), to the owner's window.
class KeyboardReturn {
public:
    explicit KeyboardReturn(const WindowObject* owner) : m_previous(QApplication::activeWindow()) {
        if (!m_previous && owner && owner->widget)
            m_previous = owner->widget->window();
    }
    ~KeyboardReturn() {
        if (m_previous)
            m_previous->activateWindow();
    }
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

private:
    QPointer<QWidget> m_previous;
};

class RealDesktop : public Desktop {
public:
    int MessageBox(HWND owner, const std::string& text, const char* caption, UINT type) override {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (type & MB_ICONMASK) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        default: break;
        }
        bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
        WindowObject* o = LookupWindow(owner);
        QPointer<QMessageBox> box = new QMessageBox(icon, QString::fromStdString(caption ? caption : TranslateText(kPlatformContext, "Error")),
                                                    QString::fromStdString(text),
                                                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                                                    o ? o->widget : nullptr);
        if (yesNo) {
            box->setDefaultButton((type & MB_DEFMASK) == MB_DEFBUTTON2 ? QMessageBox::No : QMessageBox::Yes);
            box->setEscapeButton(QMessageBox::No);
        }
        // With no owner the box blocks nothing: the program's windows, timers and
        // notifications go on while this call waits for the box in a local loop.
        box->setWindowModality(o ? Qt::WindowModal : Qt::NonModal);
        QEventLoop loop;
        int answer = yesNo ? IDNO : IDOK;
        QObject::connect(box, &QMessageBox::finished, &loop, [&loop, &answer, box, yesNo] {
            if (yesNo && box && box->clickedButton() == box->button(QMessageBox::Yes))
                answer = IDYES;
            loop.quit();
        });
        KeyboardReturn keyboard(o);
        box->show();
        box->raise();
        box->activateWindow();
        loop.exec();
        delete box.data();
        return answer;
    }

    void Beep(UINT) override { QApplication::beep(); }

    INT_PTR ShellExecute(HWND, const ShellLaunch& launch) override {
        if (!launch.verb.empty() && launch.verb != "open")
            return SE_ERR_FNF;
        QString file = QString::fromStdString(launch.file);
        QUrl url(file);
        bool isAddress = url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1;
        // The desktop's own handler for addresses; the window state is its business.
        if (isAddress)
            return OpenWithDesktop(launch.file, launch.process);
        bool started = QProcess::startDetached(file, QProcess::splitCommand(QString::fromStdString(launch.parameters)),
                                               QString::fromStdString(launch.directory));
        return started ? 42 : SE_ERR_FNF;
    }

    bool ChooseFile(HWND owner, const FileDialogRequest& request, std::string* path) override {
        KeepNoDialogState();
        WindowObject* o = LookupWindow(owner);
        QFileDialog dialog(o ? o->widget : nullptr, QString::fromStdString(request.title),
                           QString::fromStdString(request.initialDirectory));
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        // The description is shown as the program wrote it; the patterns ignore letter case,
        // since on Linux a WAV file is as often "take.wav" as "TAKE.WAV".
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        QStringList filters;
        for (const auto& [description, patterns] : request.filters)
            filters << QString::fromStdString(description) + " (" + AnyCasePatterns(patterns) + ")";
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (!request.defaultExtension.empty())
            dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
        if (!request.fileName.empty())
            dialog.selectFile(QString::fromStdString(request.fileName));
        ColumnsShownWhole widen(dialog);
        bool accepted = false;
        {
            KeyboardReturn keyboard(o);
            accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        }
        if (!accepted)
            return false;
        *path = QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
        return true;
    }

private:
    // Qt's file dialog writes its history, last folder and view to QtProject.conf in the user's
    // config folder when it closes, and reads them when it opens; the program keeps nothing
    // between runs, so the user scope of Qt's settings points where no file can be made.
    static void KeepNoDialogState() {
        static const bool once = [] {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null");
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, "/dev/null");
            return true;
        }();
        (void)once;
    }

    // "*.WAV;*.AIF" as "*.[wW][aA][vV] *.[aA][iI][fF]".
    static QString AnyCasePatterns(const std::string& patterns) {
        QStringList out;
        for (const QString& pattern : QString::fromStdString(patterns).split(';', Qt::SkipEmptyParts)) {
            QString anyCase;
            for (QChar c : pattern.trimmed())
                anyCase += c.isLetter() ? QString("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
            out << anyCase;
        }
        return out.join(' ');
    }
};

RealDesktop g_real;
Desktop* g_desktop = &g_real;

// Turns the dialog record into a request, and the chosen path back into the record.
BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save) {
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0)
        return FALSE;
    FileDialogRequest request;
    request.save = save;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : TranslateText(kPlatformContext, save ? "Save As" : "Open");
    request.initialDirectory = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.fileName = ofn->lpstrFile;
    request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    request.confirmOverwrite = (ofn->Flags & OFN_OVERWRITEPROMPT) != 0;
    request.fileMustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
    for (const char* p = ofn->lpstrFilter; p != nullptr && *p != '\0';) {
        std::string description = p;
        p += description.size() + 1;
        if (*p == '\0')
            break;  // a description without patterns ends the list
        std::string patterns = p;
        p += patterns.size() + 1;
        request.filters.emplace_back(description, patterns);
    }
    std::string path;
    // A path that does not fit is refused rather than cut: a cut path names another file.
    if (!CurrentDesktop().ChooseFile(ofn->hwndOwner, request, &path) || path.size() >= ofn->nMaxFile)
        return FALSE;
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    return TRUE;
}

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

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
    if (info == nullptr)
        return FALSE;
    info->hProcess = nullptr;
    if (info->lpFile == nullptr || *info->lpFile == '\0') {
        info->hInstApp = SE_ERR_FNF;
        return FALSE;
    }
    ShellLaunch launch{info->lpVerb ? info->lpVerb : "open", info->lpFile, info->lpParameters ? info->lpParameters : "",
                       info->lpDirectory ? info->lpDirectory : "", info->nShow};
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
        launch.process = &info->hProcess;
    info->hInstApp = CurrentDesktop().ShellExecute(info->hwnd, launch);
    return info->hInstApp > 32 ? TRUE : FALSE;
}

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, true); }

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, false); }
