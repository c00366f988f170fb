// The trackbar: a QSlider with a clamped position, scroll messages while it moves and a
// release notification when the mouse lets go of it.
#include <QEvent>
#include <QSlider>

#include "platform/winapi/controls_internal.h"
#include "platform/winapi/window_object.h"

namespace {

// The channel pages by a fifth of the range, as users of the program expect.
void SetPageSize(QSlider* slider) { slider->setPageStep(std::max(1, (slider->maximum() - slider->minimum()) / 5)); }

class ReleaseWatcher : public QObject {
public:
    explicit ReleaseWatcher(HWND hWnd, QObject* parent) : QObject(parent), m_hWnd(hWnd) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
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

}  // namespace

QWidget* MakeTrackbar(WindowObject* w, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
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
    default: return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
