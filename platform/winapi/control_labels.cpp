// The dialog manager's rule for naming controls: a control with no text of its own is named by
// the static text that labels it. Template order alone misleads where a template lists a label
// after its control (a list, then its label), so a label beside the control on its row comes
// first, and the static just before it in the template is the fallback.
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <string>

#include "platform/winapi/control_labels.h"
#include "platform/winapi/widget_text.h"
#include "platform/winapi/window_object.h"

namespace {

// A trackbar stands for a position; one with no label is named for what it shows.
constexpr const char* kUnlabelledTrackbar = "Position";
// A label may end a pixel or two into its control, as dialog units round.
constexpr int kOverlapSlack = 2;

bool HasNoTextOfItsOwn(const WindowObject* w) {
    return w->className == "Edit" || w->className == "ComboBox" || w->className == "msctls_trackbar32";
}

bool IsFrame(const WindowObject* w) { return w->className == "Button" && (w->style & BS_TYPEMASK) == BS_GROUPBOX; }

// The innermost frame (group box) around a control's centre, or nullptr.
const WindowObject* FrameOf(const WindowObject* parent, const WindowObject* w) {
    QPoint centre = w->widget->geometry().center();
    const WindowObject* best = nullptr;
    for (HWND h : parent->children) {
        const WindowObject* f = LookupWindow(h);
        if (f == nullptr || f == w || !IsFrame(f) || f->widget == nullptr || !f->widget->geometry().contains(centre))
            continue;
        QSize size = f->widget->geometry().size();
        if (best == nullptr || size.width() * size.height() < best->widget->width() * best->widget->height())
            best = f;
    }
    return best;
}

bool CanLabel(const WindowObject* parent, const WindowObject* label, const WindowObject* control) {
    return label != control && IsTextStatic(label) && label->widget != nullptr && (label->style & WS_VISIBLE) &&
           !GetWidgetText(label).empty() && FrameOf(parent, label) == FrameOf(parent, control);
}

const WindowObject* RowLabel(const WindowObject* parent, const WindowObject* control) {
    QRect c = control->widget->geometry();
    const WindowObject* best = nullptr;
    for (HWND h : parent->children) {
        const WindowObject* l = LookupWindow(h);
        if (l == nullptr || !CanLabel(parent, l, control))
            continue;
        QRect r = l->widget->geometry();
        bool sameRow = (r.center().y() >= c.top() && r.center().y() <= c.bottom()) ||
                       (c.center().y() >= r.top() && c.center().y() <= r.bottom());
        bool toTheLeft = r.left() < c.left() && r.right() <= c.left() + kOverlapSlack;
        if (sameRow && toTheLeft && (best == nullptr || r.right() > best->widget->geometry().right()))
            best = l;
    }
    // A read-out labels nothing: its own label does, and it stands further left.
    if (best != nullptr && RowLabel(parent, best) != nullptr)
        return nullptr;
    return best;
}

const WindowObject* PreviousLabel(const WindowObject* parent, const WindowObject* control) {
    auto it = std::find(parent->children.begin(), parent->children.end(), control->handle);
    if (it == parent->children.begin() || it == parent->children.end())
        return nullptr;
    const WindowObject* l = LookupWindow(*(it - 1));
    if (l == nullptr || !CanLabel(parent, l, control) || RowLabel(parent, l) != nullptr)
        return nullptr;
    return l;
}

// Translated labels end in a colon after a no-break space (French) or in a full-width colon (Chinese).
const char* const kSpaces[] = {" ", "\t", "\u00A0", "\u202F"};
const char* const kColons[] = {":", "\uFF1A"};

bool DropSuffix(std::string& text, const char* const* suffixes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string suffix = suffixes[i];
        if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
            text.erase(text.size() - suffix.size());
            return true;
        }
    }
    return false;
}

void TrimEnd(std::string& text) {
    while (DropSuffix(text, kSpaces, std::size(kSpaces))) {
    }
}

bool EndsWithColon(std::string text) {
    TrimEnd(text);
    return DropSuffix(text, kColons, std::size(kColons));
}

}  // namespace

bool IsTextStatic(const WindowObject* w) {
    DWORD type = w->style & SS_TYPEMASK;
    return w->className == "Static" && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
}

HWND LabelOf(HWND control) {
    const WindowObject* w = LookupWindow(control);
    const WindowObject* parent = w ? LookupWindow(w->parent) : nullptr;
    if (parent == nullptr || w->widget == nullptr)
        return nullptr;
    const WindowObject* label = nullptr;
    if (HasNoTextOfItsOwn(w)) {
        label = RowLabel(parent, w);
        if (label == nullptr)
            label = PreviousLabel(parent, w);
    } else if (IsTextStatic(w)) {
        // Two texts on a row are a label and its value only where the first says so.
        label = RowLabel(parent, w);
        if (label != nullptr && !EndsWithColon(GetWidgetText(label)))
            label = nullptr;
    }
    return label ? label->handle : nullptr;
}

std::string LabelName(const std::string& text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
            name += text[++i];
        else if (text[i] != '&')
            name += text[i];
    }
    auto trim = [&name] {
        TrimEnd(name);
        name.erase(0, std::min(name.size(), name.find_first_not_of(" \t")));
    };
    trim();
    if (DropSuffix(name, kColons, std::size(kColons)))
        trim();
    return name;
}

void LabelDialogControls(HWND hDlg) {
    WindowObject* dlg = LookupWindow(hDlg);
    if (dlg == nullptr)
        return;
    for (HWND h : dlg->children) {
        WindowObject* w = LookupWindow(h);
        if (w == nullptr || w->widget == nullptr)
            continue;
        if (WindowObject* label = LookupWindow(LabelOf(h))) {
            if (auto* text = qobject_cast<QLabel*>(label->widget))
                text->setBuddy(w->widget);
            w->widget->setAccessibleName(QString::fromStdString(LabelName(GetWidgetText(label))));
        } else if (w->className == "msctls_trackbar32") {
            w->widget->setAccessibleName(kUnlabelledTrackbar);
        }
    }
}
