// The drop-down list: a QComboBox that answers the list messages the way the program expects.
#include <QComboBox>
#include <cstring>

#include "platform/winapi/controls_internal.h"
#include "platform/winapi/language.h"
#include "platform/winapi/window_object.h"

namespace {

// Exact match ignoring case, searching after `start` and wrapping round to it. The program
// searches with its resources' own entries, which the list shows in the user's language.
int FindExact(QComboBox* combo, int start, const QString& text) {
    int count = combo->count();
    // An empty list returns CB_ERR here, before the loop below could take a remainder by zero.
    if (count == 0)
        return CB_ERR;
    // An entry matches either the text as given or its translation in the dialog context, ignoring
    // case in both.
    QString shown = QString::fromStdString(TranslateText(kDialogContext, text.toStdString()));
    // A start outside the list, such as -1, searches from the first entry; otherwise the search
    // begins just after start and wraps, so with three entries and start 1 the order is 2, 0, 1.
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        int i = (first + n) % count;
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0 || combo->itemText(i).compare(shown, Qt::CaseInsensitive) == 0)
            return i;
    }
    return CB_ERR;
}

}  // namespace

QWidget* MakeComboBox(WindowObject* w, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    HWND hWnd = w->handle;
    // QComboBox emits activated only when the user picks an entry, so a selection set through
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent.
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), [hWnd] {
        SendMessageA(GetParent(hWnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hWnd)), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hWnd));
    });
    return combo;
}

LRESULT ComboBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    QComboBox* combo = WidgetOf<QComboBox>(hWnd);
    if (combo == nullptr)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    // A null lParam reads as empty text.
    auto text = [lParam] { return QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""); };
    switch (msg) {
    case CB_ADDSTRING: {
        bool hadSelection = combo->currentIndex() >= 0;
        combo->addItem(text());
        // A new list has no selection until one is set; Qt would select the first entry.
        if (!hadSelection)
            combo->setCurrentIndex(-1);
        // Entries are appended, so the new entry's index is the last one.
        return combo->count() - 1;
    }
    case CB_DELETESTRING: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= combo->count())
            return CB_ERR;
        combo->removeItem(index);
        // Returns how many entries remain.
        return combo->count();
    }
    case CB_GETCOUNT: return combo->count();
    case CB_GETCURSEL: return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
    case CB_SETCURSEL: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= combo->count()) {
            // An index out of range leaves the list with no selection as well as returning CB_ERR.
            combo->setCurrentIndex(-1);
            return CB_ERR;
        }
        combo->setCurrentIndex(index);
        return index;
    }
    case CB_GETLBTEXTLEN: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= combo->count())
            return CB_ERR;
        // The length is in UTF-8 bytes and leaves out the terminating null.
        return static_cast<LRESULT>(combo->itemText(index).toUtf8().size());
    }
    case CB_GETLBTEXT: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= combo->count() || lParam == 0)
            return CB_ERR;
        QByteArray bytes = combo->itemText(index).toUtf8();
        // The copy includes the terminating null, so the caller's buffer must hold CB_GETLBTEXTLEN
        // plus one bytes.
        std::memcpy(reinterpret_cast<char*>(lParam), bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
        return bytes.size();
    }
    case CB_FINDSTRINGEXACT: return FindExact(combo, static_cast<int>(wParam), text());
    case CB_RESETCONTENT: combo->clear(); return 0;
    default: return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
