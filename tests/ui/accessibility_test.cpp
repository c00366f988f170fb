// The recorder window and the About box as a screen reader meets them: each control by its
// label with its role and value, the children in template order, the read-outs and the status
// line heard as they change, and the links as links whose press is a click.
#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleEvent>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "platform/winapi/accessibility.h"
#include "platform/winapi/dialog_state.h"
#include "platform/winapi/resources.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"

namespace {

using namespace std::chrono_literals;

// Widget goes from a control id to its child handle and then to the Qt widget behind it; Reader
// gives that widget's accessible interface.
class WindowAccessibilityTest : public ScriptedWindowTest {
protected:
    QWidget* Widget(int id) const { return LookupWindow(GetDlgItem(h(), id))->widget; }
    QAccessibleInterface* Reader(int id) const { return QAccessible::queryAccessibleInterface(Widget(id)); }
};

// What the window tells readers while it lives: the object and the kind of each change.
struct Heard {
    QObject* object;
    QAccessible::Event type;
    std::string removed, inserted;
};
// A function-local static, so the capture-free lambda in Listening can reach the log.
std::vector<Heard>& HeardLog() {
    static std::vector<Heard> log;
    return log;
}
struct Listening {
    // Clears the log of earlier tests, then installs the recording sink and keeps the one it
    // replaces, which the destructor puts back.
    Listening() {
        HeardLog().clear();
        previous = SetAnnouncementSink([](QAccessibleEvent* e) {
            Heard heard{e->object(), e->type(), {}, {}};
            if (e->type() == QAccessible::TextUpdated) {
                // Only text-update events carry the removed and inserted text; the static_cast
                // rests on the type check above it.
                heard.removed = static_cast<QAccessibleTextUpdateEvent*>(e)->textRemoved().toStdString();
                heard.inserted = static_cast<QAccessibleTextUpdateEvent*>(e)->textInserted().toStdString();
            }
            HeardLog().push_back(heard);
        });
    }
    ~Listening() { SetAnnouncementSink(previous); }
    std::vector<Heard> About(QObject* o) const {
        std::vector<Heard> out;
        for (const Heard& e : HeardLog())
            if (e.object == o)
                out.push_back(e);
        return out;
    }
    AnnouncementSink previous;
};

std::string Name(QAccessibleInterface* i) { return i ? i->text(QAccessible::Name).toStdString() : "<none>"; }

TEST_F(WindowAccessibilityTest, EachControlIsAnnouncedByItsLabelWithItsRoleAndValue) {
    struct Case {
        int id;
        const char* name;
        QAccessible::Role role;
        const char* value;
        const char* label;  // the static that labels it, by its text; "" for none
    };
    const Case cases[] = {
        {IDC_BROWSE, "...", QAccessible::Button, "", ""},
        {IDC_FILENAME, "File Name", QAccessible::EditableText, nullptr, "File Name:"},
        {IDC_POSITION, "Current position", QAccessible::StaticText, "00:00:00", "Current position:"},
        {IDC_LENGTH, "Total length", QAccessible::StaticText, "00:00:00", "Total length:"},
        {IDC_SAMPLERATE, "Sampling rate", QAccessible::ComboBox, "44100 Hz", "Sampling rate:"},
        {IDC_CHANNELS, "Number of channels", QAccessible::ComboBox, "Stereo", "Number of channels:"},
        {IDC_BITS, "Bit resolution", QAccessible::ComboBox, "16 bits", "Bit resolution:"},
        {IDC_SLIDER, "Position", QAccessible::Slider, "0", ""},
        {IDC_HOMELINK, MAKER_HOST, QAccessible::Link, "", ""},
    };
    RunRecorder(dlg, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            QAccessibleInterface* iface = Reader(c.id);
            ASSERT_NE(nullptr, iface);
            EXPECT_EQ(c.name, Name(iface));
            EXPECT_EQ(c.role, iface->role());
            // A null value skips the value check.
            if (c.value != nullptr) {  // the edit's value is the path, which depends on where the test runs
                EXPECT_EQ(c.value, iface->text(QAccessible::Value).toStdString());
            }
            auto labels = iface->relations(QAccessible::Label);
            // An empty label text means the control must have no Label relation at all.
            if (*c.label == '\0') {
                EXPECT_TRUE(labels.empty());
                continue;
            }
            // The label must point to its control and the control back to its label: exactly one
            // relation each way.
            ASSERT_EQ(1, labels.size());
            QAccessibleInterface* label = labels[0].first;
            EXPECT_EQ(c.label, Name(label));
            EXPECT_EQ(QAccessible::StaticText, label->role());
            auto labelled = label->relations(QAccessible::Labelled);
            ASSERT_EQ(1, labelled.size()) << "from the label back to its control";
            EXPECT_EQ(iface, labelled[0].first);
        }
        // The home link's description is its URL.
        EXPECT_EQ(MAKER_HOME_URL, Reader(IDC_HOMELINK)->text(QAccessible::Description).toStdString());
    });
}

TEST_F(WindowAccessibilityTest, ReadersMeetTheControlsInTemplateOrderThenTheBars) {
    RunRecorder(dlg, [&] {
        const DialogTemplate* t = FindDialogTemplate(MiravellResources(), IDD_RECORDER);
        ASSERT_NE(nullptr, t);
        std::vector<int> expected;
        for (const DialogItemTemplate& item : t->items)
            expected.push_back(item.id);
        // The expected order is the template's items, then the status bar, then the toolbar.
        expected.push_back(IDC_STATUSBAR);  // the bars in the order the window makes them
        expected.push_back(AFX_IDW_TOOLBAR);

        QAccessibleInterface* client = QAccessible::queryAccessibleInterface(LookupWindow(h())->dialog->client);
        std::vector<int> order;
        for (int i = 0; i < client->childCount(); ++i)
            order.push_back(GetDlgCtrlID(WindowFromWidget(static_cast<QWidget*>(client->child(i)->object()))));
        EXPECT_EQ(expected, order);
        // Given the order checked above, the second-to-last child is the status bar.
        QAccessibleInterface* bar = client->child(client->childCount() - 2);
        EXPECT_EQ(QAccessible::StatusBar, bar->role());
        EXPECT_EQ(QAccessible::Dialog, QAccessible::queryAccessibleInterface(LookupWindow(h())->widget)->role());
        EXPECT_EQ("Miravell", Name(QAccessible::queryAccessibleInterface(LookupWindow(h())->widget)));
    });
}

TEST_F(WindowAccessibilityTest, ReadersHearTheTimeAndTheStatusLineAsTheyChange) {
    // Recording, the length counts up; playing, the position; the status line says which.
    struct Step {
        UINT command;
        DWORD ms;
        int readOut;
        const char* name;
        const char* before;
        const char* after;
        const char* status;
    };
    const Step steps[] = {
        {ID_RECORD, 3000, IDC_LENGTH, "Total length", "00:00:00", "00:00:03", "   Recording..."},
        {ID_PLAY, 2000, IDC_POSITION, "Current position", "00:00:00", "00:00:02", "   Playing..."},
    };
    RunRecorder(dlg, [&] {
        Listening listening;
        QWidget* status = LookupWindow(GetDlgItem(h(), IDC_STATUSBAR))->widget->findChildren<QLabel*>().value(0);
        ASSERT_NE(nullptr, status);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            // Stops the recording from the first step before playing.
            if (step.command == ID_PLAY)
                Command(h(), ID_STOP);
            Command(h(), step.command);
            // Counts what was already heard, so that the checks below see only what this step's
            // timer tick adds.
            std::size_t timeHeard = listening.About(Widget(step.readOut)).size();
            std::size_t statusHeard = listening.About(status).size();
            // The scripted device's status is set before the tick, and the WM_TIMER with id 1
            // makes the window read it.
            script.status[MCI_STATUS_POSITION] = step.ms;
            script.status[MCI_STATUS_LENGTH] = 3000;
            SendMessageA(h(), WM_TIMER, 1, 0);

            auto heard = listening.About(Widget(step.readOut));
            // Exactly one text update for the read-out, replacing "00:00:00" with the new time.
            ASSERT_EQ(timeHeard + 1, heard.size());
            EXPECT_EQ(QAccessible::TextUpdated, heard.back().type);
            EXPECT_EQ(step.before, heard.back().removed);
            EXPECT_EQ(step.after, heard.back().inserted);
            EXPECT_EQ(step.name, Name(Reader(step.readOut)));
            EXPECT_EQ(step.after, Reader(step.readOut)->text(QAccessible::Value).toStdString());
            // The status line is a notification, shown anew with each new text.
            heard = listening.About(status);
            ASSERT_EQ(statusHeard + 1, heard.size());
            EXPECT_EQ(QAccessible::ObjectShow, heard.back().type);
            EXPECT_EQ(step.status, Name(QAccessible::queryAccessibleInterface(status)));
            EXPECT_EQ(QAccessible::Notification, QAccessible::queryAccessibleInterface(status)->role());
            EXPECT_EQ(QAccessible::StatusBar, QAccessible::queryAccessibleInterface(status)->parent()->role());

            // A second tick with the same scripted status must announce nothing new, neither for
            // the time nor for the status line.
            SendMessageA(h(), WM_TIMER, 1, 0);
            EXPECT_EQ(timeHeard + 1, listening.About(Widget(step.readOut)).size()) << "the same time again is no news";
            EXPECT_EQ(statusHeard + 1, listening.About(status).size()) << "the same status again is no news";
        }
    });
}

// Sends a left press and release at (2, 2) inside the widget, synchronously, as a mouse click
// would arrive.
void Click(QWidget* w) {
    QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

TEST_F(WindowAccessibilityTest, TheLinksPressOpensItsPageAsAClickDoes) {
    RunRecorder(dlg, [&] {
        QAccessibleInterface* link = Reader(IDC_HOMELINK);
        ASSERT_NE(nullptr, link->actionInterface());
        ASSERT_TRUE(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The accessible press alone must launch the link once; the click must launch the same
        // file with the same verb.
        ASSERT_EQ(1u, desktop.launches.size());
        EXPECT_EQ(link->text(QAccessible::Description).toStdString(), desktop.launches[0].file);
        Click(Widget(IDC_HOMELINK));
        ASSERT_EQ(2u, desktop.launches.size());
        EXPECT_EQ(desktop.launches[1].file, desktop.launches[0].file);
        EXPECT_EQ(desktop.launches[1].verb, desktop.launches[0].verb);

        // A failed open beeps, as after a click.
        desktop.launchResult = 32;
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(1u, desktop.beeps.size());
        EXPECT_FALSE(Reader(IDC_HOMELINK)->state().focusable) << "the link is still no tab stop";
    });
}

TEST_F(WindowAccessibilityTest, AReadersToggleOfACheckButtonSendsItsCommandAsAClickDoes) {
    RunRecorder(dlg, [&] {
        QAbstractButton* record = nullptr;
        // Finds the record button by the command number stored in its miravell.command property.
        for (auto* b : LookupWindow(GetDlgItem(h(), AFX_IDW_TOOLBAR))->widget->findChildren<QAbstractButton*>())
            if (b->property("miravell.command").toInt() == ID_RECORD)
                record = b;
        ASSERT_NE(nullptr, record);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(record);
        EXPECT_EQ(QAccessible::CheckBox, iface->role());
        EXPECT_EQ("Record", Name(iface));
        EXPECT_FALSE(iface->state().checked);
        ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // The toggle must reach the scripted device as one MCI_RECORD, as a click would.
        EXPECT_EQ(1u, script.Of(MCI_RECORD).size()) << "the command reached the window";
        EXPECT_TRUE(iface->state().checked);
    });
}

// Checks that the About box's product link is a link named and described by PRODUCT_URL, and that
// pressing it launches that URL once. It also checks that the box reads as a dialog titled "About
// Miravell".
void ExpectProductLink(HWND about, FakeDesktop& desktop) {
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(LookupWindow(GetDlgItem(about, IDC_PRODUCTLINK))->widget);
    EXPECT_EQ(QAccessible::Link, link->role());
    EXPECT_EQ(PRODUCT_URL, Name(link));
    EXPECT_EQ(PRODUCT_URL, link->text(QAccessible::Description).toStdString());
    ASSERT_NE(nullptr, link->actionInterface());
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(1u, desktop.launches.size());
    EXPECT_EQ(PRODUCT_URL, desktop.launches[0].file);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(LookupWindow(about)->widget);
    EXPECT_EQ(QAccessible::Dialog, box->role());
    EXPECT_EQ("About Miravell", Name(box));
}

TEST_F(WindowAccessibilityTest, TheAboutBoxsLinkIsALinkToTheProductPage) {
    RunRecorder(dlg, [&] {
        bool found = false;
        // The checks are queued on a zero timer, so they run from the event loop after Command
        // opens the box. They poll for up to 2 s for a visible top-level window titled "About
        // Miravell".
        QTimer::singleShot(0, [&] {
            HWND about = nullptr;
            PumpUntil([&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->windowTitle() == "About Miravell")
                        about = WindowFromWidget(top);
                return about != nullptr;
            }, 2s);
            // If no box appeared, found stays false and the EXPECT after Command fails.
            if (about == nullptr)
                return;
            found = true;
            ExpectProductLink(about, desktop);
            EndDialog(about, IDOK);  // whatever the checks found, so a failure cannot hang the run
        });
        Command(h(), ID_ABOUT);
        EXPECT_TRUE(found);
    });
}

}  // namespace
