// The web link control and the About box: what a click does with the shell's answer, how
// a link paints, the hand pointer, and the About box's texts, link and endings.
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/mci/scripted_device.h"
#include "platform/winapi/mouse_cursor.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/scoped_env.h"
#include "tests/ui/host_dialog.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// kLinkTemplate is the id under which the link tests register their dialog. kIcon and kText are
// the ids of its two statics. kBlue and kPurple are the colours the tests expect from a link
// before and after a visit.
constexpr UINT kLinkTemplate = 960;
constexpr int kIcon = 30, kText = 31;
constexpr COLORREF kBlue = RGB(0, 0, 255), kPurple = RGB(128, 0, 128);

// Lifts the link's protected colour, underline font and process-wide cursor state into reach, so
// tests can read and reset them. When deleted is set, the destructor raises that flag, which lets
// a test see an auto-deleting link freed along with its window.
class TestLink : public CStaticLink {
public:
    using CStaticLink::CStaticLink;
    using CStaticLink::m_crText;
    using CStaticLink::m_fontUnderline;
    using CStaticLink::s_bCursorTried;
    using CStaticLink::s_hLinkCursor;
    bool* deleted = nullptr;
    ~TestLink() override {
        if (deleted)
            *deleted = true;
    }
};

// Builds the program's own resources plus one extra dialog holding an icon static and a text
// static. The text static's text becomes the link target when no target is set, as the click tests
// below show.
ResourceModule LinkResources() {
    return ProgramResourcesWith([](ResourceModule& m) {
        DialogTemplate t;
        t.id = kLinkTemplate;
        t.style = 0x90C800C0;
        t.cx = 160;
        t.cy = 60;
        t.fontName = "MS Sans Serif";
        t.items = {
            {0x50000003, 0, 7, 7, 20, 20, kIcon, "Static", "", IDR_MAINFRAME},
            {0x50000000, 0, 37, 10, 110, 10, kText, "Static", "www.example.test"},
        };
        m.dialogs[kLinkTemplate] = t;
    });
}

// Each call builds a fresh resource module and host dialog from kLinkTemplate and hands the host
// to body inside RunHost.
void RunLinkHost(const std::function<void(HostDialog&)>& body) {
    ResourceModule module = LinkResources();
    HostDialog host(kLinkTemplate);
    RunHost(host, module, body);
}

// Sends a left press and then a release at (2,2) straight to the control's widget. sendEvent does
// not go through the event queue, so whatever the click does synchronously is done by the time
// this returns.
void Click(HWND control) {
    QWidget* w = WidgetOf(control);
    QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Sends only an enter event with no moves, because the cursor test counts how often entering the
// control asks for the hand pointer.
void PointerEnters(HWND control) {
    QWidget* w = WidgetOf(control);
    QPointF at(2, 2);
    QEnterEvent enter(at, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &enter);
}

// Pixels of exactly this colour in the control as it paints now (the underline is solid).
int PixelsOf(HWND control, COLORREF colour) {
    // grab renders the widget afresh, so the count follows its current state. Only exact RGB
    // matches are counted, with alpha masked off; each match adds one through the bool.
    QImage image = WidgetOf(control)->grab().toImage();
    QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return n;
}

// Returns the launched files in order, checking on the way that each launch used the open verb and
// a normal show command. An empty list means nothing was launched.
std::vector<std::string> Launched(const FakeDesktop& desktop) {
    std::vector<std::string> files;
    for (const ShellLaunch& l : desktop.launches) {
        EXPECT_EQ("open", l.verb);
        EXPECT_EQ(SW_SHOWNORMAL, l.showCmd);
        files.push_back(l.file);
    }
    return files;
}

// Case by case: a shell answer of 32 beeps once and leaves the link blue, while 33 turns it purple
// with no beep, so success starts above 32 as with ShellExecute. An empty target falls back to the
// text, and with both empty nothing launches and the link stays blue.
TEST(StaticLink, AClickOpensTheTargetAndTheShellsAnswerDecidesBeepOrVisited) {
    struct Case {
        const char* target;
        const char* text;
        INT_PTR shell;
        std::vector<std::string> launched;
        std::size_t beeps;
        COLORREF colour;
    };
    const Case cases[] = {
        {"http://a.example/", "link", 32, {"http://a.example/"}, 1, kBlue},
        {"http://a.example/", "link", 33, {"http://a.example/"}, 0, kPurple},
        {"", "http://b.example/", 42, {"http://b.example/"}, 0, kPurple},
        {"", "", 42, {}, 0, kBlue},
    };
    RunLinkHost([&](HostDialog& host) {
        HWND text = GetDlgItem(host, kText);
        // Each case gets a fresh fake desktop and a fresh link on the same static. The link is
        // destroyed at the end of the iteration, before the next case subclasses the static again.
        for (const Case& c : cases) {
            FakeDesktop desktop;
            desktop.launchResult = c.shell;
            SetWindowTextA(text, c.text);
            TestLink link;
            ASSERT_TRUE(link.SubclassDlgItem(kText, &host));
            link.m_strTarget = c.target;
            Click(text);
            EXPECT_EQ(c.launched, Launched(desktop)) << c.shell << " '" << c.text << "'";
            EXPECT_EQ(c.beeps, desktop.beeps.size()) << c.shell;
            EXPECT_EQ(c.colour, link.m_crText) << c.shell;
            // An empty text draws no glyphs, so there is no colour to look for.
            if (*c.text != '\0') {
                EXPECT_GT(PixelsOf(text, c.colour), 0) << "painted in the colour it holds";
            }
        }
    });
}

// Boxes and beeps are the test's; launches go to the real desktop (and a fake opener on the PATH).
Desktop& TheRealDesktop() {
    // With the override swapped out, CurrentDesktop is read as the real desktop, and then the
    // previous override is put back.
    Desktop* previous = SetDesktop(nullptr);
    Desktop& real = CurrentDesktop();
    SetDesktop(previous);
    return real;
}

// Keeps the fake's boxes, beeps and answers but forwards ShellExecute to the real desktop, so real
// openers run while dialogs and beeps stay recorded.
class LaunchingDesktop : public FakeDesktop {
public:
    explicit LaunchingDesktop(Desktop& real) : m_real(real) {}
    INT_PTR ShellExecute(HWND owner, const ShellLaunch& launch) override { return m_real.ShellExecute(owner, launch); }

private:
    Desktop& m_real;
};

// A folder with an xdg-open that runs script after noting each start in a file.
class FakeOpener {
public:
    // The folder is cleared first, so a leftover from an earlier opener adds no starts. A null
    // script writes no xdg-open, so a PATH holding only this folder finds none. The written script
    // appends its first argument to starts before running the script.
    explicit FakeOpener(const char* script) {
        fs::remove_all(m_bin);
        fs::create_directories(m_bin);
        if (script != nullptr) {
            std::ofstream(m_bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << Starts().string() << "'\n" << script << "\n";
            // owner_all includes execute permission; without it the file could not be run as a
            // program.
            fs::permissions(m_bin / "xdg-open", fs::perms::owner_all);
        }
    }
    ~FakeOpener() { fs::remove_all(m_bin); }
    std::string Bin() const { return m_bin.string(); }
    fs::path Starts() const { return m_bin / "starts"; }
    // Where a script may note that it has ended: "$(dirname "$0")/ended".
    bool Ended() const { return fs::exists(m_bin / "ended"); }
    // One line is written per run of xdg-open. A starts file that does not exist reads as zero.
    size_t StartCount() const {
        std::ifstream in(Starts());
        std::string line;
        size_t n = 0;
        while (std::getline(in, line))
            ++n;
        return n;
    }

private:
    fs::path m_bin = fs::temp_directory_path() / ("miravell-link-opener-" + std::to_string(getpid()));
};

// Through the real shell launch, which does not wait: the link learns the opener's verdict on a
// timer. An opener that fails (or none at all) beeps and leaves the link blue; one that takes the
// page, or still runs after the wait (it handed the page to a browser that stays), turns it
// purple. A second click while the verdict is awaited starts no second opener.
TEST(StaticLink, TheDesktopOpenersVerdictDecidesBeepOrVisited) {
    // Taken once, outside the host, so the same reference serves every case.
    Desktop& real = TheRealDesktop();
    struct Case {
        const char* opener;  // nullptr: none on the PATH
        std::size_t beeps;
        COLORREF colour;
    };
    RunLinkHost([&](HostDialog& host) {
        // With no opener each of the two clicks fails at once, so each beeps.
        for (const Case& c : {Case{"exit 3", 1, kBlue}, Case{nullptr, 2, kBlue}, Case{"exit 0", 0, kPurple},
                              Case{"/bin/sleep 1; exit 4", 1, kBlue}, Case{"exec /bin/sleep 6", 0, kPurple}}) {
            // The cases: exit 3 fails; exit 0 succeeds; sleeping 1 s and then exiting 4 fails
            // within the wait; exec sleep 6 is still running when the wait ends, so it counts as
            // taken.
            SCOPED_TRACE(c.opener ? c.opener : "no opener");
            FakeOpener opener(c.opener);
            // PATH holds only the opener's folder, so no other xdg-open can answer.
            ScopedEnv env{{"PATH", opener.Bin()}};
            LaunchingDesktop desktop(real);
            TestLink link;
            ASSERT_TRUE(link.SubclassDlgItem(kText, &host));
            link.m_strTarget = "http://www.ostrelin.example/miravell/";
            // The two clicks come back to back, so the second lands while the first's verdict is
            // still pending.
            Click(GetDlgItem(host, kText));
            Click(GetDlgItem(host, kText));
            // The verdict comes after at most the three seconds' wait; the bound is generous.
            EXPECT_TRUE(PumpUntil([&] { return !desktop.beeps.empty() || link.m_crText != kBlue; }, 20s));
            PumpFor(300ms);  // nothing else follows the verdict
            EXPECT_EQ(c.beeps, desktop.beeps.size());
            EXPECT_EQ(c.colour, link.m_crText);
            // With no opener, nothing ever writes starts, so the start count is not checked.
            if (c.opener != nullptr) {
                EXPECT_EQ(1u, opener.StartCount()) << "one opener for the two clicks while it was awaited";
            }
        }
    });
}

// The first click fixes the target from the text. Changing the text afterwards does not move it,
// so both launches go to the original text.
TEST(StaticLink, ATargetTakenFromTheTextStaysWhenTheTextChanges) {
    RunLinkHost([&](HostDialog& host) {
        FakeDesktop desktop;
        TestLink link;
        link.SubclassDlgItem(kText, &host);
        Click(link);
        SetWindowTextA(link, "http://elsewhere.example/");
        Click(link);
        EXPECT_EQ((std::vector<std::string>{"www.example.test", "www.example.test"}), Launched(desktop));
    });
}

TEST(StaticLink, PaintsTextUnderlinedInItsColourAndAnIconStaticAsAnyOther) {
    RunLinkHost([&](HostDialog& host) {
        HWND icon = GetDlgItem(host, kIcon);
        HWND text = GetDlgItem(host, kText);
        // Snapshot taken before subclassing, so the icon's drawing can be compared pixel for pixel
        // afterwards.
        QImage iconBefore = WidgetOf(icon)->grab().toImage();
        EXPECT_EQ(0, PixelsOf(text, kBlue));

        TestLink iconLink, textLink;
        iconLink.SubclassDlgItem(kIcon, &host);
        textLink.SubclassDlgItem(kText, &host);
        EXPECT_EQ(iconBefore, WidgetOf(icon)->grab().toImage());
        // An icon static gets no underline font, which shows that no link styling was set up for
        // it.
        EXPECT_EQ(nullptr, iconLink.m_fontUnderline.GetSafeHandle()) << "no link colouring for an icon";
        EXPECT_GT(PixelsOf(text, kBlue), 0);

        // The underlined font is the control's own with the underline added.
        LOGFONT own{}, underlined{};
        ASSERT_NE(0, GetObjectA(reinterpret_cast<HFONT>(SendMessageA(text, WM_GETFONT, 0, 0)), sizeof own, &own));
        ASSERT_NE(0, textLink.m_fontUnderline.GetObject(sizeof underlined, &underlined));
        EXPECT_FALSE(own.lfUnderline);
        EXPECT_TRUE(underlined.lfUnderline);
        EXPECT_EQ(own.lfHeight, underlined.lfHeight);
        EXPECT_STREQ(own.lfFaceName, underlined.lfFaceName);

        // The link reports its own runtime class name and derives from CStatic, while a plain CWnd
        // is not taken for a link.
        EXPECT_STREQ("CStaticLink", textLink.GetRuntimeClass()->m_lpszClassName);
        EXPECT_TRUE(textLink.IsKindOf(RUNTIME_CLASS(CStatic)));
        EXPECT_FALSE(CWnd().IsKindOf(RUNTIME_CLASS(CStaticLink)));
    });
}

TEST(StaticLink, AnAutoDeletingLinkGoesWithItsWindow) {
    bool deleted = false;
    RunLinkHost([&](HostDialog& host) {
        // The second constructor argument asks for auto-deletion. Destroying the static's window
        // must then free the link, which the deleted flag shows.
        auto* link = new TestLink(nullptr, TRUE);
        link->deleted = &deleted;
        link->SubclassDlgItem(kText, &host);
        DestroyWindow(GetDlgItem(host, kText));
        EXPECT_TRUE(deleted);
    });
}

// Counts lookups within a case. NoHand finds nothing, while CountedHand returns the platform
// cursor for the name asked.
int g_cursorTries = 0;
HCURSOR NoHand(LPCSTR) {
    ++g_cursorTries;
    return nullptr;
}
HCURSOR CountedHand(LPCSTR name) {
    ++g_cursorTries;
    return PlatformCursor(name);
}

TEST(StaticLink, TheHandPointerIsTriedOncePerProcess) {
    struct Case {
        CursorLookup lookup;
        LRESULT answer;
        bool hand;
    };
    for (Case c : {Case{&NoHand, FALSE, false}, Case{&CountedHand, TRUE, true}}) {
        // Both statics are reset so each case starts as a fresh process would. Two enters and one
        // WM_SETCURSOR must cause exactly one lookup. Without a hand, WM_SETCURSOR answers FALSE
        // and no cursor is set; with one, it answers TRUE and shows the pointing hand.
        TestLink::s_hLinkCursor = nullptr;
        TestLink::s_bCursorTried = FALSE;
        g_cursorTries = 0;
        CursorLookup previous = SetCursorLookup(c.lookup);
        RunLinkHost([&](HostDialog& host) {
            TestLink link;
            link.SubclassDlgItem(kText, &host);
            PointerEnters(link);
            PointerEnters(link);
            EXPECT_EQ(c.answer, SendMessageA(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd), HTCLIENT));
            EXPECT_EQ(1, g_cursorTries);
            EXPECT_EQ(c.hand, WidgetOf(link)->testAttribute(Qt::WA_SetCursor) &&
                                  WidgetOf(link)->cursor().shape() == Qt::PointingHandCursor);
        });
        // The lookup is restored after each case, and the statics are cleared after the loop, so
        // later tests try the real lookup afresh.
        SetCursorLookup(previous);
    }
    TestLink::s_hLinkCursor = nullptr;
    TestLink::s_bCursorTried = FALSE;
}

// dlg, desktop and script used in these tests come from this fixture.
class AboutBoxTest : public ScriptedWindowTest {};

// The About box once it is up and has the keyboard.
HWND ActiveAboutBox() {
    // Polls for up to two seconds for a visible, active top-level window with the About title.
    // Returns null if none comes up.
    HWND found = nullptr;
    PumpUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == "About Miravell" && top->isActiveWindow())
                found = WindowFromWidget(top);
        return found != nullptr;
    }, 2s);
    return found;
}

// Lists the texts of static children in z order, cut to 127 characters. A class name longer than
// 15 characters is cut short and so never matches Static.
std::vector<std::string> StaticTexts(HWND hDlg) {
    std::vector<std::string> texts;
    for (HWND c = GetWindow(hDlg, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        char className[16], text[128];
        GetClassNameA(c, className, sizeof className);
        GetWindowTextA(c, text, sizeof text);
        if (std::string(className) == "Static")
            texts.push_back(text);
    }
    return texts;
}

// A static's text shows whole at the font it is drawn in.
void ExpectWholeText(HWND control) {
    auto* label = qobject_cast<QLabel*>(WidgetOf(control));
    ASSERT_NE(nullptr, label);
    // Compares the width of the text at the label's own font with the label's inner width.
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
        << label->text().toStdString();
}

void ExpectWholeTexts(HWND hDlg) {
    for (HWND c = GetWindow(hDlg, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        if (qobject_cast<QLabel*>(WidgetOf(c)) != nullptr && GetWindowTextLengthA(c) > 0)
            ExpectWholeText(c);
}

// Command does not return until the box ends, so the checks run from a zero-delay timer inside the
// box's loop. Each ending gets a fresh box, which must open unvisited even after the previous
// box's link was clicked.
TEST_F(AboutBoxTest, ShowsItsTextsAndLinkAndEndsByOkEscOrTheCloseBox) {
    struct Ending {
        const char* name;
        std::function<void(HWND)> end;
    };
    const Ending endings[] = {
        {"Ok", [](HWND about) { static_cast<QPushButton*>(WidgetOf(GetDlgItem(about, IDOK)))->click(); }},
        {"Esc", [](HWND) { Key(Qt::Key_Escape); }},
        {"close box", [](HWND about) { WidgetOf(about)->close(); }},
    };
    RunRecorder(dlg, [&] {
        for (const Ending& ending : endings) {
            HWND about = nullptr;
            QTimer::singleShot(0, [&] {
                about = ActiveAboutBox();
                ASSERT_NE(nullptr, about) << ending.name;
                HWND link = GetDlgItem(about, IDC_PRODUCTLINK);
                EXPECT_EQ((std::vector<std::string>{"", "Miravell version 1.2", "Ostrelin Software",
                                                    "Copyright \u00A9 2026 Ostrelin Software", PRODUCT_URL}),
                          StaticTexts(about));
                ExpectWholeTexts(about);
                EXPECT_GT(PixelsOf(link, kBlue), 0) << "every box starts unvisited";
                EXPECT_EQ(0, PixelsOf(link, kPurple));

                // The click must add exactly one launch, and F1 must add none.
                std::size_t launches = desktop.launches.size();
                Click(link);
                ASSERT_EQ(launches + 1, desktop.launches.size());
                EXPECT_EQ(PRODUCT_URL, desktop.launches.back().file);
                EXPECT_GT(PixelsOf(link, kPurple), 0);
                Key(Qt::Key_F1);
                EXPECT_TRUE(IsWindow(about)) << "the link and F1 leave the box open";
                EXPECT_EQ(launches + 1, desktop.launches.size());
                ending.end(about);
            });
            Command(dlg.m_hWnd, ID_ABOUT);
            EXPECT_NE(nullptr, about);
            EXPECT_FALSE(IsWindow(about)) << ending.name << " ends the box";
        }
        EXPECT_TRUE(desktop.boxes.empty());
    });
}

// The timer finds the box and sends Escape, so click returns only once the box is gone.
TEST_F(AboutBoxTest, TheToolbarsHelpButtonOpensTheAboutBox) {
    RunRecorder(dlg, [&] {
        HWND about = nullptr;
        QTimer::singleShot(0, [&] {
            about = ActiveAboutBox();
            Key(Qt::Key_Escape);
        });
        QToolButton* help = nullptr;
        for (QToolButton* b : WidgetOf(GetDlgItem(dlg.m_hWnd, AFX_IDW_TOOLBAR))->findChildren<QToolButton*>())
            if (b->text() == "Help")
                help = b;
        ASSERT_NE(nullptr, help);
        help->click();
        EXPECT_NE(nullptr, about);
        EXPECT_FALSE(IsWindow(about));
    });
}

TEST_F(AboutBoxTest, TheHomeLinkShowsItsWholeHostAndOpensTheHomePage) {
    RunRecorder(dlg, [&] {
        // The whole host must fit the link's width. After the click no blue pixels remain, only
        // purple.
        HWND link = GetDlgItem(dlg.m_hWnd, IDC_HOMELINK);
        ExpectWholeText(link);
        EXPECT_GT(PixelsOf(link, kBlue), 0);
        Click(link);
        EXPECT_EQ(std::vector<std::string>{"http://www.ostrelin.example/"}, Launched(desktop));
        EXPECT_GT(PixelsOf(link, kPurple), 0);
        EXPECT_EQ(0, PixelsOf(link, kBlue));
    });
}

// While the home link's opener is awaited, the window works as ever: Record starts a take that
// nothing ends when the verdict arrives, and Escape with Yes closes the window at once, while the
// opener still runs (no loop waits for it inside a click).
TEST_F(AboutBoxTest, ASlowOpenerHoldsNothingUp) {
    enum class Then { Record, EscapeYes };
    for (Then then : {Then::Record, Then::EscapeYes}) {
        SCOPED_TRACE(then == Then::Record ? "Record" : "Escape, Yes");
        // The opener sleeps five seconds and then touches ended, so an opener that has finished
        // can be told from one still running.
        FakeOpener opener("/bin/sleep 5; touch \"$(dirname \"$0\")/ended\"");
        ScopedEnv env{{"PATH", opener.Bin()}};
        LaunchingDesktop boxes(TheRealDesktop());
        TestRecorderDlg window;
        INT_PTR result = RunRecorder(window, [&] {
            HWND hw = window.m_hWnd;
            script.status[MCI_STATUS_LENGTH] = 4000;
            // A stopped but unsaved take makes Escape ask before closing.
            if (then == Then::EscapeYes) {
                Command(hw, ID_RECORD);
                Command(hw, ID_STOP);
            }
            Click(GetDlgItem(hw, IDC_HOMELINK));
            // The real launch does not wait for the opener, so right after the click the link is
            // still unvisited.
            EXPECT_EQ(0, PixelsOf(GetDlgItem(hw, IDC_HOMELINK), kPurple)) << "the click returned before any verdict";
            ASSERT_TRUE(PumpUntil([&] { return opener.StartCount() == 1; }, 10s)) << "the opener started";
            // Boxes raised so far are dropped, so only those that appear after the launch are
            // counted.
            boxes.boxes.clear();
            if (then == Then::Record) {
                Command(hw, ID_RECORD);
                ASSERT_EQ(1, window.m_wave.m_bRecording);
                EXPECT_TRUE(PumpUntil([&] { return PixelsOf(GetDlgItem(hw, IDC_HOMELINK), kPurple) > 0; }, 20s))
                    << "the verdict arrived";
                EXPECT_TRUE(IsWindow(hw)) << "the window goes on";
                EXPECT_EQ(1, window.m_wave.m_bRecording) << "the recording goes on";
                EXPECT_TRUE(boxes.boxes.empty()) << "nothing was asked";
                return;
            }
            // The Yes is queued before Escape and is used up by the discard question.
            boxes.answers = {IDYES};
            Key(Qt::Key_Escape);
            ASSERT_EQ(1u, boxes.boxes.size());
            EXPECT_EQ("The recording has not been saved.\nClose Miravell and discard it?", boxes.boxes[0].text);
        });
        // IDCANCEL together with no ended file shows that the window closed while the sleeping
        // opener was still running.
        if (then == Then::EscapeYes) {
            EXPECT_EQ(IDCANCEL, result) << "the window closed on the user's word";
            EXPECT_FALSE(opener.Ended()) << "it closed at once, not after the opener";
        }
    }
}

}  // namespace
