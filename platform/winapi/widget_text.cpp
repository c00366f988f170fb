// The text of a window, read from or written to whichever widget stands for it.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include "platform/winapi/icon_object.h"
#include "platform/winapi/widget_text.h"
#include "platform/winapi/window_object.h"

namespace {
// The bytes a text was set with, and the text shown for them, when the two differ.
constexpr const char* kBytes = "miravell.bytes";
constexpr const char* kShown = "miravell.shown";
}  // namespace

std::string GetWidgetText(const WindowObject* w) {
    QWidget* widget = w->widget;
    QString text;
    if (widget == nullptr)
        return {};
    if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = edit->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        text = group->title();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        text = combo->currentText();
    else if (widget->isWindow())
        text = widget->windowTitle();
    else
        text = widget->property("miravell.text").toString();
    // Text shown as it was set gives back the bytes it was set with: a file name that is not
    // UTF-8 shows with a replacement character, and must still name the same file.
    QVariant bytes = widget->property(kBytes);
    if (bytes.isValid() && widget->property(kShown).toString() == text)
        return bytes.toByteArray().toStdString();
    return text.toStdString();
}

void SetWidgetText(WindowObject* w, const std::string& text) {
    QWidget* widget = w->widget;
    if (widget == nullptr)
        return;
    QString value = QString::fromStdString(text);
    // Only bytes that the shown text would not give back are kept beside it.
    bool exact = value.toStdString() == text;
    widget->setProperty(kBytes, exact ? QVariant() : QVariant(QByteArray::fromStdString(text)));
    widget->setProperty(kShown, exact ? QVariant() : QVariant(value));
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text() != value)
            label->setText(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Rewriting the same text would move the caret and drop the undo history.
        if (edit->text() != value)
            edit->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(value);
    } else if (widget->isWindow()) {
        widget->setWindowTitle(value);
    } else {
        widget->setProperty("miravell.text", value);
    }
}

void ApplyWindowIcons(WindowObject* w) {
    if (w->widget == nullptr)
        return;
    QIcon icon;
    for (IconObject* source : {w->iconBig, w->iconSmall})
        if (source != nullptr)
            icon.addPixmap(source->Pixmap());
    w->widget->setWindowIcon(icon);
}
