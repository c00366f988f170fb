// The trackbar: a QSlider with a clamped position, scroll messages while it moves and a
// release notification when the mouse lets go of it (or a key that moved it comes up). Given a
// peak strip, it draws the strip in its channel: the part before the thumb in the highlight
// colour, the rest muted, clipped columns marked, the thumb over it.
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>
#include <algorithm>
#include <vector>

#include "platform/winapi/commctrl.h"
#include "platform/winapi/controls_internal.h"
#include "platform/winapi/window_object.h"

namespace {

// The channel pages by a fifth of the range, as users of the program expect.
void SetPageSize(QSlider* slider) { slider->setPageStep(std::max(1, (slider->maximum() - slider->minimum()) / 5)); }

// A slider whose channel may show a strip of peaks.
class PeakSlider : public QSlider {
public:
    explicit PeakSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

    void SetStrip(const TBPEAKSTRIP* strip) {
        std::vector<TBPEAK> peaks;
        UINT known = 0;
        if (strip != nullptr && strip->peaks != nullptr && strip->columns > 0) {
            peaks.assign(strip->peaks, strip->peaks + strip->columns);
            known = std::min(strip->known, strip->columns);
        }
        // The same strip again (a steady take's tick) leaves the slider alone: nothing would change.
        const auto same = [](const TBPEAK& a, const TBPEAK& b) { return a.lo == b.lo && a.hi == b.hi; };
        if (known == m_known && std::equal(peaks.begin(), peaks.end(), m_peaks.begin(), m_peaks.end(), same))
            return;
        m_peaks = std::move(peaks);
        m_known = known;
        update();
    }
    bool HasStrip() const { return !m_peaks.empty(); }

    // The channel's span the thumb's centre travels, as tall as the control allows (a quiet take
    // stays readable), in the widget's pixels. Kept for the size and style it was worked out for:
    // the window asks for it at every tick.
    QRect Channel() const {
        if (m_channelFor.size != size() || m_channelFor.style != style() || m_channelFor.ratio != devicePixelRatioF()) {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
            const int half = handle.width() / 2;
            m_channel = QRect(half, 1, std::max(1, width() - 2 * half), std::max(2, height() - 2));
            m_channelFor = {size(), style(), devicePixelRatioF()};
        }
        return m_channel;
    }
    int Columns() const { return std::max(1, static_cast<int>(Channel().width() * devicePixelRatioF())); }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (m_peaks.empty()) {
            QSlider::paintEvent(e);
            return;
        }
        QPainter p(this);
        PaintStrip(&p);
        // The thumb (and the ticks) over the strip, without the plain groove.
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        opt.subControls = QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
        style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
    }

private:
    void PaintStrip(QPainter* p) const {
        const QRect channel = Channel();
        const qreal ratio = devicePixelRatioF();
        // Drawn in the screen's own pixels, one column each, so that scale 2 is as crisp as 1.
        p->save();
        p->scale(1 / ratio, 1 / ratio);
        const int left = static_cast<int>(channel.left() * ratio);
        const int top = static_cast<int>(channel.top() * ratio);
        const int height = std::max(2, static_cast<int>(channel.height() * ratio));
        const int width = static_cast<int>(channel.width() * ratio);
        const double middle = top + height / 2.0;
        const double scale = (height / 2.0 - 1) / 32768.0;
        const QPalette& pal = palette();
        const QColor played = pal.color(QPalette::Highlight);
        // Muted: the text colour halfway to the window's, which a high-contrast theme keeps apart.
        const QColor text = pal.color(QPalette::WindowText), window = pal.color(QPalette::Window);
        const QColor rest((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                          (text.blue() + window.blue()) / 2);
        const QRgb clip = qRgb(220, 30, 30);
        const QRgb playedRgb = qPremultiply(played.rgba()), restRgb = qPremultiply(rest.rgba());
        const int range = std::max(1, maximum() - minimum());
        const int thumb = static_cast<int>(static_cast<double>(value() - minimum()) * width / range);
        const size_t n = m_peaks.size();
        // Columns written into an image and laid down at once: a paint call per column cost more
        // than the rest of the window's tick.
        QImage strip(std::max(1, width), height, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        const int mark = std::min(height, 2 * static_cast<int>(ratio));
        auto column = [&](int x, int from, int to, QRgb colour) {
            for (int y = std::max(0, from); y < std::min(height, to); ++y)
                reinterpret_cast<QRgb*>(strip.scanLine(y))[x] = colour;
        };
        for (int x = 0; x < width; ++x) {
            const size_t c = static_cast<size_t>(static_cast<uint64_t>(x) * n / static_cast<uint64_t>(width));
            if (c >= m_known)
                break;
            const TBPEAK k = m_peaks[c];
            const int y0 = static_cast<int>(middle - k.hi * scale);
            const int y1 = std::max(y0 + 1, static_cast<int>(middle - k.lo * scale) + 1);  // silence is a hairline
            column(x, y0 - top, y1 - top, x < thumb ? playedRgb : restRgb);
            if (k.hi >= 32767 || k.lo <= -32768) {  // clipped: marked at both edges of the channel
                column(x, 0, mark, clip);
                column(x, height - mark, height, clip);
            }
        }
        p->drawImage(left, top, strip);
        p->restore();
    }

    std::vector<TBPEAK> m_peaks;
    UINT m_known = 0;
    struct ChannelFor {
        QSize size;
        const QStyle* style = nullptr;
        qreal ratio = 0;
    };
    mutable QRect m_channel;
    mutable ChannelFor m_channelFor;
};

bool IsMovingKey(int key) {
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End: return true;
    default: return false;
    }
}

class ReleaseWatcher : public QObject {
public:
    explicit ReleaseWatcher(HWND hWnd, QObject* parent) : QObject(parent), m_hWnd(hWnd) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // A key that moved the thumb lets go of it as the mouse does, once it comes up.
        const bool keyUp = e->type() == QEvent::KeyRelease && IsMovingKey(static_cast<QKeyEvent*>(e)->key()) &&
                           !static_cast<QKeyEvent*>(e)->isAutoRepeat();
        if (e->type() == QEvent::MouseButtonRelease || keyUp) {
            NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd)), NM_RELEASEDCAPTURE};
            // After the slider has seen the release, so the thumb has settled first.
            HWND hWnd = m_hWnd;
            QMetaObject::invokeMethod(parent(), [hWnd, header] {
                NMHDR copy = header;
                if (IsWindow(hWnd))
                    SendMessageA(GetParent(hWnd), WM_NOTIFY, copy.idFrom, reinterpret_cast<LPARAM>(&copy));
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    HWND m_hWnd;
};

WORD ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return TB_TOP;
    case QAbstractSlider::SliderToMaximum: return TB_BOTTOM;
    default: return TB_THUMBTRACK;
    }
}

QString CopiedText(LPARAM lParam) {
    return lParam ? QString::fromUtf8(reinterpret_cast<const char*>(lParam)) : QString();
}

}  // namespace

QWidget* MakeTrackbar(WindowObject* w, QWidget* parent) {
    auto* slider = new PeakSlider(parent);
    slider->setRange(0, 100);
    slider->setValue(0);
    SetPageSize(slider);
    slider->setTickPosition((w->style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
    HWND hWnd = w->handle;
    slider->installEventFilter(new ReleaseWatcher(hWnd, slider));
    // Only the user's moves are reported; positions set by messages are not. The slider
    // has already taken its new position when it names the action.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, [hWnd, slider](int action) {
        SendMessageA(GetParent(hWnd), WM_HSCROLL, MAKEWPARAM(ScrollCode(action), static_cast<WORD>(slider->sliderPosition())),
                     reinterpret_cast<LPARAM>(hWnd));
    });
    return slider;
}

LRESULT TrackbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    QSlider* slider = WidgetOf<QSlider>(hWnd);
    if (slider == nullptr)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    const QSignalBlocker quiet(slider);
    auto* strip = dynamic_cast<PeakSlider*>(slider);
    switch (msg) {
    case TBM_GETPOS: return slider->value();
    case TBM_GETRANGEMIN: return slider->minimum();
    case TBM_GETRANGEMAX: return slider->maximum();
    case TBM_SETPOS: slider->setValue(static_cast<int>(lParam)); return 0;  // QSlider clamps to its range
    case TBM_SETRANGE:
        slider->setRange(static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                         static_cast<int>(HIWORD(static_cast<DWORD_PTR>(lParam))));
        SetPageSize(slider);
        return 0;
    case TBM_SETRANGEMIN: slider->setMinimum(static_cast<int>(lParam)); SetPageSize(slider); return 0;
    case TBM_SETRANGEMAX: slider->setMaximum(static_cast<int>(lParam)); SetPageSize(slider); return 0;
    case TBM_GETPEAKCOLUMNS: return strip ? strip->Columns() : 0;
    case TBM_SETPEAKSTRIP:
        if (strip)
            strip->SetStrip(reinterpret_cast<const TBPEAKSTRIP*>(lParam));
        return 0;
    case TBM_SETVALUETEXT: slider->setProperty("miravell.valueText", CopiedText(lParam)); return 0;
    case TBM_SETDESCRIPTION: slider->setProperty("miravell.description", CopiedText(lParam)); return 0;
    default: return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
