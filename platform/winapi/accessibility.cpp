// Screen readers see a dialog the way the window system shows it to them: children in template
// order, controls named by their labels (control_labels.cpp) with the interfaces of
// accessible_controls.cpp, the dialog as a dialog and the status bar as a status bar.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "platform/winapi/accessibility.h"
#include "platform/winapi/text_change_hooks.h"
#include "platform/winapi/accessible_controls.h"
#include "platform/winapi/control_labels.h"
#include "platform/winapi/dialog_state.h"
#include "platform/winapi/widget_text.h"
#include "platform/winapi/window_object.h"

namespace {

WindowObject* WindowOfWidget(const QObject* object) {
    QVariant v = object->property("miravell.hwnd");
    return v.isValid() ? LookupWindow(reinterpret_cast<HWND>(v.value<qulonglong>())) : nullptr;
}

bool IsStatusBar(const QWidget* widget) {
    const WindowObject* w = widget ? WindowOfWidget(widget) : nullptr;
    return w != nullptr && w->className == "msctls_statusbar32" && w->widget == widget;
}

void ToReaders(QAccessibleEvent* event) { QAccessible::updateAccessibility(event); }
AnnouncementSink g_sink = &ToReaders;

// A dialog's client area lists its controls in the window system's order (the template's, then
// the bars made later), not in Qt's stacking order, where the frames must lie behind the rest.
class ClientAccessible : public QAccessibleWidget {
public:
    ClientAccessible(QWidget* client, HWND hDlg) : QAccessibleWidget(client, QAccessible::Client), m_hDlg(hDlg) {}

    int childCount() const override { return static_cast<int>(Ordered().size()); }
    QAccessibleInterface* child(int index) const override {
        std::vector<QWidget*> children = Ordered();
        if (index < 0 || index >= static_cast<int>(children.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr)
            return -1;
        std::vector<QWidget*> children = Ordered();
        auto it = std::find(children.begin(), children.end(), child->object());
        return it == children.end() ? -1 : static_cast<int>(it - children.begin());
    }

private:
    std::vector<QWidget*> Ordered() const {
        std::vector<QWidget*> children;
        for (QObject* o : widget()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w != nullptr && !w->isWindow())
                children.push_back(w);
        const WindowObject* dlg = LookupWindow(m_hDlg);
        auto rank = [dlg](QWidget* w) -> std::size_t {
            const WindowObject* c = WindowOfWidget(w);
            if (dlg == nullptr || c == nullptr)
                return SIZE_MAX;
            auto it = std::find(dlg->children.begin(), dlg->children.end(), c->handle);
            return static_cast<std::size_t>(it - dlg->children.begin());
        };
        std::stable_sort(children.begin(), children.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
        return children;
    }

    HWND m_hDlg;
};

// Chooses by what stands behind a widget, not by its Qt class: the window system's controls
// are plain Qt widgets. Everything else keeps Qt's own interface.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (WindowObject* w = WindowOfWidget(widget)) {
        // A dialog is one to readers as it is on the desktop, which reads its title when it opens.
        if (w->dialog && widget->isWindow())
            return new QAccessibleWidget(widget, QAccessible::Dialog);
        if (auto* label = qobject_cast<QLabel*>(widget); label && IsTextStatic(w))
            return StaticAccessibleFor(label, w->handle);
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && w->className == "ComboBox")
            return DropDownAccessibleFor(combo);
        if (auto* slider = qobject_cast<QSlider*>(widget); slider && w->className == "msctls_trackbar32")
            return TrackbarAccessibleFor(slider);
        if (w->className == "msctls_statusbar32")
            return new QAccessibleWidget(widget, QAccessible::StatusBar);
        return nullptr;
    }
    if (auto* part = qobject_cast<QLabel*>(widget); part && IsStatusBar(widget->parentWidget()))
        return StatusTextAccessibleFor(part);
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->property("miravell.command").isValid())
        return ToolbarButtonAccessibleFor(button);
    QWidget* top = widget->parentWidget();
    WindowObject* dlg = top ? WindowOfWidget(top) : nullptr;
    if (dlg != nullptr && dlg->dialog && widget->property("miravell.client").toBool())
        return new ClientAccessible(widget, dlg->handle);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (!installed) {
        // Factories installed later are asked first, so these come before Qt's own.
        QAccessible::installFactory(&Factory);
        SetTextChangeHooks({&AnnounceTextChange, &AnnounceStatusText});
        installed = true;
    }
}

void AnnounceTextChange(WindowObject* w, const std::string& before) {
    auto* label = qobject_cast<QLabel*>(w->widget);
    if (label == nullptr || !IsTextStatic(w) || label->text().toStdString() == before)
        return;
    // A label renamed renames what it labels (which tells readers of its new name itself).
    if (QWidget* buddy = label->buddy())
        buddy->setAccessibleName(QString::fromStdString(LabelName(label->text().toStdString())));
    // A label with no name of its own tells readers of its new text itself (as its name); a
    // read-out keeps the name of its label, so its text, the time, is what readers hear change.
    if (label->accessibleName().isEmpty() || LabelOf(w->handle) == nullptr)
        return;
    QAccessibleTextUpdateEvent update(label, 0, QString::fromStdString(before), label->text());
    Announce(&update);
}

void Announce(QAccessibleEvent* event) { g_sink(event); }

void AnnounceStatusText(QWidget* part) {
    if (!part->accessibleName().isEmpty())
        return;
    // Shown anew: readers speak a status bar's notification when it is shown, not when it is renamed.
    QAccessibleEvent shown(part, QAccessible::ObjectShow);
    Announce(&shown);
}

AnnouncementSink SetAnnouncementSink(AnnouncementSink sink) { return std::exchange(g_sink, sink ? sink : &ToReaders); }

std::string AddressNamedBy(const std::string& utf8) {
    QString text = QString::fromStdString(utf8).trimmed();
    if (text.startsWith("http://", Qt::CaseInsensitive) || text.startsWith("https://", Qt::CaseInsensitive)) {
        QUrl url(text, QUrl::StrictMode);
        return url.isValid() && !url.host().isEmpty() ? url.toString().toStdString() : std::string();
    }
    // A bare host name, as a link's text often is: words joined by dots, ending in letters.
    static const QRegularExpression host("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}(/\\S*)?$");
    if (!host.match(text).hasMatch())
        return {};
    return ("http://" + text + (text.contains('/') ? "" : "/")).toStdString();
}
