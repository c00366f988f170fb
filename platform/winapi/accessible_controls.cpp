// The accessible interfaces of the window system's controls: text statics (labels, read-outs,
// links), drop-down lists and toolbar buttons. accessibility.cpp chooses among them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <memory>

#include "platform/winapi/accessibility.h"
#include "platform/winapi/accessible_controls.h"
#include "platform/winapi/control_labels.h"
#include "platform/winapi/mouse_cursor.h"
#include "platform/winapi/window_object.h"

namespace {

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

// A drop-down list is named by its label and holds its selection as its value and its text;
// Orca reads it as "Sampling rate: combo box. 44100 Hz.". Qt's own interface names it by its
// selection on Linux, so its name said the value and nothing said what the list is for.
// FIXME: Orca speaks a selection changed with the arrow keys (list closed) only through AT-SPI's
// Selection interface, which Qt 6.4's bridge does not offer (nor did it with Qt's own interface);
// the change goes out as a text change, which Orca does not speak for a list that cannot be edited.
class DropDownAccessible : public QAccessibleWidget, public ShownText {
public:
    explicit DropDownAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
        // Readers that keep the text they read are told when the selection changes it.
        auto shown = std::make_shared<QString>(combo->currentText());
        QObject::connect(combo, &QComboBox::currentTextChanged, combo, [combo, shown](const QString& now) {
            QAccessibleTextUpdateEvent update(combo, 0, *shown, now);
            *shown = now;
            Announce(&update);
        });
    }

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

// A text part of the status bar is a notification: Orca speaks one each time it is shown, and a
// new status line is shown anew. A part with a name of its own (a meter) is no status line.
class StatusTextAccessible : public QAccessibleWidget {
public:
    explicit StatusTextAccessible(QLabel* part) : QAccessibleWidget(part, QAccessible::Notification) {}

    QAccessible::Role role() const override {
        return widget()->accessibleName().isEmpty() ? QAccessible::Notification : QAccessible::StaticText;
    }
    using QAccessibleWidget::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// The trackbar: its value read as the words the program gave it (a time, say) rather than a
// bare step number, and its picture's text alternative as the description.
class TrackbarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TrackbarAccessible(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    using QAccessibleWidget::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            const QString words = Slider()->property("miravell.valueText").toString();
            return words.isEmpty() ? QString::number(Slider()->value()) : words;
        }
        if (t == QAccessible::Description) {
            const QString about = Slider()->property("miravell.description").toString();
            if (!about.isEmpty())
                return about;
        }
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Slider()->value(); }
    void setCurrentValue(const QVariant& value) override { Slider()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return Slider()->maximum(); }
    QVariant minimumValue() const override { return Slider()->minimum(); }
    QVariant minimumStepSize() const override { return Slider()->singleStep(); }

private:
    QSlider* Slider() const { return static_cast<QSlider*>(widget()); }
};

}  // namespace

QAccessibleInterface* TrackbarAccessibleFor(QSlider* slider) { return new TrackbarAccessible(slider); }
QAccessibleInterface* StatusTextAccessibleFor(QLabel* part) { return new StatusTextAccessible(part); }
QAccessibleInterface* StaticAccessibleFor(QLabel* label, HWND hWnd) { return new StaticAccessible(label, hWnd); }
QAccessibleInterface* DropDownAccessibleFor(QComboBox* combo) { return new DropDownAccessible(combo); }
QAccessibleInterface* ToolbarButtonAccessibleFor(QAbstractButton* button) { return new ToolbarButtonAccessible(button); }
