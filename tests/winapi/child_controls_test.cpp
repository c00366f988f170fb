// The window system's child controls made outside a template (status bar, toolbar), image
// lists, the colour request statics paint with, and mouse and cursor messages to controls.
#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/winapi/gdi_object.h"
#include "platform/winapi/image_list.h"
#include "platform/winapi/mouse_cursor.h"
#include "tests/winapi/dialog_fixture.h"

namespace {

using fixture::DialogRun;


// Creates a child window of className with empty text in a 10 by 10 rectangle at the parent's
// origin, passing the control id through the menu parameter, where a child window takes its id;
// the tests check for null when the class is unknown, WS_CHILD is missing or the parent is a
// made-up handle.
HWND Child(HWND parent, LPCSTR className, DWORD style, int id) {
    return CreateWindowExA(0, className, "", style, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           nullptr, nullptr);
}

TEST(ChildControls, AStatusBarPlacesItselfAlongTheBottomAndKeepsItsParts) {
    DialogRun run;
    HWND bar = nullptr;
    run.body = [&](HWND h) {
        EXPECT_EQ(nullptr, Child(h, "NoSuchClass", WS_CHILD | WS_VISIBLE, 70));
        EXPECT_EQ(nullptr, Child(h, "msctls_statusbar32", WS_VISIBLE, 71)) << "a control is a child";
        EXPECT_EQ(nullptr, Child(reinterpret_cast<HWND>(0x1), "msctls_statusbar32", WS_CHILD, 72));

        // The 10 by 10 rectangle Child gives is not kept: with CCS_BOTTOM the bar spans the
        // parent's whole client width and sits on its bottom edge. With a client 300 high and a
        // bar 22 high, the bar's y is 278, so y plus height meets client.bottom.
        bar = Child(h, "msctls_statusbar32", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM, 77);
        ASSERT_NE(nullptr, bar);
        EXPECT_EQ(bar, GetDlgItem(h, 77));
        EXPECT_EQ(h, GetParent(bar));
        RECT client;
        GetClientRect(h, &client);
        QRect placed = Widget(bar)->geometry();
        EXPECT_EQ(client.right, placed.width());
        EXPECT_EQ(client.bottom, placed.y() + placed.height());
        EXPECT_GT(placed.height(), 10) << "its own height, not the rectangle's";

        // Each entry is a part's right edge, and -1 runs the last part to the bar's right edge; a
        // count of 0 is refused, and a count of 2 gives parts 0 and 1 only.
        int parts[] = {50, -1};
        EXPECT_FALSE(SendMessageA(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(parts)));
        EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts)));
        EXPECT_TRUE(SendMessageA(bar, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("right")));
        EXPECT_FALSE(SendMessageA(bar, SB_SETTEXT, 2, reinterpret_cast<LPARAM>("none"))) << "there is no part 2";
        // The length is in the low word: "right" gives 5, and part 0, never given text, gives 0.
        EXPECT_EQ(5, LOWORD(SendMessageA(bar, SB_GETTEXTLENGTH, 1, 0)));
        EXPECT_EQ(0, LOWORD(SendMessageA(bar, SB_GETTEXTLENGTH, 0, 0)));

        // Once the bar exists, an explicit move takes the given rectangle exactly, unlike the
        // placement at creation.
        EXPECT_TRUE(MoveWindow(bar, 3, 4, 50, 20, TRUE));
        EXPECT_EQ(QRect(3, 4, 50, 20), Widget(bar)->geometry());
    };
    fixture::RunDialog(run);
    // RunDialog has returned, so the dialog is gone, and the bar was destroyed with it.
    EXPECT_FALSE(IsWindow(bar)) << "it goes with its parent";
}

// A bitmap resource of two 24-pixel cells: grey, with a magenta pixel in the first.
const ResourceModule* BitmapModule() {
    // The BMP bytes are built once and kept for the whole process, because the resource entry
    // below points into them rather than holding a copy of its own.
    static QByteArray bytes = [] {
        QImage image(48, 24, QImage::Format_RGB32);
        image.fill(qRgb(192, 192, 192));
        image.setPixel(3, 3, qRgb(255, 0, 255));
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return out;
    }();
    static const ResourceModule module = [] {
        ResourceModule m;
        // Only bitmap id 5 is present, so loading id 6 from this module fails.
        m.bitmaps[5] = {reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
        return m;
    }();
    return &module;
}

TEST(ImageLists, AMaskedAddCutsTheBitmapAndMakesTheKeyTransparent) {
    HBITMAP bitmap = LoadBitmapA(BitmapModule(), MAKEINTRESOURCE(5));
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(nullptr, LoadBitmapA(BitmapModule(), MAKEINTRESOURCE(6)));
    // A zero image width is refused outright.
    EXPECT_EQ(nullptr, ImageList_Create(0, 24, ILC_MASK, 4, 1));
    // The same adds run with and without ILC_MASK, to show that only a masked list turns the key
    // colour transparent.
    for (UINT flags : {ILC_COLORDDB | ILC_MASK, ILC_COLORDDB}) {
        HIMAGELIST list = ImageList_Create(24, 24, flags, 4, 1);
        EXPECT_EQ(0, ImageList_AddMasked(list, bitmap, RGB(255, 0, 255)));
        // Each add cuts the 48-pixel-wide bitmap into two 24-pixel images, so the first add starts
        // at index 0, the second at index 2, and the list ends up holding 4 images.
        EXPECT_EQ(2, ImageList_AddMasked(list, bitmap, RGB(255, 0, 255))) << "a second add follows the first";
        ASSERT_EQ(4, ImageList_GetImageCount(list));
        QImage first = LookupImageList(list)->images[0].toImage();
        // Pixel (3,3) of the first image is the magenta key pixel: alpha 0 when masked, 255 when
        // not; its grey neighbour at (4,3) stays opaque either way.
        EXPECT_EQ((flags & ILC_MASK) ? 0 : 255, qAlpha(first.pixel(3, 3)));
        EXPECT_EQ(255, qAlpha(first.pixel(4, 3)));
        EXPECT_TRUE(ImageList_Destroy(list));
        // After destruction the stale handle is refused: an add returns -1, and a second destroy
        // returns false.
        EXPECT_EQ(-1, ImageList_AddMasked(list, bitmap, 0)) << "a destroyed list takes nothing";
        EXPECT_FALSE(ImageList_Destroy(list));
    }
    EXPECT_TRUE(DeleteObject(bitmap));
    // A second delete of the same bitmap fails.
    EXPECT_FALSE(DeleteObject(bitmap));
}

TEST(ChildControls, AToolbarFreesTheListItMadeUnlessItHandedItOver) {
    // The count is taken at the start so that lists left alive by other tests do not affect the
    // comparisons below.
    std::size_t before = LiveImageListCount();
    DialogRun run;
    run.body = [&](HWND h) {
        // wParam 2 says the bitmap holds two button images; the message returns the index of the
        // first one added, 0 here.
        TBADDBITMAP add{BitmapModule(), 5};
        HWND kept = Child(h, "ToolbarWindow32", WS_CHILD | WS_VISIBLE, 80);
        // A 24 by 24 button image size makes the 48-wide bitmap yield exactly two images.
        SendMessageA(kept, TB_SETBITMAPSIZE, 0, MAKELONG(24, 24));
        EXPECT_EQ(0, SendMessageA(kept, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&add)));
        auto own = reinterpret_cast<HIMAGELIST>(SendMessageA(kept, TB_GETIMAGELIST, 0, 0));
        EXPECT_EQ(2, ImageList_GetImageCount(own));
        // Setting a null list returns the previous one, the list the toolbar made itself; from
        // then on the caller owns it, so destroying the toolbar leaves it alive and the test must
        // free it.
        EXPECT_EQ(own, reinterpret_cast<HIMAGELIST>(SendMessageA(kept, TB_SETIMAGELIST, 0, 0)));
        DestroyWindow(kept);
        EXPECT_EQ(before + 1, LiveImageListCount()) << "handed over: the caller frees it";
        EXPECT_TRUE(ImageList_Destroy(own));

        // This toolbar keeps its list, so destroying the window frees it and the count returns to
        // where it started.
        HWND owning = Child(h, "ToolbarWindow32", WS_CHILD | WS_VISIBLE, 81);
        SendMessageA(owning, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&add));
        EXPECT_EQ(before + 1, LiveImageListCount());
        DestroyWindow(owning);
        EXPECT_EQ(before, LiveImageListCount());
    };
    fixture::RunDialog(run);
}

// The label's procedure, watched: what reaches it, and how it answers the hit test.
std::vector<UINT> g_seen;
// The test switches this between HTTRANSPARENT and HTCLIENT to choose the label's answer to the
// hit test.
LRESULT g_hit = HTCLIENT;
// Holds the label's original procedure, returned when subclassing; it is used for chaining and put
// back at the end.
WNDPROC g_labelProc = nullptr;
// Records every message, answers the hit test with g_hit, and handles WM_SETCURSOR itself by
// setting the hand cursor and returning TRUE; every other message goes on to the original
// procedure.
LRESULT WatchedLabel(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back(msg);
    if (msg == WM_NCHITTEST)
        return g_hit;
    if (msg == WM_SETCURSOR) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
    }
    return CallWindowProcA(g_labelProc, hWnd, msg, wParam, lParam);
}

void Press(QWidget* w) {
    QPointF at(2, 3);
    // The global position is mapped from the same local point, so both coordinates agree;
    // sendEvent delivers the event synchronously, so its messages are already recorded when it
    // returns.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void Enter(QWidget* w) {
    QPointF at(2, 3);
    // Entering is where the control is asked for its cursor, so WM_SETCURSOR can only follow this
    // event.
    QEnterEvent enter(at, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &enter);
}

TEST(Mouse, AControlGetsClicksAndSetsThePointerOnlyWhenItsHitTestAnswersClient) {
    DialogRun run;
    run.body = [&](HWND h) {
        HWND label = GetDlgItem(h, fixture::kLabel);
        EXPECT_EQ(HTTRANSPARENT, SendMessageA(label, WM_NCHITTEST, 0, 0)) << "a static without SS_NOTIFY";
        EXPECT_EQ(HTCLIENT, SendMessageA(GetDlgItem(h, fixture::kButton), WM_NCHITTEST, 0, 0));

        g_labelProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedLabel)));
        g_hit = HTTRANSPARENT;
        g_seen.clear();
        Enter(Widget(label));
        Press(Widget(label));
        // With a transparent answer, each event produces only the hit test: no WM_SETCURSOR, no
        // WM_LBUTTONDOWN, and no cursor set on the widget.
        EXPECT_EQ((std::vector<UINT>{WM_NCHITTEST, WM_NCHITTEST}), g_seen);
        EXPECT_FALSE(Widget(label)->testAttribute(Qt::WA_SetCursor));

        g_hit = HTCLIENT;
        g_seen.clear();
        Enter(Widget(label));
        Press(Widget(label));
        // With HTCLIENT, the enter event gives a hit test followed by the cursor request, and the
        // press gives a hit test followed by the button message.
        EXPECT_EQ((std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_NCHITTEST, WM_LBUTTONDOWN}), g_seen);
        EXPECT_EQ(Qt::PointingHandCursor, Widget(label)->cursor().shape());
        // The original procedure is put back so that messages during teardown do not reach
        // WatchedLabel.
        SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_labelProc));
    };
    fixture::RunDialog(run);
}

// The dialog's procedure, answering the colour request for the label.
bool g_answer = false;
WNDPROC g_dialogProc = nullptr;
// While g_answer is set, answers the label's colour request by selecting the label's own font into
// the DC passed in wParam (so the text keeps its size), red text, a transparent background and the
// null brush; otherwise the request goes on to the saved procedure.
LRESULT ColouringDialog(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORSTATIC && g_answer) {
        auto hdc = reinterpret_cast<HDC>(wParam);
        SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageA(reinterpret_cast<HWND>(lParam), WM_GETFONT, 0, 0)));
        SetTextColor(hdc, RGB(255, 0, 0));
        SetBkMode(hdc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    return CallWindowProcA(g_dialogProc, hWnd, msg, wParam, lParam);
}

// Reddish pixels: the text is smoothed, so few are pure red.
int RedPixels(QWidget* w) {
    // Grabbing paints the widget, and the colour request is sent during that paint, so each call
    // sees the current setting of g_answer.
    QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 90 && qBlue(image.pixel(x, y)) < 90;
    return n;
}

TEST(Drawing, AStaticPaintsWithWhatItsParentsColourRequestSelected) {
    DialogRun run;
    run.body = [&](HWND h) {
        QWidget* label = Widget(GetDlgItem(h, fixture::kLabel));
        g_dialogProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ColouringDialog)));
        g_answer = false;
        EXPECT_EQ(0, RedPixels(label)) << "no brush: an ordinary static";
        g_answer = true;
        EXPECT_GT(RedPixels(label), 0);
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialogProc));
        // The fixture records only what reaches its dialog procedure, so at least one request,
        // from the unanswered paint, must have been passed on to it.
        EXPECT_GE(std::count_if(run.received.begin(), run.received.end(), [](const ReceivedMessage& m) { return m.msg == WM_CTLCOLORSTATIC; }), 1)
            << "the request reaches the dialog's own procedure when nobody answers it";
    };
    fixture::RunDialog(run);
}

// The style's own drawing of a group box with the frame's title, size, font and palette.
QImage PlainGroupBox(QWidget* frame, const QString& title) {
    // A standalone QGroupBox with the frame's title, font, palette and size serves as the
    // reference; WA_DontShowOnScreen lets it be shown and polished without any window appearing.
    QGroupBox plain(title);
    plain.setFont(frame->font());
    plain.setPalette(frame->palette());
    plain.resize(frame->size());
    plain.setAttribute(Qt::WA_DontShowOnScreen);
    plain.show();
    return plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Converted to RGB32 like the reference, so the two images compare pixel for pixel.
QImage Drawn(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The same picture, but for rounding where a half-clear fill is laid on the window's colour.
::testing::AssertionResult Alike(const QImage& a, const QImage& b) {
    // Sizes are checked first because the loop indexes both images with the same coordinates.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The largest single-channel difference over all pixels is kept; with the limit of 2,
            // 128 against 130 passes and 128 against 131 fails.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    if (worst <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a pixel differs by " << worst;
}

TEST(Drawing, AGroupBoxDrawsAsTheStyleDoesAfterEachChangeOfItsLook) {
    DialogRun run;
    run.body = [&](HWND h) {
        HWND group = CreateWindowExA(0, "Button", "Time", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 5, 120, 60, h,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(80)), nullptr, nullptr);
        ASSERT_NE(nullptr, group);
        QWidget* frame = Widget(group);
        const QImage first = Drawn(frame);
        EXPECT_TRUE(Alike(PlainGroupBox(frame, "Time"), first));
        // An unchanged repaint must match exactly, not just within Alike's tolerance.
        EXPECT_EQ(first, Drawn(frame)) << "drawn again unchanged";

        // Each change of look is drawn anew, never shown from the drawing before it.
        SetWindowTextA(group, "Settings and more");
        // This first proves the new title changed the drawing at all, before it is compared with a
        // fresh reference.
        EXPECT_FALSE(Alike(first, Drawn(frame)));
        EXPECT_TRUE(Alike(PlainGroupBox(frame, "Settings and more"), Drawn(frame))) << "a new title";
        MoveWindow(group, 5, 5, 160, 80, TRUE);
        EXPECT_TRUE(Alike(PlainGroupBox(frame, "Settings and more"), Drawn(frame))) << "a new size";
        QFont bold = frame->font();
        bold.setBold(true);
        frame->setFont(bold);
        EXPECT_TRUE(Alike(PlainGroupBox(frame, "Settings and more"), Drawn(frame))) << "a new font";
        QPalette dark = frame->palette();
        dark.setColor(QPalette::WindowText, Qt::red);
        dark.setColor(QPalette::Window, Qt::black);
        frame->setPalette(dark);
        EXPECT_TRUE(Alike(PlainGroupBox(frame, "Settings and more"), Drawn(frame))) << "a new palette (a high-contrast theme)";
    };
    fixture::RunDialog(run);
}

TEST(Drawing, FontsDescribeThemselvesAndStockObjectsStay) {
    LOGFONT lf{};
    lf.lfHeight = -14;
    lf.lfWeight = 700;
    lf.lfUnderline = TRUE;
    HFONT font = CreateFontIndirectA(&lf);
    LOGFONT back{};
    // For a font, GetObjectA returns the number of bytes written, which is the full size of
    // LOGFONT.
    ASSERT_EQ(static_cast<int>(sizeof back), GetObjectA(font, sizeof back, &back));
    EXPECT_EQ(-14, back.lfHeight);
    EXPECT_EQ(700, back.lfWeight);
    EXPECT_TRUE(back.lfUnderline);
    // A buffer one byte short of a LOGFONT gets nothing and returns 0.
    EXPECT_EQ(0, GetObjectA(font, sizeof back - 1, &back)) << "a buffer too small";
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(0, GetObjectA(font, sizeof back, &back)) << "a deleted font";
    // Stock objects cannot be deleted, and the null brush has no font description to return.
    EXPECT_FALSE(DeleteObject(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(0, GetObjectA(GetStockObject(NULL_BRUSH), sizeof back, &back));

    DeviceContext dc;
    EXPECT_EQ(nullptr, SelectObject(&dc, GetStockObject(NULL_BRUSH))) << "only fonts change the text";
    // SetBkMode returns the previous mode, and a fresh context starts with OPAQUE.
    EXPECT_EQ(OPAQUE, SetBkMode(&dc, TRANSPARENT));
    EXPECT_EQ(0, SetBkMode(&dc, 7)) << "no such mode";
    // The refused mode 7 left the mode set on the line before unchanged.
    EXPECT_EQ(TRANSPARENT, dc.bkMode);
}

}  // namespace
