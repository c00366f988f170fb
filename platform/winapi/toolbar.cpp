// The toolbar: a row of flat tool buttons with images from image lists (normal, and hot
// while the pointer is over a button), labels from its string pool, check buttons that flip
// before their command is sent, and tooltips whose text it asks for in TTN_GETDISPINFOA.
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <cstring>

#include "platform/winapi/controls_internal.h"
#include "platform/winapi/gdi_object.h"
#include "platform/winapi/image_list.h"
#include "platform/winapi/window_object.h"

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kPadding = 7;

class ToolbarWidget : public QWidget {
public:
    ToolbarWidget(HWND hWnd, QWidget* parent) : QWidget(parent), m_hWnd(hWnd) {}
    // A list the toolbar made itself and never handed out is its own to free.
    ~ToolbarWidget() override { ImageList_Destroy(own); }

    struct Button {
        TBBUTTON tb;
        QToolButton* widget = nullptr;  // none for a separator
    };
    std::vector<Button> buttons;
    std::vector<std::string> pool;
    HIMAGELIST normal = nullptr;
    HIMAGELIST hot = nullptr;
    HIMAGELIST own = nullptr;
    QSize buttonSize{24, 22};
    QSize bitmapSize{16, 15};

    void Insert(std::size_t index, const TBBUTTON& tb) {
        Button b{tb, nullptr};
        if (!(tb.fsStyle & TBSTYLE_SEP))
            b.widget = MakeButton(tb);
        buttons.insert(buttons.begin() + static_cast<std::ptrdiff_t>(std::min(index, buttons.size())), b);
        Refresh();
    }

    void Delete(std::size_t index) {
        delete buttons[index].widget;
        buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(index));
        Refresh();
    }

    TBBUTTON Read(std::size_t index) const {
        TBBUTTON tb = buttons[index].tb;
        if (QToolButton* b = buttons[index].widget; b && b->isChecked())
            tb.fsState |= TBSTATE_CHECKED;
        else
            tb.fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
        return tb;
    }

    Button* ByCommand(int id) {
        for (Button& b : buttons)
            if (b.widget && b.tb.idCommand == id)
                return &b;
        return nullptr;
    }

    QRect ItemRect(std::size_t index) const {
        int x = 0;
        for (std::size_t i = 0; i < index; ++i)
            x += Width(buttons[i]);
        return QRect(x, 0, Width(buttons[index]), Height(buttons[index]));
    }

    QSize MaxSize() const {
        QSize total(0, 0);
        for (const Button& b : buttons)
            total = QSize(total.width() + Width(b), std::max(total.height(), Height(b)));
        return total;
    }

    // The window's style as it is now (the program may change it after creation); 0 once it is gone.
    DWORD Style() const {
        WindowObject* w = LookupWindow(m_hWnd);
        return w ? w->style : 0;
    }

    // Images, labels, flatness and places follow the lists, the pool and the sizes.
    void Refresh() {
        bool flat = Style() & TBSTYLE_FLAT;
        for (Button& b : buttons) {
            if (b.widget == nullptr)
                continue;
            b.widget->setAutoRaise(flat);
            b.widget->setIconSize(bitmapSize);
            b.widget->setIcon(IconFor(b.tb.iBitmap));
            b.widget->setText(b.tb.iString >= 0 && static_cast<std::size_t>(b.tb.iString) < pool.size()
                                  ? QString::fromStdString(pool[static_cast<std::size_t>(b.tb.iString)])
                                  : QString());
        }
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].widget)
                buttons[i].widget->setGeometry(ItemRect(i));
    }

protected:
    bool eventFilter(QObject* object, QEvent* e) override {
        if (e->type() != QEvent::ToolTip)
            return false;
        auto* button = static_cast<QToolButton*>(object);
        QString tip = TipFor(button->property("miravell.command").toInt());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, button);
        return true;
    }

private:
    // A button holds its image with the label beneath, and a small padding around both; the
    // size set by TB_SETBUTTONSIZE is the least it takes.
    QSize Natural(const Button& b) const {
        QFontMetrics metrics(b.widget->font());
        QString text = b.widget->text();
        int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
        int textHeight = text.isEmpty() ? 0 : metrics.height();
        return QSize(std::max(bitmapSize.width(), textWidth) + kPadding, bitmapSize.height() + textHeight + kPadding);
    }
    int Width(const Button& b) const {
        return b.widget ? std::max(buttonSize.width(), Natural(b).width()) : kSeparatorWidth;
    }
    int Height(const Button& b) const { return b.widget ? std::max(buttonSize.height(), Natural(b).height()) : 0; }

    QIcon IconFor(int image) const {
        QIcon icon;
        for (auto [list, mode] : {std::pair{normal, QIcon::Normal}, std::pair{hot, QIcon::Active}})
            if (ImageListObject* l = LookupImageList(list); l && image >= 0 && static_cast<std::size_t>(image) < l->images.size())
                icon.addPixmap(l->images[static_cast<std::size_t>(image)], mode);
        return icon;
    }

    // The toolbar asks itself, as its tooltip would ask it; its owner may answer for it.
    QString TipFor(int id) const {
        if (!(Style() & TBSTYLE_TOOLTIPS))
            return {};
        NMTTDISPINFOA info;
        info.hdr = {m_hWnd, static_cast<UINT_PTR>(id), TTN_GETDISPINFOA};
        SendMessageA(m_hWnd, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
        info.szText[sizeof info.szText - 1] = '\0';
        return QString::fromUtf8(info.lpszText ? info.lpszText : info.szText);
    }

    QToolButton* MakeButton(const TBBUTTON& tb) {
        auto* button = new QToolButton(this);
        // Marked first: a reader asking while the button is set up already finds its command.
        button->setProperty("miravell.command", tb.idCommand);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(tb.fsStyle & TBSTYLE_CHECK);
        button->setChecked(tb.fsState & TBSTATE_CHECKED);
        button->setEnabled(tb.fsState & TBSTATE_ENABLED);
        button->installEventFilter(this);
        button->show();
        // A check button has flipped by the time its command arrives.
        HWND hWnd = m_hWnd;
        WORD id = static_cast<WORD>(tb.idCommand);
        QObject::connect(button, &QToolButton::clicked, [hWnd, id] {
            SendMessageA(GetParent(hWnd), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hWnd));
        });
        return button;
    }

    HWND m_hWnd;
};

// Images from a bitmap resource go into a list of the toolbar's own.
LRESULT AddBitmap(ToolbarWidget* bar, const TBADDBITMAP* add) {
    if (add == nullptr)
        return -1;
    HBITMAP bitmap = LoadBitmapA(add->hInst, MAKEINTRESOURCE(static_cast<UINT>(add->nID)));
    if (bitmap == nullptr)
        return -1;
    if (bar->own == nullptr)
        bar->own = ImageList_Create(bar->bitmapSize.width(), bar->bitmapSize.height(), ILC_COLORDDB, 8, 8);
    int first = ImageList_AddMasked(bar->own, bitmap, 0);
    DeleteObject(bitmap);
    if (bar->normal == nullptr)
        bar->normal = bar->own;
    bar->Refresh();
    return first;
}

// Strings follow one another, each ending in a zero, the last followed by another zero.
LRESULT AddStrings(ToolbarWidget* bar, LPCSTR strings) {
    if (strings == nullptr || *strings == '\0')
        return -1;
    LRESULT first = static_cast<LRESULT>(bar->pool.size());
    for (LPCSTR s = strings; *s != '\0'; s += std::strlen(s) + 1)
        bar->pool.emplace_back(s);
    bar->Refresh();
    return first;
}

}  // namespace

QWidget* MakeToolbar(WindowObject* w, QWidget* parent) { return new ToolbarWidget(w->handle, parent); }

LRESULT ToolbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ToolbarWidget* bar = WidgetOf<ToolbarWidget>(hWnd);
    if (bar == nullptr)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    std::size_t index = static_cast<std::size_t>(wParam);
    bool valid = index < bar->buttons.size();
    switch (msg) {
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBITMAP: return AddBitmap(bar, reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDSTRINGA: return wParam == 0 ? AddStrings(bar, reinterpret_cast<LPCSTR>(lParam)) : -1;
    case TB_ADDBUTTONSA:
        if (lParam == 0)
            return FALSE;
        for (std::size_t i = 0; i < static_cast<std::size_t>(wParam); ++i)
            bar->Insert(bar->buttons.size(), reinterpret_cast<const TBBUTTON*>(lParam)[i]);
        return TRUE;
    case TB_INSERTBUTTONA:
        if (lParam == 0)
            return FALSE;
        bar->Insert(index, *reinterpret_cast<const TBBUTTON*>(lParam));
        return TRUE;
    case TB_DELETEBUTTON:
        if (!valid)
            return FALSE;
        bar->Delete(index);
        return TRUE;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(bar->buttons.size());
    case TB_GETBUTTON:
        if (!valid || lParam == 0)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = bar->Read(index);
        return TRUE;
    case TB_GETITEMRECT: {
        if (!valid || lParam == 0)
            return FALSE;
        QRect r = bar->ItemRect(index);
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    case TB_GETMAXSIZE: {
        if (lParam == 0)
            return FALSE;
        QSize size = bar->MaxSize();
        *reinterpret_cast<SIZE*>(lParam) = SIZE{size.width(), size.height()};
        return TRUE;
    }
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
        QSize size(LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        (msg == TB_SETBUTTONSIZE ? bar->buttonSize : bar->bitmapSize) = size;
        bar->Refresh();
        return TRUE;
    }
    case TB_SETIMAGELIST:
    case TB_SETHOTIMAGELIST: {
        HIMAGELIST& slot = msg == TB_SETIMAGELIST ? bar->normal : bar->hot;
        HIMAGELIST previous = std::exchange(slot, reinterpret_cast<HIMAGELIST>(lParam));
        // The caller now holds the toolbar's own list and frees it.
        if (previous == bar->own)
            bar->own = nullptr;
        bar->Refresh();
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(bar->normal);
    case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(bar->hot);
    case TB_CHECKBUTTON:
    case TB_ISBUTTONCHECKED: {
        ToolbarWidget::Button* b = bar->ByCommand(static_cast<int>(wParam));
        if (b == nullptr)
            return msg == TB_CHECKBUTTON ? FALSE : -1;
        if (msg == TB_ISBUTTONCHECKED)
            return b->widget->isChecked() ? 1 : 0;
        const QSignalBlocker quiet(b->widget);
        b->widget->setChecked(lParam != 0);
        return TRUE;
    }
    case WM_STYLECHANGED:
        bar->Refresh();
        return 0;
    default: return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
