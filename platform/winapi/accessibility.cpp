// Screen readers see a dialog the way the window system shows it to them: children in template
// order, controls named by their labels (control_labels.cpp), read-outs as label and value, a
// clickable static that names a web address as a link, and the status bar as a status bar.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "platform/winapi/accessibility.h"
#include "platform/winapi/control_labels.h"
#include "platform/winapi/dialog_state.h"
#include "platform/winapi/widget_text.h"
#include "platform/winapi/window_object.h"

namespace {

WindowObject* WindowOfWidget(const QObject* object) {
    QVariant v = object->property("miravell.hwnd");
    return v.isValid() ? LookupWindow(reinterpret_cast<HWND>(v.value<qulonglong>())) : nullptr;
}

void ToReaders(QAccessibleEvent* event) { QAccessible::updateAccessibility(event); }
AnnouncementSink g_sink = &ToReaders;

LPARAM PointParam(QPoint p) { return MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())); }

// Text a reader may read but not change: a read-out's time, a drop-down list's selection.
class ShownText : public QAccessibleTextInterface {
public:
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

protected:
    virtual QString Shown() const = 0;
};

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

// A text static: a label, a read-out (named by its own label, its text the value), or a link.
// What it is follows the control as it is now: a program makes a static a link after the
// dialog is made, by answering its hit test.
class StaticAccessible : public QAccessibleWidget, public ShownText {
public:
    StaticAccessible(QLabel* label, HWND hWnd) : QAccessibleWidget(label, QAccessible::StaticText), m_hWnd(hWnd) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && IsReadOut())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::Role role() const override { return IsLink() ? QAccessible::Link : QAccessible::StaticText; }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.linked = IsLink();
        return s;
    }

    using QAccessibleWidget::text;
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return IsReadOut() ? widget()->accessibleName() : Label()->text();
        case QAccessible::Value:
            return IsReadOut() ? Label()->text() : QString();
        case QAccessible::Description:
            if (IsLink())
                return QString::fromStdString(AddressNamedBy(Label()->text().toStdString()));
            return QAccessibleWidget::text(t);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && Label()->buddy() != nullptr)
            found.append({QAccessible::queryAccessibleInterface(Label()->buddy()), QAccessible::Labelled});
        return found;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (IsLink())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && IsLink())
            Click();
        else
            QAccessibleWidget::doAction(name);
    }

protected:
    QString Shown() const override { return Label()->text(); }

private:
    QLabel* Label() const { return static_cast<QLabel*>(widget()); }
    bool IsReadOut() const { return LabelOf(m_hWnd) != nullptr && !widget()->accessibleName().isEmpty(); }

    // A link takes clicks (SS_NOTIFY, or a window procedure that claims them) and names a page.
    bool IsLink() const {
        if (!IsWindow(m_hWnd) || AddressNamedBy(Label()->text().toStdString()).empty())
            return false;
        return SendMessageA(m_hWnd, WM_NCHITTEST, 0, PointParam(Label()->mapToGlobal(Label()->rect().center()))) !=
               HTTRANSPARENT;
    }

    // The reader's press goes the way a mouse click does: to the control's own window procedure.
    void Click() const {
        QPoint centre = Label()->rect().center();
        SendMessageA(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(centre));
    }

    HWND m_hWnd;
};

// A drop-down list is named by its label and holds its selection as its value. Qt's own
// interface for it names it by its selection on Linux, which readers announce as the label.
class DropDownAccessible : public QAccessibleWidget, public ShownText {
public:
    explicit DropDownAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    // AT-SPI has no value text: readers take a combo box's shown text from its text.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    using QAccessibleWidget::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || (t == QAccessible::Name && widget()->accessibleName().isEmpty()))
            return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    // The list of entries is its one child, as readers expect of a combo box.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            if (Combo()->view()->isVisible())
                Combo()->hidePopup();
            else
                Combo()->showPopup();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

protected:
    QString Shown() const override { return Combo()->currentText(); }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

// A toolbar button's press and toggle are a click, so a reader's action sends its command the
// way the mouse does; Qt's own toggle flips a check button without sending it.
class ToolbarButtonAccessible : public QAccessibleWidget {
public:
    explicit ToolbarButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, button->isCheckable() ? QAccessible::CheckBox : QAccessible::Button) {}

    QAccessible::Role role() const override { return Button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = Button()->isCheckable();
        s.checked = Button()->isChecked();
        return s;
    }
    using QAccessibleWidget::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Button()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names{pressAction()};
        if (Button()->isCheckable())
            names.prepend(toggleAction());
        return names;
    }
    void doAction(const QString& name) override {
        if ((name == pressAction() || name == toggleAction()) && Button()->isEnabled())
            Button()->click();
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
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
            return new StaticAccessible(label, w->handle);
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && w->className == "ComboBox")
            return new DropDownAccessible(combo);
        if (w->className == "msctls_statusbar32")
            return new QAccessibleWidget(widget, QAccessible::StatusBar);
        return nullptr;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->property("miravell.command").isValid())
        return new ToolbarButtonAccessible(button);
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
        installed = true;
    }
}

void AnnounceTextChange(WindowObject* w, const std::string& before) {
    auto* label = qobject_cast<QLabel*>(w->widget);
    if (label == nullptr || !IsTextStatic(w) || label->text().toStdString() == before)
        return;
    // A label with no name of its own tells readers of its new text itself (as its name); a
    // read-out keeps the name of its label, so its text, the time, is what readers hear change.
    if (label->accessibleName().isEmpty() || LabelOf(w->handle) == nullptr)
        return;
    QAccessibleTextUpdateEvent update(label, 0, QString::fromStdString(before), label->text());
    g_sink(&update);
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
