// Settings > Input's two items for what the computer plays: checked as chosen, sent at Record,
// unavailable with a tip where the device cannot hear the computer, and "apart" unavailable in mono.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"

namespace {

using namespace std::chrono_literals;

// An item of Settings > Input after the drop-down opened: checked, enabled, and its tip.
struct MixItem {
    // found stays false when the item is not in the menu; Read then returns this default, so
    // checked and enabled also read false.
    bool found = false, checked = false, enabled = false;
    std::string tip;
};

// Emits aboutToShow before searching, so the menu's own handler can set each item's check, enabled
// state and tip first. Returns nullptr when there is no Input menu or when no action's text equals
// the given text exactly, ampersand included.
QAction* MixAction(HWND hWnd, const std::string& text) {
    QMenu* menu = InputMenu(hWnd);
    if (menu == nullptr)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->text().toStdString() == text)
            return a;
    return nullptr;
}

MixItem Read(HWND hWnd, const std::string& text) {
    QAction* a = MixAction(hWnd, text);
    if (a == nullptr)
        return {};
    // An action counts as checked only if it is also checkable, so a plain item that reports
    // checked is still read as unchecked.
    return {true, a->isCheckable() && a->isChecked(), a->isEnabled(), a->toolTip().toStdString()};
}

void Click(HWND hWnd, const std::string& text) {
    QAction* a = MixAction(hWnd, text);
    ASSERT_NE(nullptr, a) << text;
    // Pumping for 20 ms after trigger lets any queued work from the click settle before the next
    // Read or command.
    a->trigger();
    PumpFor(20ms);
}

// These must match the action texts character for character, accelerator ampersands included,
// because MixAction compares whole strings.
const char* const kMix = "&Mix In What the Computer Plays";
const char* const kApart = "Input &Left, Computer Right";

class MixItemsTest : public ScriptedWindowTest {
protected:
    // The mix each Record sent, in order.
    std::vector<DWORD> MixesSent() const {
        // Takes dwAudio from each MCI_SET whose flags include MCI_WAVE_SET_MIX. A Record that says
        // nothing about the mix adds no entry, which is how the tests tell "input alone" apart.
        std::vector<DWORD> sent;
        for (const ScriptedCommand& c : script.Of(MCI_SET))
            if (c.flags & MCI_WAVE_SET_MIX)
                sent.push_back(c.wave.dwAudio);
        return sent;
    }
};

TEST_F(MixItemsTest, ChoosingApartTurnsTheMixOnAndRecordSendsTheChoice) {
    RunRecorder(dlg, [&] {
        ASSERT_TRUE(Read(h(), kMix).found);
        EXPECT_FALSE(Read(h(), kMix).checked);
        EXPECT_FALSE(Read(h(), kApart).checked);
        desktop.answers = {IDYES, IDYES, IDYES};  // each new take may replace the unsaved one
        Command(h(), ID_RECORD);
        Command(h(), ID_STOP);
        EXPECT_TRUE(MixesSent().empty()) << "a new device records the input alone";

        Click(h(), kApart);  // apart turns the mix on with it
        EXPECT_TRUE(Read(h(), kMix).checked);
        EXPECT_TRUE(Read(h(), kApart).checked);
        Command(h(), ID_RECORD);
        EXPECT_EQ(MCI_WAVE_MIX_APART, MixesSent().back());
        // The level's tip names both sources.
        HWND bar = GetDlgItem(h(), IDC_STATUSBAR);
        std::string tip;
        // Only direct children of the status bar are searched, and each later part with a tip
        // overwrites the earlier one, so tip ends as the last tipped part's text.
        for (QWidget* part : WidgetOf(bar)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!part->toolTip().isEmpty())
                tip = part->toolTip().toStdString();
        EXPECT_EQ("Input level: Built-in Microphone and what the computer plays", tip);
        Command(h(), ID_STOP);

        Click(h(), kApart);  // apart off: still mixed
        EXPECT_TRUE(Read(h(), kMix).checked);
        EXPECT_FALSE(Read(h(), kApart).checked);
        Command(h(), ID_RECORD);
        Command(h(), ID_STOP);
        EXPECT_EQ(MCI_WAVE_MIX_ON, MixesSent().back());

        Click(h(), kApart);
        Click(h(), kMix);  // the mix off takes apart with it
        EXPECT_FALSE(Read(h(), kMix).checked);
        EXPECT_FALSE(Read(h(), kApart).checked);
        // The count is taken before this Record so the check below shows that the Record sent no
        // mix entry at all, not merely a different value.
        const size_t sent = MixesSent().size();
        Command(h(), ID_RECORD);
        Command(h(), ID_STOP);
        EXPECT_EQ(sent, MixesSent().size()) << "the input alone: nothing said to the new device";
    });
}

TEST_F(MixItemsTest, WhereTheComputerCannotBeHeardBothAreUnavailableWithTheReason) {
    struct Case {
        DWORD why;
        const char* tip;
    };
    // Each case gives the device one reason it cannot hear the computer and expects that reason's
    // own tip on both items.
    for (Case c : {Case{MCI_WAVE_MIX_NO_SERVER,
                        "Only a sound server (PulseAudio or PipeWire) lets Miravell hear what the computer plays."},
                   Case{MCI_WAVE_MIX_NO_MONITOR, "The sound server offers no monitor of the default output, so what the "
                                                 "computer plays cannot be recorded."}}) {
        // Tags any failure inside the loop with the reason code being tried.
        SCOPED_TRACE(c.why);
        // Set before RunRecorder so the window finds the reason when it first asks the device.
        script.status[MCI_WAVE_STATUS_MIXABLE] = c.why;
        RunRecorder(dlg, [&] {
            for (const char* item : {kMix, kApart}) {
                const MixItem i = Read(h(), item);
                ASSERT_TRUE(i.found) << item;
                EXPECT_FALSE(i.enabled) << item;
                EXPECT_EQ(c.tip, i.tip) << item;
            }
        });
    }
}

TEST_F(MixItemsTest, InMonoApartIsUnavailableAndTheMixIsNot) {
    RunRecorder(dlg, [&] {
        SelectFormat(dlg, "Mono", "44100 Hz", "16 bits");
        const MixItem mix = Read(h(), kMix), apart = Read(h(), kApart);
        EXPECT_TRUE(mix.enabled);
        // npos here means the mix item's tip does not mention mono, so the mono format restricts
        // only the apart item.
        EXPECT_EQ(std::string::npos, mix.tip.find("mono")) << mix.tip;
        EXPECT_FALSE(apart.enabled);
        EXPECT_EQ("A mono recording has one side only: choose Stereo to have the input and the computer apart.", apart.tip);
        SelectFormat(dlg, "Stereo", "44100 Hz", "16 bits");
        // Read emits aboutToShow again, so this sees the item re-enabled for the Stereo format
        // just chosen.
        EXPECT_TRUE(Read(h(), kApart).enabled);
    });
}
}  // namespace
