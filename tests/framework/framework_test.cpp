// The dialog framework as the program relies on it: message maps that fall through to the
// base class's map, data exchange, command-state updates, strings and the profile.
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/framework/afx.h"
#include "tests/winapi/dialog_fixture.h"

namespace {

// A dialog on the fixture's template whose body runs once the modal loop is running; each handler
// appends to calls, so a test compares the exact order of dispatch.
class ProbeDlg : public CDialog {
public:
    ProbeDlg() : CDialog(fixture::kTemplate) {}
    // Must be set before DoModal: calling an empty std::function throws.
    std::function<void(ProbeDlg&)> body;
    std::vector<std::string> calls;
    CString m_strEdit;
    CComboBox m_combo;
    // Read only by OnUpdateLabel; tests set it before DoModal.
    BOOL m_bEnableLabel = TRUE;

protected:
    // The base runs first; the data exchange test shows the edit already holds m_strEdit by the
    // time body runs.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // A zero-delay timer defers body until the modal loop is live. If body already ended the
        // dialog, as with IDOK or IDCANCEL, m_hWnd is null and 77 is skipped, so DoModal returns
        // the id that closed it.
        QTimer::singleShot(0, [this] {
            body(*this);
            if (m_hWnd)
                EndDialog(77);
        });
        return TRUE;
    }
    // The combo is bound once; UpdateData's argument picks which way the text moves.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, fixture::kCombo, m_combo);
        DDX_Text(pDX, fixture::kEdit, m_strEdit);
    }
    afx_msg void OnPress() { calls.push_back("press"); }
    afx_msg void OnRange() { calls.push_back("range"); }
    afx_msg void OnTimer(UINT_PTR id) { calls.push_back("timer " + std::to_string(id)); }
    // The value put in *result is what SendMessageA returns, 9 in the dispatch test.
    afx_msg void OnReleased(NMHDR* header, LRESULT* result) {
        calls.push_back("released " + std::to_string(header->idFrom));
        *result = 9;
    }
    // The returned 42 comes back through SendMessageA.
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM) {
        calls.push_back("ping " + std::to_string(wParam));
        return 42;
    }
    // The only update rule in the map, so it alone decides kLabel's state.
    afx_msg void OnUpdateLabel(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEnableLabel); }

    DECLARE_MESSAGE_MAP()
};

// The raw entry spans identifiers 500 to 510, which the dispatch test reaches with 505. Commands
// matched by no entry here fall through to CDialog's map.
BEGIN_MESSAGE_MAP(ProbeDlg, CDialog)
    ON_BN_CLICKED(fixture::kButton, OnPress)
    {WM_COMMAND, 0, 500, 510, AFX_THUNK(self->OnRange())},
    ON_WM_TIMER()
    ON_NOTIFY(NM_RELEASEDCAPTURE, fixture::kSlider, OnReleased)
    ON_MESSAGE(WM_USER + 5, OnPing)
    ON_UPDATE_COMMAND_UI(fixture::kLabel, OnUpdateLabel)
END_MESSAGE_MAP()

class FrameworkTest : public ::testing::Test {
protected:
    // dlg is built before SetUp runs; the module is in place by the time DoModal loads the
    // template.
    void SetUp() override { SetProgramModule(fixture::Module()); }
    ProbeDlg dlg;
};

// Five calls are expected, in send order; the EN_CHANGE to kButton and the release notice from
// kEdit add nothing. "released 13" is kSlider's identifier, taken from the header's idFrom.
TEST_F(FrameworkTest, TheMapDispatchesByMessageCodeAndIdentifier) {
    dlg.body = [](ProbeDlg& d) {
        HWND h = d.m_hWnd;
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(fixture::kButton, BN_CLICKED), 0);
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(505, 0), 0);
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(fixture::kButton, EN_CHANGE), 0);  // another code: no entry
        SendMessageA(h, WM_TIMER, 3, 0);
        NMHDR header{nullptr, fixture::kSlider, NM_RELEASEDCAPTURE};
        EXPECT_EQ(9, SendMessageA(h, WM_NOTIFY, fixture::kSlider, reinterpret_cast<LPARAM>(&header)));
        // The same notice code from another control matches no entry.
        NMHDR other{nullptr, fixture::kEdit, NM_RELEASEDCAPTURE};
        SendMessageA(h, WM_NOTIFY, fixture::kEdit, reinterpret_cast<LPARAM>(&other));
        EXPECT_EQ(42, SendMessageA(h, WM_USER + 5, 8, 0));
    };
    dlg.DoModal();
    EXPECT_EQ((std::vector<std::string>{"press", "range", "timer 3", "released 13", "ping 8"}), dlg.calls);
}

// IDOK and IDCANCEL are not in ProbeDlg's map, so the base class ends the dialog with that id. A
// second object is used for the cancel run.
TEST_F(FrameworkTest, UnhandledCommandsFallThroughToTheBaseClassMap) {
    dlg.body = [](ProbeDlg& d) { SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); };
    EXPECT_EQ(IDOK, dlg.DoModal());
    ProbeDlg cancelled;
    cancelled.body = [](ProbeDlg& d) { SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); };
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
}

TEST_F(FrameworkTest, DataExchangeBindsControlsOnceAndMovesTextBothWays) {
    dlg.m_strEdit = "from member";
    dlg.body = [](ProbeDlg& d) {
        char text[64];
        GetDlgItemTextA(d.m_hWnd, fixture::kEdit, text, sizeof text);
        EXPECT_STREQ("from member", text);
        HWND bound = d.m_combo.m_hWnd;
        EXPECT_EQ(GetDlgItem(d.m_hWnd, fixture::kCombo), bound);
        SetDlgItemTextA(d.m_hWnd, fixture::kEdit, "typed");
        d.UpdateData(TRUE);
        EXPECT_EQ("typed", d.m_strEdit.str());
        EXPECT_EQ(bound, d.m_combo.m_hWnd);
        // The first string added gets index 0, proving that calls through m_combo reach the bound
        // window.
        EXPECT_EQ(0, d.m_combo.AddString("first")) << "the bound control answers through its object";
    };
    dlg.DoModal();
    EXPECT_EQ(nullptr, dlg.m_hWnd) << "the object lets go of its window when it goes";
    EXPECT_EQ(nullptr, dlg.m_combo.m_hWnd);
}

// With FALSE, controls without a rule are left alone; with TRUE, a push button without a rule
// (kButton has a click handler but no update rule) is disabled, while the edit, not a push button,
// is not.
TEST_F(FrameworkTest, CommandStateUpdatesReachOnlyControlsWithARule) {
    dlg.m_bEnableLabel = FALSE;
    dlg.body = [](ProbeDlg& d) {
        d.UpdateDialogControls(&d, FALSE);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.m_hWnd, fixture::kLabel)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.m_hWnd, fixture::kButton))) << "no rule, not disabled";
        d.UpdateDialogControls(&d, TRUE);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.m_hWnd, fixture::kButton))) << "no rule, disabled when asked";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.m_hWnd, fixture::kEdit))) << "only push buttons are";
    };
    dlg.DoModal();
}

// A stack-held module with string 5; a failed LoadString leaves the string empty. The module is
// reset to null at the end so later tests do not see a dangling pointer.
TEST(CStringTest, FormatsAndLoadsStrings) {
    ResourceModule module;
    module.strings[5] = "   Paused";
    SetProgramModule(&module);
    CString s;
    s.Format("%02d:%02d:%02d", 1, 2, 3);
    EXPECT_EQ("01:02:03", s.str());
    EXPECT_TRUE(s.LoadString(5));
    EXPECT_EQ("   Paused", s.str());
    EXPECT_FALSE(s.LoadString(6));
    EXPECT_TRUE(s.IsEmpty());
    // A resource number made a pointer loads its string, as the original framework's does.
    EXPECT_EQ("   Paused", CString(MAKEINTRESOURCE(5)).str());
    // Number 6 has no string and gives empty, while the text "6" is kept as plain text.
    EXPECT_TRUE(CString(MAKEINTRESOURCE(6)).IsEmpty());
    EXPECT_EQ("6", CString("6").str());
    SetProgramModule(nullptr);
}

// Without a name of its own the application takes the executable's (it keeps no profile).
TEST(App, IsNamedAfterTheExecutable) {
    // "test_framework" is this test executable's name.
    CWinApp app(nullptr);
    EXPECT_EQ("test_framework", app.m_strAppName.str());
}

}  // namespace

namespace {

// Two plain buttons, so a bar has a height of its own.
void AddButtons(CToolBar& bar) {
    // Only idCommand and fsState are set. TB_ADDBUTTONSA takes the count in wParam and the array
    // in lParam.
    TBBUTTON buttons[2];
    buttons[0].idCommand = 600;
    buttons[1].idCommand = 601;
    for (TBBUTTON& b : buttons)
        b.fsState = TBSTATE_ENABLED;
    bar.SendMessage(TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
}

// Reads the Qt widget's geometry behind the window's handle, which is where RepositionBars places
// it.
QRect Placed(const CWnd& wnd) { return LookupWindow(wnd.m_hWnd)->widget->geometry(); }

}  // namespace

// Identifiers AFX_IDW_TOOLBAR and AFX_IDW_CONTROLBAR_LAST lie in the range and stack: the first at
// y 0, the second at y equal to the first's height, both full client width. LAST + 1 is outside
// and keeps its empty creation rectangle.
TEST_F(FrameworkTest, BarsInTheRangeStackAlongTheTopInCreationOrder) {
    dlg.body = [](ProbeDlg& d) {
        CToolBar first, second, outside;
        ASSERT_TRUE(first.CreateEx(&d, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE, RECT{}, AFX_IDW_TOOLBAR));
        EXPECT_FALSE(first.CreateEx(&d, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE, RECT{}, AFX_IDW_TOOLBAR)) << "it has a window";
        ASSERT_TRUE(second.CreateEx(&d, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE, RECT{}, AFX_IDW_CONTROLBAR_LAST));
        ASSERT_TRUE(outside.CreateEx(&d, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE, RECT{}, AFX_IDW_CONTROLBAR_LAST + 1));
        for (CToolBar* bar : {&first, &second, &outside})
            AddButtons(*bar);
        d.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
        RECT client;
        d.GetClientRect(&client);
        int height = Placed(first).height();
        EXPECT_GT(height, 0);
        EXPECT_EQ(QRect(0, 0, client.right, height), Placed(first));
        EXPECT_EQ(QRect(0, height, client.right, height), Placed(second));
        EXPECT_EQ(QRect(0, 0, 0, 0), Placed(outside)) << "outside the range: not moved";
    };
    dlg.DoModal();
}

// TBSTYLE_FLAT shows as autoRaise on the buttons. ModifyStyle(remove, add) returns false when
// adding a bit already set changes nothing, and true when it removes one; WS_CHILD and WS_VISIBLE
// survive.
TEST_F(FrameworkTest, ModifyStyleChangesOnlyWhatItNamesAndTheControlFollows) {
    dlg.body = [](ProbeDlg& d) {
        CToolBar bar;
        ASSERT_TRUE(bar.CreateEx(&d, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE, RECT{}, AFX_IDW_TOOLBAR));
        AddButtons(bar);
        auto* button = LookupWindow(bar.m_hWnd)->widget->findChild<QToolButton*>();
        ASSERT_NE(nullptr, button);
        EXPECT_TRUE(button->autoRaise());
        EXPECT_FALSE(bar.ModifyStyle(0, TBSTYLE_FLAT)) << "nothing changed";
        EXPECT_TRUE(bar.ModifyStyle(TBSTYLE_FLAT, 0));
        EXPECT_FALSE(button->autoRaise()) << "no longer flat";
        EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), bar.GetStyle() & (WS_CHILD | WS_VISIBLE));
    };
    dlg.DoModal();
}
