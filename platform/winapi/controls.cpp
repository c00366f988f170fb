// The simple controls of a dialog (button, group box, static, edit) as Qt widgets, and the
// table of control classes.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "platform/winapi/controls_internal.h"
#include "platform/winapi/icon_object.h"
#include "platform/winapi/mouse_cursor.h"
#include "platform/winapi/window_object.h"
#include "platform/winapi/winapi.h"

namespace {

// Sends WM_COMMAND to the parent at once through SendMessageA: the low word of wParam holds the
// control's ID cut to its low 16 bits, the high word holds the notification code, and lParam holds
// the control's own handle.
void NotifyParent(HWND hWnd, WORD code) {
    SendMessageA(GetParent(hWnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hWnd)), code),
                 reinterpret_cast<LPARAM>(hWnd));
}

// A group box drawn once for each look it takes and shown from that drawing after: the style
// looks a file up at each paint, and a clock inside the box repaints the box beneath it every second.
class GroupFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // Builds a Look from every input that changes the drawing. Only when no pixmap exists yet, or
    // some input differs, is the frame drawn again; otherwise the stored pixmap is copied. For
    // example, at ratio 2 a 100x40 box makes a 200x80 pixmap marked ratio 2, so it paints back at
    // 100x40.
    void paintEvent(QPaintEvent*) override {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        const qreal ratio = devicePixelRatioF();
        const Look look{option.rect, option.state, option.text, option.palette.cacheKey(), font().key(), style(), ratio,
                        layoutDirection()};
        if (m_drawing.isNull() || !(look == m_look)) {
            // The pixmap is sized in device pixels, and the ratio set on the next line makes it
            // paint at logical size.
            m_drawing = QPixmap(option.rect.size() * ratio);
            m_drawing.setDevicePixelRatio(ratio);
            // A transparent fill keeps whatever lies beneath showing through wherever the style
            // draws nothing.
            m_drawing.fill(Qt::transparent);
            QPainter p(&m_drawing);
            // As a painter on the widget itself would start: its font, its text colour.
            p.setFont(font());
            p.setPen(palette().color(foregroundRole()));
            // Passing the widget lets the style read the group box's own settings while drawing
            // into the pixmap.
            style()->drawComplexControl(QStyle::CC_GroupBox, &option, &p, this);
            m_look = look;
        }
        QPainter(this).drawPixmap(0, 0, m_drawing);
    }

private:
    // The equality test decides whether the stored drawing is reused. The palette and font are
    // kept as their cache keys, so they compare cheaply. A change of style shows up as a different
    // pointer.
    struct Look {
        QRect rect;
        QStyle::State state;
        QString text;
        qint64 palette = 0;
        QString font;
        const QStyle* style = nullptr;
        qreal ratio = 1;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const Look& o) const {
            return rect == o.rect && state == o.state && text == o.text && palette == o.palette && font == o.font &&
                   style == o.style && ratio == o.ratio && direction == o.direction;
        }
    };
    QPixmap m_drawing;
    Look m_look;
};

// A button whose type bits equal BS_GROUPBOX becomes a GroupFrame, which sends no notifications.
// Any other type under BS_TYPEMASK becomes a QPushButton.
QWidget* MakeButton(WindowObject* w, QWidget* parent, const QString& text) {
    if ((w->style & BS_TYPEMASK) == BS_GROUPBOX) {
        auto* frame = new GroupFrame(text, parent);
        // A frame lies above what it encloses and lets the mouse through to it.
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        return frame;
    }
    auto* button = new QPushButton(text, parent);
    // Enter is the dialog's business, never a default button's.
    button->setAutoDefault(false);
    button->setDefault(false);
    // Only the handle is captured, not w, so NotifyParent looks up the parent when the click
    // happens.
    HWND hWnd = w->handle;
    QObject::connect(button, &QPushButton::clicked, [hWnd] { NotifyParent(hWnd, BN_CLICKED); });
    return button;
}

// SS_ETCHEDHORZ gives a sunken horizontal line and drops the text. SS_ICON gives the label from
// MakeStaticLabel with a 32x32 icon and also ignores the text. Any other type gives a plain text
// label.
QWidget* MakeStatic(WindowObject* w, QWidget* parent, const QString& text) {
    DWORD type = w->style & SS_TYPEMASK;
    if (type == SS_ETCHEDHORZ) {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    QLabel* label = MakeStaticLabel(w, parent);
    if (type == SS_ICON) {
        // The handle from LoadImageA is used as an IconObject pointer. If the load gives null, the
        // label is still returned, without a picture.
        if (auto* icon = static_cast<IconObject*>(LoadImageA(nullptr, MAKEINTRESOURCE(w->imageId), IMAGE_ICON, 32, 32, 0)))
            label->setPixmap(icon->Pixmap());
        return label;
    }
    // Plain text keeps markup-like text such as "<b>" showing as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // For example, SS_RIGHT with SS_CENTERIMAGE set aligns the text right and centred vertically;
    // without SS_CENTERIMAGE it sits at the top.
    Qt::Alignment horizontal = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(horizontal | ((w->style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    if (w->style & SS_SUNKEN) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
    }
    return label;
}

QWidget* MakeEdit(WindowObject* w, QWidget* parent, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setFrame((w->style & WS_BORDER) != 0);
    HWND hWnd = w->handle;
    // textEdited fires only for changes the user makes, so text set by code sends no EN_CHANGE.
    QObject::connect(edit, &QLineEdit::textEdited, [hWnd] { NotifyParent(hWnd, EN_CHANGE); });
    return edit;
}

// The plain controls handle no messages of their own, so everything goes to the default procedure.
LRESULT PlainControlProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace

// Returns the window procedure for a class name, or nullptr for a name it does not know. The names
// match the ones CreateControlWidget builds widgets for.
WNDPROC ControlProcFor(const std::string& className) {
    if (className == "ComboBox")
        return &ComboBoxProc;
    if (className == "msctls_trackbar32")
        return &TrackbarProc;
    if (className == "ToolbarWindow32")
        return &ToolbarProc;
    if (className == "msctls_statusbar32")
        return &StatusBarProc;
    if (className == "Button" || className == "Static" || className == "Edit")
        return &PlainControlProc;
    return nullptr;
}

// Picks the widget factory by class name and returns nullptr for an unknown class. It then applies
// the style bits every control shares.
QWidget* CreateControlWidget(WindowObject* w, QWidget* parentWidget, const std::string& utf8) {
    QString text = QString::fromStdString(utf8);
    QWidget* widget = nullptr;
    if (w->className == "Button")
        widget = MakeButton(w, parentWidget, text);
    else if (w->className == "Static")
        widget = MakeStatic(w, parentWidget, text);
    else if (w->className == "Edit")
        widget = MakeEdit(w, parentWidget, text);
    else if (w->className == "ComboBox")
        widget = MakeComboBox(w, parentWidget);
    else if (w->className == "msctls_trackbar32")
        widget = MakeTrackbar(w, parentWidget);
    else if (w->className == "ToolbarWindow32")
        widget = MakeToolbar(w, parentWidget);
    else if (w->className == "msctls_statusbar32")
        widget = MakeStatusBar(w, parentWidget);
    if (widget == nullptr)
        return nullptr;
    // Stores the handle on the widget, so code that holds only a widget or its window can find the
    // window object.
    widget->setProperty("miravell.hwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<qulonglong>(w->handle)));
    // Without WS_TABSTOP, a control that can take focus still takes it on a click, but Tab passes
    // it by. Widgets that never take focus are left as they are.
    if (!(w->style & WS_TABSTOP) && widget->focusPolicy() != Qt::NoFocus)
        widget->setFocusPolicy(Qt::ClickFocus);
    widget->setEnabled(!(w->style & WS_DISABLED));
    RouteMouseMessages(w, widget);
    widget->setVisible((w->style & WS_VISIBLE) != 0);
    return widget;
}
