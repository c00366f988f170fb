// Statics paint through their parent's colour request: before painting, the parent is sent
// WM_CTLCOLORSTATIC with a device context; a handler that answers a brush has selected the
// font, text colour and background mode the text is drawn with. No brush: an ordinary static.
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>

#include "platform/winapi/controls_internal.h"
#include "platform/winapi/gdi_object.h"
#include "platform/winapi/window_object.h"

namespace {

QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ColorRefOf(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

class StaticLabel : public QLabel {
public:
    StaticLabel(HWND hWnd, QWidget* parent) : QLabel(parent), m_hWnd(hWnd) {
        // Marked before it has text, so a reader that asks early already finds the window behind it.
        setProperty("miravell.hwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<qulonglong>(hWnd)));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        DeviceContext dc;
        dc.font = LookupWindow(m_hWnd) ? LookupWindow(m_hWnd)->font : nullptr;
        dc.textColor = ColorRefOf(palette().color(foregroundRole()));
        dc.bkColor = ColorRefOf(palette().color(backgroundRole()));
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageA(GetParent(m_hWnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(m_hWnd)));
        if (brush == nullptr || !pixmap().isNull()) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        if (dc.font != nullptr)
            painter.setFont(dc.font->font);
        QRect area = contentsRect();
        int flags = static_cast<int>(alignment());
        if (dc.bkMode == OPAQUE)
            painter.fillRect(painter.boundingRect(area, flags, text()), ColorOf(dc.bkColor));
        painter.setPen(ColorOf(dc.textColor));
        painter.drawText(area, flags, text());
    }

private:
    HWND m_hWnd;
};

}  // namespace

QLabel* MakeStaticLabel(WindowObject* w, QWidget* parent) { return new StaticLabel(w->handle, parent); }
