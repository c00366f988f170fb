// What screen readers find in a dialog made from a template: controls named by the static
// that labels them, read-outs as label and value, clickable statics that name a page as
// links, children in template order, and the changes readers are told of.
#include <QAccessible>
#include <QAccessibleEvent>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/winapi/accessibility.h"
#include "platform/winapi/control_labels.h"
#include "platform/winapi/dialog_state.h"
#include "tests/winapi/dialog_fixture.h"

namespace {

using fixture::DialogRun;

// Resource id under which Module() stores its single template, and the id RunLabels asks
// DialogBoxParamA to load.
constexpr UINT kTemplate = 910;
// The ids run upward from 101 in the same order as the template items, which the child-order test
// compares against.
enum : int {
    kNameLabel = 101, kNameEdit, kSpeedList, kSpeedLabel, kVolumeLabel, kVolumeList, kNotesLabel, kNotesEdit,
    kClockFrame, kElapsedLabel, kElapsed, kOutsideLabel, kBoxFrame, kBoxedEdit, kTrackbar, kAddressLink,
    kClickable, kHostText, kTitle, kSubtitle,
};
constexpr DWORD kText = 0x50020000;        // WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT
constexpr DWORD kReadOut = 0x50021201;     // ... SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN
constexpr DWORD kNotify = 0x50000100;      // WS_CHILD | WS_VISIBLE | SS_NOTIFY
constexpr DWORD kEditStyle = 0x50810080;   // WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
constexpr DWORD kListStyle = 0x50210003;   // WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST
constexpr DWORD kFrameStyle = 0x50000007;  // BS_GROUPBOX

// Builds the resource module once, on first call, through a function-local static, and returns a
// pointer that stays valid for the whole program. The order of t.items is the template order. The
// item positions decide which static ends up labelling which control.
const ResourceModule* Module() {
    static const ResourceModule module = [] {
        ResourceModule m;
        DialogTemplate t;
        t.id = kTemplate;
        t.style = 0x90CA00C0;
        t.cx = 220;
        t.cy = 170;
        t.caption = "Labels";
        t.fontName = "MS Sans Serif";
        t.items = {
            {kText, 0, 5, 5, 30, 8, kNameLabel, "Static", "&Name:"},
            {kEditStyle, 0, 40, 4, 80, 12, kNameEdit, "Edit", ""},
            // A list before its label, and a label before the wrong list, as templates have them.
            {kListStyle, 0, 40, 20, 60, 50, kSpeedList, "ComboBox", ""},
            {kText, 0, 5, 21, 30, 8, kSpeedLabel, "Static", "Speed:"},
            {kText, 0, 5, 36, 30, 8, kVolumeLabel, "Static", "Volume:"},
            {kListStyle, 0, 40, 35, 60, 50, kVolumeList, "ComboBox", ""},
            // A label above its control, just before it in the template.
            {kText, 0, 5, 52, 80, 8, kNotesLabel, "Static", "Notes"},
            {kEditStyle, 0, 5, 62, 100, 12, kNotesEdit, "Edit", ""},
            {kFrameStyle, 0, 130, 0, 85, 40, kClockFrame, "Button", "Clock"},
            {kText, 0, 135, 12, 30, 8, kElapsedLabel, "Static", "Elapsed:"},
            {kReadOut, 0, 170, 12, 35, 8, kElapsed, "Static", "00:01"},
            // A static on the row but outside the frame labels nothing in it.
            {kText, 0, 5, 82, 40, 8, kOutsideLabel, "Static", "Outside:"},
            {kFrameStyle, 0, 60, 76, 80, 22, kBoxFrame, "Button", "Box"},
            {kEditStyle, 0, 65, 82, 60, 12, kBoxedEdit, "Edit", ""},
            {0x50010018, 0, 5, 102, 200, 12, kTrackbar, "msctls_trackbar32", "Slider1"},
            {kNotify, 0, 5, 120, 100, 8, kAddressLink, "Static", "http://example.org/page"},
            {kNotify, 0, 110, 120, 60, 8, kClickable, "Static", "Click here"},
            {0x50000000, 0, 5, 132, 100, 8, kHostText, "Static", "www.example.org"},
            {kText, 0, 5, 145, 100, 8, kTitle, "Static", "Version 1"},
            {kText, 0, 5, 155, 100, 8, kSubtitle, "Static", "Maker"},
        };
        // Stored under kTemplate, so MAKEINTRESOURCE(kTemplate) in RunLabels finds this template.
        m.dialogs[kTemplate] = t;
        return m;
    }();
    return &module;
}

// Publishes run through fixture::Current() for as long as the modal DialogBoxParamA call lasts. It
// resets the pointer to nullptr once the dialog ends, so no later test sees this run. Returns
// whatever the dialog ended with.
INT_PTR RunLabels(DialogRun& run) {
    fixture::Current() = &run;
    INT_PTR result = DialogBoxParamA(Module(), MAKEINTRESOURCE(kTemplate), nullptr, &fixture::Proc, 0);
    fixture::Current() = nullptr;
    return result;
}

// Goes from a control id to its HWND, then to the widget LookupWindow records for it, then to Qt's
// accessible interface for that widget.
QAccessibleInterface* Reader(HWND h, int id) { return QAccessible::queryAccessibleInterface(LookupWindow(GetDlgItem(h, id))->widget); }

// Returns the one object with a Label relation to iface. It returns nullptr when there is none and
// also when there are several, so a control labelled twice compares like an unlabelled one.
QObject* LabelledBy(QAccessibleInterface* iface) {
    auto labels = iface->relations(QAccessible::Label);
    return labels.size() == 1 ? labels[0].first->object() : nullptr;
}

// Records what readers are told while it lives.
struct HeardEvents {
    struct Event {
        QAccessible::Event type;
        QObject* object;
        // Filled only for TextUpdated events; every other event leaves both empty.
        QString removed, inserted;
    };
    static std::vector<Event>& Log() {
        static std::vector<Event> log;
        return log;
    }
    HeardEvents() {
        // Clearing here means only announcements made after construction are counted, not those
        // from the dialog's creation.
        Log().clear();
        m_previous = SetAnnouncementSink([](QAccessibleEvent* e) {
            Event heard{e->type(), e->object(), {}, {}};
            if (e->type() == QAccessible::TextUpdated) {
                // The downcast relies on every TextUpdated event being a
                // QAccessibleTextUpdateEvent.
                heard.removed = static_cast<QAccessibleTextUpdateEvent*>(e)->textRemoved();
                heard.inserted = static_cast<QAccessibleTextUpdateEvent*>(e)->textInserted();
            }
            Log().push_back(heard);
        });
    }
    ~HeardEvents() { SetAnnouncementSink(m_previous); }
    // Keeps only name changes and text updates for one object, in the order heard. Other kinds,
    // such as ObjectShow, are read through Log() directly.
    std::vector<Event> About(QObject* o) const {
        std::vector<Event> out;
        for (const Event& e : Log())
            if (e.object == o && (e.type == QAccessible::NameChanged || e.type == QAccessible::TextUpdated))
                out.push_back(e);
        return out;
    }

private:
    // The sink that was in place before construction, restored by the destructor.
    AnnouncementSink m_previous;
};

TEST(ControlLabels, ALabelLosesItsMnemonicMarksAndTrailingColon) {
    struct Case {
        const char* text;
        const char* name;
    };
    // "&Name:" loses its mnemonic and colon, and "&&" becomes "&". Surrounding spaces go. One
    // trailing colon is dropped, together with a no-break or narrow no-break space before it, or a
    // full-width colon. "Time::" keeps one colon, "Ratio 3:4" keeps its inner one, and a lone
    // colon or no-break space leaves an empty name.
    for (Case c : {Case{"&Name:", "Name"}, Case{"Save && quit:", "Save & quit"}, Case{"  Rate :  ", "Rate"},
                   Case{"Ratio 3:4", "Ratio 3:4"}, Case{"Time::", "Time:"}, Case{":", ""}, Case{"", ""},
                   Case{"Trailing&", "Trailing"}, Case{"Position\u00A0:", "Position"}, Case{"Durée\u202F: ", "Durée"},
                   Case{"\u91C7\u6837\u7387\uFF1A", "\u91C7\u6837\u7387"}, Case{"\u00A0", ""}}) {
        EXPECT_EQ(c.name, LabelName(c.text)) << c.text;
    }
}

TEST(ControlLabels, AWebAddressIsWhatALinksTextNames) {
    struct Case {
        const char* text;
        const char* address;
    };
    for (Case c : {Case{"http://example.org/page", "http://example.org/page"}, Case{"HTTPS://Example.org", "https://example.org"},
                   Case{"www.example.org", "http://www.example.org/"}, Case{"example.org/docs/", "http://example.org/docs/"},
                   Case{"Click here", ""}, Case{"Version 1.2", ""}, Case{"1.2", ""}, Case{"http://", ""},
                   Case{"ftp://example.org", ""}, Case{"", ""}}) {
        EXPECT_EQ(c.address, AddressNamedBy(c.text)) << c.text;
    }
}

TEST(DialogAccessibility, EveryControlIsAnnouncedByItsLabelWithTheRoleOfWhatItIs) {
    struct Case {
        int id;
        const char* name;
        QAccessible::Role role;
        int labelledBy;  // 0: no label
        const char* value;
    };
    // The Speed list comes before its label in the template yet is still labelled by it. The boxed
    // edit has no label because "Outside:" lies outside its frame. The trackbar is named
    // "Position" with no label, not by its "Slider1" text. Statics keep their raw text, "&" and
    // colon included, as their name.
    const Case cases[] = {
        {kNameEdit, "Name", QAccessible::EditableText, kNameLabel, ""},
        {kSpeedList, "Speed", QAccessible::ComboBox, kSpeedLabel, "fast"},
        {kVolumeList, "Volume", QAccessible::ComboBox, kVolumeLabel, "loud"},
        {kNotesEdit, "Notes", QAccessible::EditableText, kNotesLabel, ""},
        {kElapsed, "Elapsed", QAccessible::StaticText, kElapsedLabel, "00:01"},
        {kBoxedEdit, "", QAccessible::EditableText, 0, ""},
        {kTrackbar, "Position", QAccessible::Slider, 0, "0"},
        {kNameLabel, "&Name:", QAccessible::StaticText, 0, ""},
        {kElapsedLabel, "Elapsed:", QAccessible::StaticText, 0, ""},
        {kAddressLink, "http://example.org/page", QAccessible::Link, 0, ""},
        {kClickable, "Click here", QAccessible::StaticText, 0, ""},
        {kHostText, "www.example.org", QAccessible::StaticText, 0, ""},
        {kTitle, "Version 1", QAccessible::StaticText, 0, ""},
        {kSubtitle, "Maker", QAccessible::StaticText, 0, ""},
    };
    DialogRun run;
    run.body = [&](HWND h) {
        // Gives each list one entry and selects it, so the expected values "fast" and "loud" are
        // what the lists show.
        for (auto [id, entry] : {std::pair{kSpeedList, "fast"}, std::pair{kVolumeList, "loud"}}) {
            SendMessageA(GetDlgItem(h, id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
            SendMessageA(GetDlgItem(h, id), CB_SETCURSEL, 0, 0);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            QAccessibleInterface* iface = Reader(h, c.id);
            ASSERT_NE(nullptr, iface);
            EXPECT_EQ(c.name, iface->text(QAccessible::Name).toStdString());
            EXPECT_EQ(c.role, iface->role());
            EXPECT_EQ(c.value, iface->text(QAccessible::Value).toStdString());
            // A labelledBy of 0 means no label is expected, which LabelledBy reports as nullptr.
            QObject* label = c.labelledBy ? LookupWindow(GetDlgItem(h, c.labelledBy))->widget : nullptr;
            EXPECT_EQ(label, LabelledBy(iface));
            if (label != nullptr) {
                // And back, from the label to what it labels.
                auto labelFor = Reader(h, c.labelledBy)->relations(QAccessible::Labelled);
                ASSERT_EQ(1, labelFor.size());
                EXPECT_EQ(iface, labelFor[0].first);
            }
        }
        // The read-out and the lists hold their shown text as text too, which AT-SPI readers read.
        ASSERT_NE(nullptr, Reader(h, kElapsed)->textInterface());
        // text(0, 5) reads exactly the five characters of "00:01"; text(0, 4) below reads "loud".
        // The plain static title offers no text interface at all.
        EXPECT_EQ("00:01", Reader(h, kElapsed)->textInterface()->text(0, 5).toStdString());
        ASSERT_NE(nullptr, Reader(h, kVolumeList)->textInterface());
        EXPECT_EQ("loud", Reader(h, kVolumeList)->textInterface()->text(0, 4).toStdString());
        EXPECT_EQ(nullptr, Reader(h, kTitle)->textInterface());
    };
    RunLabels(run);
}

TEST(DialogAccessibility, ReadersMeetTheControlsInTemplateOrderAndTheDialogAsADialog) {
    DialogRun run;
    run.body = [&](HWND h) {
        WindowObject* dlg = LookupWindow(h);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dlg->widget);
        // The dialog is read as a Dialog named by the template caption. Its controls are the
        // children of the client widget, not of the window itself.
        EXPECT_EQ(QAccessible::Dialog, window->role());
        EXPECT_EQ("Labels", window->text(QAccessible::Name).toStdString());
        QAccessibleInterface* client = QAccessible::queryAccessibleInterface(dlg->dialog->client);
        std::vector<int> order, expected;
        for (int i = 0; i < client->childCount(); ++i) {
            QAccessibleInterface* child = client->child(i);
            // Maps each accessible child back to its window's control id. Each child must also
            // report its own index and the client as its parent.
            order.push_back(GetDlgCtrlID(WindowFromWidget(static_cast<QWidget*>(child->object()))));
            EXPECT_EQ(i, client->indexOfChild(child));
            EXPECT_EQ(client, child->parent());
        }
        for (const DialogItemTemplate& item : Module()->dialogs.at(kTemplate).items)
            expected.push_back(item.id);
        EXPECT_EQ(expected, order);
        // A control made later comes after the template's.
        HWND bar = CreateWindowExA(0, "msctls_statusbar32", "", WS_CHILD | WS_VISIBLE | CCS_BOTTOM, 0, 0, 10, 10, h,
                                   reinterpret_cast<HMENU>(300), nullptr, nullptr);
        ASSERT_EQ(static_cast<int>(expected.size()) + 1, client->childCount());
        QAccessibleInterface* last = client->child(client->childCount() - 1);
        EXPECT_EQ(LookupWindow(bar)->widget, last->object());
        EXPECT_EQ(QAccessible::StatusBar, last->role());
    };
    RunLabels(run);
}

TEST(DialogAccessibility, ReadersHearAReadOutsNewTimeAndALabelRenamesItsControl) {
    DialogRun run;
    run.body = [&](HWND h) {
        // Constructed here, after the dialog is built, so only the changes below are counted.
        HeardEvents heard;
        QObject* elapsed = LookupWindow(GetDlgItem(h, kElapsed))->widget;
        // Changing "00:01" to "00:02" must give one TextUpdated event carrying the old and new
        // text. The name stays the label's "Elapsed".
        SetDlgItemTextA(h, kElapsed, "00:02");
        auto events = heard.About(elapsed);
        ASSERT_EQ(1u, events.size());
        EXPECT_EQ(QAccessible::TextUpdated, events[0].type);
        EXPECT_EQ("00:01", events[0].removed.toStdString());
        EXPECT_EQ("00:02", events[0].inserted.toStdString());
        EXPECT_EQ("Elapsed", Reader(h, kElapsed)->text(QAccessible::Name).toStdString());
        EXPECT_EQ("00:02", Reader(h, kElapsed)->text(QAccessible::Value).toStdString());

        SetDlgItemTextA(h, kElapsed, "00:02");
        // Setting the same text a second time must leave the count at one.
        EXPECT_EQ(1u, heard.About(elapsed).size()) << "the same time again is no news";

        // A list's text is its selection, and a reader hears it change.
        QObject* speed = LookupWindow(GetDlgItem(h, kSpeedList))->widget;
        ASSERT_NE(nullptr, Reader(h, kSpeedList));
        // Adding entries may itself be announced, so the number of events is not fixed. Only the
        // last one is checked, after selecting index 1, "fast".
        for (const char* entry : {"slow", "fast"})
            SendMessageA(GetDlgItem(h, kSpeedList), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        SendMessageA(GetDlgItem(h, kSpeedList), CB_SETCURSEL, 1, 0);
        events = heard.About(speed);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(QAccessible::TextUpdated, events.back().type);
        EXPECT_EQ("fast", events.back().inserted.toStdString());
        EXPECT_EQ("Speed", Reader(h, kSpeedList)->text(QAccessible::Name).toStdString());

        // A plain static's text is its name, and Qt's label tells readers of it itself: a
        // second announcement would have them hear it twice.
        QObject* title = LookupWindow(GetDlgItem(h, kTitle))->widget;
        SetDlgItemTextA(h, kTitle, "Version 2");
        // The empty list shows that no announcement was made for this object, since the text
        // change is left to Qt's own label.
        EXPECT_TRUE(heard.About(title).empty());
        EXPECT_EQ("Version 2", Reader(h, kTitle)->text(QAccessible::Name).toStdString());

        // A label renamed renames its control.
        SetDlgItemTextA(h, kNameLabel, "&Title:");
        EXPECT_EQ("Title", Reader(h, kNameEdit)->text(QAccessible::Name).toStdString());
        SetDlgItemTextA(h, kElapsedLabel, "Remaining:");
        EXPECT_EQ("Remaining", Reader(h, kElapsed)->text(QAccessible::Name).toStdString());
    };
    RunLabels(run);
}

TEST(DialogAccessibility, TheStatusLineIsANotificationShownAnewWithEachNewText) {
    DialogRun run;
    run.body = [&](HWND h) {
        HWND bar = CreateWindowExA(0, "msctls_statusbar32", "", WS_CHILD | WS_VISIBLE | CCS_BOTTOM, 0, 0, 10, 10, h,
                                   reinterpret_cast<HMENU>(300), nullptr, nullptr);
        int edges[] = {100, -1};
        // Splits the bar at x = 100; the -1 makes the second part reach the bar's right edge. The
        // bar then holds one QLabel per part.
        SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
        auto parts = LookupWindow(bar)->widget->findChildren<QLabel*>();
        ASSERT_EQ(2, parts.size());
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(parts[0]);
        EXPECT_EQ(QAccessible::Notification, line->role());
        EXPECT_EQ(QAccessible::StatusBar, line->parent()->role());

        // Constructed after the bar and its parts exist, so their creation is not counted.
        HeardEvents heard;
        SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("   Recording..."));
        // A copy of the log at this moment; the checks after the repeated text read the live log
        // again.
        auto events = heard.Log();
        ASSERT_EQ(1u, events.size());
        EXPECT_EQ(QAccessible::ObjectShow, events[0].type) << "readers speak a notification when it is shown";
        EXPECT_EQ(parts[0], events[0].object);
        // The name keeps the leading spaces as sent.
        EXPECT_EQ("   Recording...", line->text(QAccessible::Name).toStdString());
        SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("   Recording..."));
        EXPECT_EQ(1u, heard.Log().size()) << "the same text again is no news";

        // A part with a name of its own (a meter, say) is no status line.
        parts[1]->setAccessibleName("Meter");
        EXPECT_EQ(QAccessible::StaticText, QAccessible::queryAccessibleInterface(parts[1])->role());
        SendMessageA(bar, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("-12 dB"));
        EXPECT_EQ(1u, heard.Log().size());
    };
    RunLabels(run);
}

// A static that takes clicks through its own window procedure, as a program's link does.
std::vector<UINT>& ClicksSeen() {
    static std::vector<UINT> seen;
    return seen;
}
// The static's own window procedure as returned by SetWindowLongPtrA; every message ClickableProc
// does not handle is forwarded to it.
WNDPROC g_staticProc = nullptr;
// When true, hit tests answer HTCLIENT so the static takes mouse clicks. When false, hit testing
// goes to the static's own procedure.
bool g_takesClicks = false;
LRESULT ClickableProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCHITTEST && g_takesClicks)
        return HTCLIENT;
    // A left-button press is recorded and answered here, so it never reaches the static's own
    // procedure.
    if (msg == WM_LBUTTONDOWN) {
        ClicksSeen().push_back(msg);
        return 0;
    }
    return CallWindowProcA(g_staticProc, h, msg, wParam, lParam);
}

TEST(DialogAccessibility, AClickableStaticThatNamesAPageIsALinkWhosePressIsAClick) {
    DialogRun run;
    run.body = [&](HWND h) {
        QAccessibleInterface* link = Reader(h, kAddressLink);
        EXPECT_EQ(QAccessible::Link, link->role());
        // The address link is marked linked but not focusable. Its description is the address it
        // names, and it offers a press action, which "Click here" lacks because it names no
        // address.
        EXPECT_TRUE(link->state().linked);
        EXPECT_FALSE(link->state().focusable) << "a static is no tab stop";
        EXPECT_EQ("http://example.org/page", link->text(QAccessible::Description).toStdString());
        ASSERT_NE(nullptr, link->actionInterface());
        EXPECT_TRUE(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_FALSE(Reader(h, kClickable)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

        // Text that lets clicks through is no link until its window procedure takes them.
        HWND host = GetDlgItem(h, kHostText);
        ClicksSeen().clear();
        g_takesClicks = false;
        // Subclasses the host text in place, keeping its own procedure in g_staticProc.
        g_staticProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClickableProc)));
        QAccessibleInterface* text = Reader(h, kHostText);
        EXPECT_EQ(QAccessible::StaticText, text->role());
        EXPECT_EQ("", text->text(QAccessible::Description).toStdString());
        // While clicks pass through the static, pressing it must reach no window procedure.
        text->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(ClicksSeen().empty()) << "no press on what is no link";

        g_takesClicks = true;
        // Only the flag changes, yet the same interface now reports a Link. Role and description
        // are worked out afresh from the window's current hit-test answer each time they are read.
        EXPECT_EQ(QAccessible::Link, text->role());
        EXPECT_EQ("http://www.example.org/", text->text(QAccessible::Description).toStdString());
        text->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press arrives as exactly one WM_LBUTTONDOWN at the window procedure.
        EXPECT_EQ(std::vector<UINT>{WM_LBUTTONDOWN}, ClicksSeen());
    };
    RunLabels(run);
}

}  // namespace
