// The status bar: parts with right edges (-1 reaching the right side), each a sunken text
// field, and a size grip; along the bottom of its parent at its own height (CCS_BOTTOM).
// A part set with SBT_OWNERDRAW has no text: each time it paints, the parent is sent
// WM_DRAWITEM with a device context on the part and draws it with the drawing calls.
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QSizeGrip>
#include <cstring>

#include "platform/winapi/controls_internal.h"
#include "platform/winapi/gdi_object.h"
#include "platform/winapi/text_change_hooks.h"
#include "platform/winapi/window_object.h"

namespace {

class StatusPart : public QLabel {
public:
    StatusPart(HWND bar, UINT index, QWidget* parent) : QLabel(parent), m_bar(bar), m_index(index) {}

    void SetOwnerDraw(UINT_PTR data) {
        m_ownerDraw = true;
        m_data = data;
        setText(QString());
        // The owner's rectangle only: the part's border stays as it is.
        update(contentsRect());
    }
    void SetText(const QString& text) {
        const bool wasOwnerDrawn = m_ownerDraw;
        m_ownerDraw = false;
        setText(text);
        // The label repaints only for a new text: the owner's drawing must go even when the text
        // stays empty.
        if (wasOwnerDrawn)
            update();
    }
    bool OwnerDraw() const { return m_ownerDraw; }
    UINT_PTR Data() const { return m_data; }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!m_ownerDraw) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        // The owner draws in the bar's coordinates, inside the part's border.
        painter.translate(-pos());
        const QRect inside = contentsRect().translated(pos());
        painter.setClipRect(inside);
        DeviceContext dc;
        dc.painter = &painter;
        DRAWITEMSTRUCT item;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(m_bar));
        item.itemID = m_index;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = m_bar;
        item.hDC = &dc;
        item.rcItem = RECT{inside.left(), inside.top(), inside.left() + inside.width(), inside.top() + inside.height()};
        item.itemData = m_data;
        SendMessageA(GetParent(m_bar), WM_DRAWITEM, static_cast<WPARAM>(item.CtlID), reinterpret_cast<LPARAM>(&item));
    }

private:
    HWND m_bar;
    UINT m_index;
    bool m_ownerDraw = false;
    UINT_PTR m_data = 0;
};

constexpr int kMaxParts = 256;
constexpr int kGripWidth = 16;

class StatusBarWidget : public QWidget {
public:
    StatusBarWidget(WindowObject* w, QWidget* parent) : QWidget(parent), m_hWnd(w->handle) {
        if (w->style & SBARS_SIZEGRIP)
            m_grip = new QSizeGrip(this);
        SetParts({-1});
    }

    void SetParts(const std::vector<int>& edges) {
        std::vector<std::string> texts;
        for (QLabel* part : m_parts) {
            texts.push_back(part->text().toStdString());
            delete part;
        }
        m_parts.clear();
        m_edges = edges;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            auto* part = new StatusPart(m_hWnd, static_cast<UINT>(i), this);
            part->setFrameShape(QFrame::Panel);
            part->setFrameShadow(QFrame::Sunken);
            part->setTextFormat(Qt::PlainText);
            part->setText(i < texts.size() ? QString::fromStdString(texts[i]) : QString());
            part->show();
            m_parts.push_back(part);
        }
        Place();
    }

    const std::vector<int>& Edges() const { return m_edges; }
    StatusPart* Part(std::size_t i) const { return i < m_parts.size() ? m_parts[i] : nullptr; }
    int OwnHeight() const { return QFontMetrics(font()).height() + 8; }

protected:
    void resizeEvent(QResizeEvent*) override { Place(); }

private:
    void Place() {
        int left = 0;
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            int right = m_edges[i] < 0 ? width() : std::min(m_edges[i], width());
            m_parts[i]->setGeometry(left, 2, std::max(0, right - left - 2), height() - 2);
            left = right;
        }
        if (m_grip)
            m_grip->setGeometry(width() - kGripWidth, height() - kGripWidth, kGripWidth, kGripWidth);
    }

    HWND m_hWnd;
    std::vector<int> m_edges;
    std::vector<StatusPart*> m_parts;
    QSizeGrip* m_grip = nullptr;
};

void AlignToParent(WindowObject* w, StatusBarWidget* bar) {
    if ((w->style & CCS_ALIGNMASK) != CCS_BOTTOM || bar->parentWidget() == nullptr)
        return;
    QWidget* parent = bar->parentWidget();
    int height = bar->OwnHeight();
    bar->setGeometry(0, parent->height() - height, parent->width(), height);
}

}  // namespace

QWidget* MakeStatusBar(WindowObject* w, QWidget* parent) { return new StatusBarWidget(w, parent); }

LRESULT StatusBarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    StatusBarWidget* bar = WidgetOf<StatusBarWidget>(hWnd);
    if (bar == nullptr)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        AlignToParent(LookupWindow(hWnd), bar);
        return 0;
    case SB_SETPARTS: {
        int count = static_cast<int>(wParam);
        if (count <= 0 || count > kMaxParts || lParam == 0)
            return FALSE;
        const int* edges = reinterpret_cast<const int*>(lParam);
        bar->SetParts(std::vector<int>(edges, edges + count));
        return TRUE;
    }
    case SB_GETPARTS: {
        const std::vector<int>& edges = bar->Edges();
        if (lParam != 0)
            std::copy_n(edges.begin(), std::min<std::size_t>(wParam, edges.size()), reinterpret_cast<int*>(lParam));
        return static_cast<LRESULT>(edges.size());
    }
    case SB_SETTEXT: {
        // The low byte names the part; drawing type 0 is the sunken field every part has, and
        // SBT_OWNERDRAW hands the drawing to the parent, lParam being the parent's own data.
        StatusPart* part = bar->Part(LOBYTE(wParam));
        if (part == nullptr)
            return FALSE;
        if (wParam & SBT_OWNERDRAW) {
            part->SetOwnerDraw(static_cast<UINT_PTR>(lParam));
        } else {
            QString text = QString::fromUtf8(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            if (part->OwnerDraw() || part->text() != text) {
                part->SetText(text);
                TellStatusPartChanged(part);  // the status line is how the window says what it is doing
            }
        }
        return TRUE;
    }
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
        // The high word tells the drawing type; an owner-drawn part answers its data instead.
        StatusPart* part = bar->Part(LOBYTE(wParam));
        if (part == nullptr)
            return 0;
        if (part->OwnerDraw())
            return msg == SB_GETTEXT ? static_cast<LRESULT>(part->Data()) : MAKELONG(0, static_cast<WORD>(SBT_OWNERDRAW));
        std::string text = part->text().toStdString();
        if (msg == SB_GETTEXT && lParam != 0)
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(text.size()), 0));
    }
    case SB_SETTIPTEXTA:
    case SB_SETPARTVALUEA: {
        // A part's tip names it for readers; an owner-drawn part's value is what they read out.
        StatusPart* part = bar->Part(LOBYTE(wParam));
        if (part == nullptr)
            return FALSE;
        const QString text = QString::fromUtf8(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        if (msg == SB_SETTIPTEXTA) {
            part->setToolTip(text);
            part->setAccessibleName(text);
        } else if (part->accessibleDescription() != text) {
            part->setAccessibleDescription(text);  // the meter sets it ten times a second: tell readers of changes only
        }
        return TRUE;
    }
    default: return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
