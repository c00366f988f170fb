// The translations, language by language: every text the program shows has one, each keeps its
// source's placeholders and layout marks, the menus' access keys differ within each menu, and
// every text fits its control in the window at the template's size. Then the window itself in
// German and in Chinese, and Qt's own words beside the program's.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "platform/mci/scripted_device.h"
#include "platform/winapi/language.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/scoped_env.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"
#include "ui/about_dlg.h"

namespace {

// The desktop's language for the life of the object: "" is an English (C) locale.
class DesktopLanguage {
public:
    explicit DesktopLanguage(const std::string& language)
        : m_env{{"LANGUAGE", std::nullopt},
                {"LC_ALL", std::nullopt},
                {"LC_MESSAGES", std::nullopt},
                {"LANG", language.empty() ? std::string("C") : language + ".UTF-8"}} {
        SetProgramModule(MiravellResources());
    }

private:
    ScopedEnv m_env;
};

std::vector<std::string> Translated() { return AvailableLanguages(MiravellResources()); }

std::vector<std::string> EnglishAndTranslated() {
    std::vector<std::string> all{""};
    for (const std::string& language : Translated())
        all.push_back(language);
    return all;
}

std::string NameOf(const ::testing::TestParamInfo<std::string>& info) {
    return info.param.empty() ? std::string("English") : info.param;
}

TEST(Translations, ShipTheEightLanguages) {
    EXPECT_EQ((std::vector<std::string>{"de", "es", "fr", "it", "pl", "pt_BR", "ru", "zh_CN"}), Translated());
}

class TranslationTest : public ::testing::TestWithParam<std::string> {};

// Every text the loaders give: the string table, the menus, the dialogs with their list entries,
// the sound device's error texts, and the window system's own words.
TEST_P(TranslationTest, EveryTextTheProgramShowsIsTranslated) {
    DesktopLanguage language(GetParam());
    ASSERT_EQ(GetParam(), UserLanguage());
    ClearUntranslatedTexts();
    const ResourceModule* module = MiravellResources();
    for (const auto& [id, text] : module->strings) {
        char buffer[4096];
        EXPECT_GT(LoadStringA(module, id, buffer, sizeof buffer), 0) << id;
    }
    for (const auto& [id, items] : module->menus)
        DestroyMenu(LoadMenuA(module, MAKEINTRESOURCE(id)));
    for (const auto& [id, t] : module->dialogs) {
        TranslateText(kDialogContext, t.caption);
        for (const DialogItemTemplate& item : t.items)
            if (std::string(item.className) != "msctls_trackbar32")
                TranslateText(kDialogContext, item.text);
    }
    for (const auto& [id, entries] : module->dialogInits)
        for (const DialogInitEntry& entry : entries)
            TranslateText(kDialogContext, entry.text);
    for (MCIERROR error = MCIERR_BASE + 1; error <= MCIERR_LAST_CODE + 1; ++error) {
        char text[1024];
        mciGetErrorStringA(error, text, sizeof text);
    }
    for (const char* word : {"Error", "Save As", "Open"})
        TranslateText(kPlatformContext, word);
    std::string missing;
    for (const auto& [context, source] : UntranslatedTexts())
        missing += "\n  " + context + ": \"" + source + "\"";
    EXPECT_TRUE(missing.empty()) << "no translation in " << GetParam() << " for:" << missing;
}

struct Message {
    std::string context, source, translation, type;
};

std::vector<Message> ReadTranslationFile(const std::string& language) {
    QFile file(QString::fromStdString(std::string(MIRAVELL_SOURCE_DIR) + "/res/translations/miravell_" + language + ".ts"));
    std::vector<Message> out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    std::string context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText().toStdString();
        else if (xml.name() == u"message")
            message = Message{context, "", "", ""};
        else if (xml.name() == u"source")
            message.source = xml.readElementText().toStdString();
        else if (xml.name() == u"translation") {
            message.type = xml.attributes().value("type").toString().toStdString();
            message.translation = xml.readElementText().toStdString();
            out.push_back(message);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// The printf conversions and Qt's numbered markers, in order.
std::vector<std::string> Placeholders(const std::string& text) {
    static const QRegularExpression conversion(R"(%(?:\d+|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcsp%]))");
    std::vector<std::string> out;
    auto it = conversion.globalMatch(QString::fromStdString(text));
    while (it.hasNext())
        out.push_back(it.next().captured().toStdString());
    return out;
}

std::size_t Count(const std::string& text, char c) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), c)); }

std::string LeadingSpaces(const std::string& text) { return text.substr(0, text.find_first_not_of(' ')); }

// A filter's patterns and bars: every second field (the descriptions between are translated).
std::string FilterPatterns(const std::string& text) {
    std::string out;
    std::size_t field = 0;
    for (std::size_t at = 0, bar; (bar = text.find('|', at)) != std::string::npos; at = bar + 1, ++field)
        out += field % 2 == 1 ? text.substr(at, bar - at) + "|" : std::string("|");
    return out;
}

// What the code around a text relies on: its placeholders, the three spaces of a status text,
// the line feeds that part a tooltip from its label or a question from its first line, the
// filter's patterns, and at most one access key (one wherever the source has one).
TEST_P(TranslationTest, EveryTranslationKeepsItsSourcesPlaceholdersAndMarks) {
    std::vector<Message> messages = ReadTranslationFile(GetParam());
    ASSERT_FALSE(messages.empty()) << "no translation file for " << GetParam();
    for (const Message& m : messages) {
        SCOPED_TRACE(m.context + ": \"" + m.source + "\" -> \"" + m.translation + "\"");
        EXPECT_TRUE(m.type.empty()) << "marked " << m.type;
        EXPECT_FALSE(m.translation.empty());
        EXPECT_EQ(Placeholders(m.source), Placeholders(m.translation));
        EXPECT_EQ(LeadingSpaces(m.source), LeadingSpaces(m.translation));
        EXPECT_EQ(Count(m.source, '\n'), Count(m.translation, '\n'));
        EXPECT_EQ(!m.source.empty() && m.source.back() == '\n', !m.translation.empty() && m.translation.back() == '\n');
        EXPECT_EQ(FilterPatterns(m.source), FilterPatterns(m.translation));
        EXPECT_LE(Count(m.translation, '&'), 1u);
        if (Count(m.source, '&') == 1) {
            EXPECT_EQ(1u, Count(m.translation, '&'));
        }
    }
}

// Each lookup answers with the file's own translation, and the string table's loader gives it:
// a table of the texts that missed would pass a lookup that answers every text in English.
TEST_P(TranslationTest, EachLookupAnswersWithTheFilesTranslation) {
    DesktopLanguage language(GetParam());
    const std::vector<Message> messages = ReadTranslationFile(GetParam());
    ASSERT_FALSE(messages.empty()) << "no translation file for " << GetParam();
    std::map<std::string, std::string> strings;  // the string table's, by their English
    for (const Message& m : messages) {
        EXPECT_EQ(m.translation, TranslateText(m.context.c_str(), m.source)) << m.context << ": \"" << m.source << "\"";
        if (m.context == kStringTableContext)
            strings[m.source] = m.translation;
    }
    const ResourceModule* module = MiravellResources();
    int loaded = 0;
    for (const auto& [id, text] : module->strings) {
        auto found = strings.find(text);
        if (found == strings.end())
            continue;
        char buffer[4096];
        ASSERT_GT(LoadStringA(module, id, buffer, sizeof buffer), 0) << id;
        EXPECT_EQ(found->second, buffer) << "string " << id;
        ++loaded;
    }
    EXPECT_GT(loaded, 0) << "no string of the table is in the file";
}

// The key after '&', lowered; empty when the text has none.
QString AccessKey(const QString& text) {
    int amp = text.indexOf('&');
    return amp < 0 || amp + 1 >= text.size() ? QString() : text.mid(amp + 1, 1).toLower();
}

std::vector<QString> MenuTexts(HMENU menu) {
    std::vector<QString> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256];
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        out.push_back(QString::fromUtf8(text));
    }
    return out;
}

void ExpectUniqueKeys(const std::vector<QString>& texts, const std::string& where) {
    std::map<QString, QString> seen;
    for (const QString& text : texts) {
        QString key = AccessKey(text);
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(seen.count(key)) << where << ": \"" << text.toStdString() << "\" and \"" << seen[key].toStdString()
                                      << "\" share the key " << key.toStdString();
        seen[key] = text;
    }
}

TEST_P(TranslationTest, AccessKeysDifferWithinEachMenu) {
    DesktopLanguage language(GetParam());
    HMENU bar = LoadMenuA(MiravellResources(), MAKEINTRESOURCE(IDR_MENU));
    ASSERT_NE(nullptr, bar);
    std::vector<QString> titles = MenuTexts(bar);
    ExpectUniqueKeys(titles, "the menu bar");
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        ExpectUniqueKeys(MenuTexts(GetSubMenu(bar, i)), "the menu " + titles[static_cast<std::size_t>(i)].toStdString());
    DestroyMenu(bar);
}

// What is clipped is ink: the columns a text's pixels reach when drawn from its origin with the
// control's font (fallback fonts and antialiasing included), measured by drawing it.
int InkWidth(const QFont& font, const QString& text) {
    QFontMetrics fm(font);
    QImage image(fm.horizontalAdvance(text) + 4 * fm.height(), 2 * fm.height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(0, fm.ascent() + fm.height() / 2, text);
    painter.end();
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height() && last < x; ++y)
            if (qAlpha(image.pixel(x, y)) > 0)
                last = x;
    return last + 1;
}

// What does not fit, one line per text, checked on every control of a window that shows text.
class Clipping {
public:
    void Widget(QWidget* w, const std::string& where) {
        const QFont& font = w->font();
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(box);
            opt.editable = box->isEditable();
            QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i)
                Fit(where + " list entry", box->itemText(i), font, field.size());
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(frame);
            opt.text = frame->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, frame);
            if (!frame->title().isEmpty() && label.right() >= frame->width())
                m_clipped.push_back(where + " frame \"" + frame->title().toStdString() + "\"");
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(button);
            QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
            Fit(where + " button", button->text(), font, contents.size());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->pixmap().isNull())
                Fit(where + " label", label->text(), font, label->contentsRect().size());
        }
    }
    void Tree(QWidget* top, const std::string& where) {
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisibleTo(top))
                Widget(w, where);
    }
    void Fit(const std::string& what, QString text, const QFont& font, QSize room) {
        text.remove('&');
        if (text.isEmpty())
            return;
        QSize need(InkWidth(font, text), QFontMetrics(font).height());
        if (need.width() > room.width() || need.height() > room.height() || text.contains('\n'))
            m_clipped.push_back(what + " \"" + text.toStdString() + "\" needs " + std::to_string(need.width()) + "x" +
                                std::to_string(need.height()) + ", has " + std::to_string(room.width()) + "x" +
                                std::to_string(room.height()));
    }
    void Fail(const std::string& what) { m_clipped.push_back(what); }
    std::string Report() const {
        std::string out;
        for (const std::string& c : m_clipped)
            out += "\n  " + c;
        return out;
    }

private:
    std::vector<std::string> m_clipped;
};

// The desktop's language, set before the window is made.
class InLanguage : public ::testing::TestWithParam<std::string> {
protected:
    DesktopLanguage language{GetParam()};
};

class TranslatedWindowTest : public ScriptedWindow<TestRecorderDlg, InLanguage> {};

// The fonts a window gets depend on the language the process started in (fontconfig prefers a
// Chinese font for Chinese, and the dialog's base units follow it): the check runs in a process of
// its own started in the language, as the program is.
bool RunInProcessStartedIn(const std::string& language) {
    if (std::getenv("MIRAVELL_STARTED_IN_LANGUAGE") != nullptr)
        return false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MIRAVELL_STARTED_IN_LANGUAGE", "1");
    env.insert("LANG", QString::fromStdString(language.empty() ? std::string("C") : language + ".UTF-8"));
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    env.remove("LC_CTYPE");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("/proc/self/exe", {QString("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
    EXPECT_TRUE(child.waitForFinished(60000));
    QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(0, child.exitCode()) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return true;
}

TEST_P(TranslatedWindowTest, EveryTextFitsItsControlAtTheTemplatesSize) {
    if (RunInProcessStartedIn(GetParam()))
        return;
    Clipping clipping;
    std::string family;
    RunRecorder(dlg, [&] {
        QWidget* top = WidgetOf(dlg.m_hWnd);
        ASSERT_NE(nullptr, top);
        family = QFontInfo(top->font()).family().toStdString();
        clipping.Tree(top, "window:");

        // The status texts, each in part 0 at the window's size.
        HWND hStatus = GetDlgItem(dlg.m_hWnd, IDC_STATUSBAR);
        ASSERT_NE(nullptr, hStatus);
        QLabel* part0 = nullptr;
        for (QLabel* part : WidgetOf(hStatus)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (part0 == nullptr || part->x() < part0->x())
                part0 = part;
        ASSERT_NE(nullptr, part0);
        for (UINT id : {IDS_READY, IDS_PAUSED, IDS_STOPPED, IDS_RECORDING, IDS_READY_AGAIN, IDS_PLAYING, IDS_RECORDED}) {
            CString text;
            ASSERT_TRUE(text.LoadString(id));
            SendMessageA(hStatus, SB_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
            clipping.Fit("status part 0", QString::fromStdString(text.str()), part0->font(), part0->contentsRect().size());
        }

        // The toolbar's buttons: one size, each label within it, all within the window.
        QList<QToolButton*> buttons;
        for (QToolButton* b : top->findChildren<QToolButton*>())
            if (b->property("miravell.command").isValid())
                buttons.push_back(b);
        ASSERT_EQ(6, buttons.size());
        for (QToolButton* b : buttons) {
            EXPECT_EQ(buttons[0]->size(), b->size()) << b->text().toStdString();
            clipping.Fit("toolbar button", b->text(), b->font(), QSize(b->width() - 4, b->height()));
            if (b->mapTo(top, QPoint(b->width(), 0)).x() > top->width())
                clipping.Fail("toolbar button \"" + b->text().toStdString() + "\" beyond the window's edge");
        }

        // The menu bar: every title on one row within the window.
        QMenuBar* bar = top->findChild<QMenuBar*>();
        ASSERT_NE(nullptr, bar);
        QList<QAction*> titles = bar->actions();
        ASSERT_FALSE(titles.isEmpty());
        for (QAction* a : titles) {
            QRect r = bar->actionGeometry(a);
            if (r.top() != bar->actionGeometry(titles[0]).top() || r.right() >= bar->width())
                clipping.Fail("menu bar title \"" + a->text().toStdString() + "\" not on the bar's one row");
        }

        // The About box, opened from the window.
        QTimer::singleShot(0, [&] {
            HWND about = nullptr;
            PumpUntil([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w != top && LookupWindow(WindowFromWidget(w)) && WindowFromWidget(w) != dlg.m_hWnd)
                        about = WindowFromWidget(w);
                return about != nullptr;
            }, std::chrono::seconds(5));
            if (about == nullptr) {
                clipping.Fail("the About box did not open");
                return;
            }
            clipping.Tree(WidgetOf(about), "About box:");
            EndDialog(about, IDOK);
        });
        Command(dlg.m_hWnd, ID_ABOUT);
    });
    EXPECT_TRUE(clipping.Report().empty()) << "clipped in " << NameOf({GetParam(), 0}) << " (" << family << "):" << clipping.Report();
}

std::vector<std::string> Texts(QWidget* top) {
    std::vector<std::string> out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w))
            out.push_back(l->text().toStdString());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            out.push_back(g->title().toStdString());
        else if (auto* t = qobject_cast<QToolButton*>(w))
            out.push_back(t->text().toStdString());
    }
    return out;
}

std::vector<std::string> Entries(QComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i)
        out.push_back(box->itemText(i).toStdString());
    return out;
}

struct Shown {
    const char* language;
    std::vector<std::string> menuBar;
    std::vector<std::string> texts;  // labels, frames and toolbar labels that must be among the shown ones
    std::vector<std::string> rates, channels, bits;
    std::string selected;            // the channels list's entry at start
    std::string yes;                 // Qt's own Yes button
    std::string rateName, positionName;  // what a screen reader calls the rate list and the position
};

class WindowInLanguageTest : public ::testing::TestWithParam<Shown> {};

TEST_P(WindowInLanguageTest, ShowsMenusLabelsListsAndQtsButtonsInTheLanguage) {
    const Shown& s = GetParam();
    DesktopLanguage language(s.language);
    ScriptedDevices script;
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    RunRecorder(dlg, [&] {
        QWidget* top = WidgetOf(dlg.m_hWnd);
        ASSERT_NE(nullptr, top);
        EXPECT_EQ("Miravell", top->windowTitle().toStdString());
        std::vector<std::string> menuBar;
        for (QAction* a : top->findChild<QMenuBar*>()->actions())
            menuBar.push_back(a->text().toStdString());
        EXPECT_EQ(s.menuBar, menuBar);
        std::vector<std::string> shown = Texts(top);
        for (const std::string& text : s.texts)
            EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), text)) << "not shown: " << text;
        EXPECT_EQ(s.rates, Entries(WidgetOf<QComboBox>(GetDlgItem(dlg.m_hWnd, IDC_SAMPLERATE))));
        EXPECT_EQ(s.channels, Entries(WidgetOf<QComboBox>(GetDlgItem(dlg.m_hWnd, IDC_CHANNELS))));
        EXPECT_EQ(s.bits, Entries(WidgetOf<QComboBox>(GetDlgItem(dlg.m_hWnd, IDC_BITS))));
        // The program selects its defaults by its own English entries: the list finds them translated.
        EXPECT_EQ(s.selected, Selected(dlg.m_cbChannels));
        EXPECT_EQ(s.rates[0], Selected(dlg.m_cbSampleRate));
        EXPECT_EQ(s.bits[1], Selected(dlg.m_cbBits));
        EXPECT_EQ("00:00:00", ItemText(dlg.m_hWnd, IDC_POSITION));
        // A screen reader names controls by their translated labels, without the language's colon.
        auto name = [&](int id) {
            return QAccessible::queryAccessibleInterface(WidgetOf(GetDlgItem(dlg.m_hWnd, id)))->text(QAccessible::Name).toStdString();
        };
        EXPECT_EQ(s.rateName, name(IDC_SAMPLERATE));
        EXPECT_EQ(s.positionName, name(IDC_POSITION));
        QMessageBox box(QMessageBox::Question, "Miravell", "?", QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(s.yes, box.button(QMessageBox::Yes)->text().toStdString());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WindowInLanguageTest,
    ::testing::Values(
        Shown{"de",
              {"&Datei", "&Aktion", "&Einstellungen", "&Hilfe"},
              {"Abtastrate:", "Kanäle:", "Auflösung:", "Einstellungen", "Zeit", "Speichern", "Aufnahme", "Wiedergabe",
               "   Bereit zur Aufnahme …"},
              {"44.100 Hz", "22.050 Hz", "11.025 Hz", "8000 Hz", "6000 Hz"},
              {"Stereo", "Mono"},
              {"8 Bit", "16 Bit"},
              "Stereo",
              "&Ja",
              "Abtastrate",
              "Position"},
        Shown{"zh_CN",
              {"文件(&F)", "操作(&A)", "设置(&S)", "帮助(&H)"},
              {"采样率：", "声道数：", "位深度：", "设置", "时间", "保存", "录音", "播放", "   就绪，可以录音…"},
              {"44100 Hz", "22050 Hz", "11025 Hz", "8000 Hz", "6000 Hz"},
              {"立体声", "单声道"},
              {"8 位", "16 位"},
              "立体声",
              "是(&Y)",
              "采样率",
              "当前位置"}),
    [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.language); });

struct Said {
    const char* language;
    std::string nothingToSave, nothingSavedCaption, noInput, closeQuestion;
};

class MessagesInLanguageTest : public ::testing::TestWithParam<Said> {};

// The window's own messages and questions, and the sound device's error texts, on the road a
// user takes: Save with nothing recorded, a Record that finds no input, Exit with a take unsaved.
TEST_P(MessagesInLanguageTest, TheWindowsBoxesSpeakTheLanguage) {
    const Said& s = GetParam();
    DesktopLanguage language(s.language);
    ScriptedDevices script;
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    RunRecorder(dlg, [&] {
        Command(dlg.m_hWnd, ID_SAVE);
        script.result = [](const ScriptedCommand& c) { return c.msg == MCI_RECORD ? MCIERR_NO_INPUT_DEVICE : MCIERROR{0}; };
        Command(dlg.m_hWnd, ID_RECORD);
        script.result = [](const ScriptedCommand&) { return MCIERROR{0}; };
        Command(dlg.m_hWnd, ID_RECORD);
        desktop.answers = {IDNO};
        Command(dlg.m_hWnd, ID_EXIT);
    });
    ASSERT_EQ(3u, desktop.boxes.size());
    EXPECT_EQ(s.nothingToSave, desktop.boxes[0].text);
    EXPECT_EQ(s.nothingSavedCaption, desktop.boxes[0].caption.value_or("(none)"));
    EXPECT_EQ(s.noInput, desktop.boxes[1].text);
    EXPECT_EQ(s.closeQuestion, desktop.boxes[2].text);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MessagesInLanguageTest,
    ::testing::Values(
        Said{"",
             "There is no recording to save yet: record a sound or open a WAV file first.",
             "Nothing Saved",
             "There is no sound input to record from.",
             "The recording has not been saved.\nClose Miravell and discard it?"},
        Said{"de",
             "Es gibt noch keine Aufnahme zum Speichern: Nehmen Sie zuerst etwas auf oder öffnen Sie eine WAV-Datei.",
             "Nichts gespeichert",
             "Es gibt keinen Toneingang für die Aufnahme.",
             "Die Aufnahme wurde nicht gespeichert.\nMiravell schließen und die Aufnahme verwerfen?"},
        Said{"fr",
             "Il n’y a encore rien à sauvegarder\u00A0: enregistrez un son ou ouvrez d’abord un fichier WAV.",
             "Rien n’a été sauvegardé",
             "Il n’y a aucune entrée audio depuis laquelle enregistrer.",
             "L’enregistrement n’a pas été sauvegardé.\nFermer Miravell et l’abandonner\u00A0?"}),
    [](const ::testing::TestParamInfo<Said>& info) {
        return std::string(*info.param.language ? info.param.language : "English");
    });

// The file dialog's Type column names a folder in the user's language: Qt's own files lack the
// word in most of them, so the program's translations carry it.
TEST(Translations, TheFileDialogNamesAFolderInTheLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "Folder"},          {"de", "Ordner"}, {"es", "Carpeta"}, {"fr", "Dossier"}, {"it", "Cartella"},
        {"pl", "Folder"},        {"pt_BR", "Pasta"}, {"ru", "Папка"},  {"zh_CN", "文件夹"},
    };
    for (const auto& [tag, folder] : cases) {
        SCOPED_TRACE(*tag ? tag : "English");
        DesktopLanguage language(tag);
        ASSERT_EQ(tag, UserLanguage());
        EXPECT_EQ(folder, QFileIconProvider().type(QFileInfo(QDir::tempPath())).toStdString());
    }
}

// Chinese needs a font that has its characters, or Qt draws empty boxes without a word.
TEST(Translations, AFontForChineseIsInstalled) {
    QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    ASSERT_FALSE(families.isEmpty()) << "no font writes Simplified Chinese";
    bool found = false;
    for (const QString& family : families) {
        QFontMetrics fm{QFont(family)};
        bool all = true;
        for (char32_t c : {U'录', U'音', U'设', U'置', U'停', U'止'})
            all = all && fm.inFontUcs4(c);
        found = found || all;
    }
    EXPECT_TRUE(found) << "no font among " << families.join(", ").toStdString() << " has the window's characters";
}

// The window's code loads what it shows by number: a text written into ui/ or app/ would stay
// English in every language. Only these literals, none of them words for the user, are there.
TEST(Translations, TheProgramsCodeWritesNoTextOfItsOwn) {
    const std::set<std::string> notForTheUser = {
        "", "/", "\\n", "open", "Miravell", "sample.wav", "%02d:%02d:%02d", "%Y-%m-%d %H:%M",
        "pavucontrol", "gnome-control-center", "sound", "systemsettings", "kcm_pulseaudio"};
    static const QRegularExpression comment(R"re(//[^\n]*|/\*.*?\*/|^\s*#include[^\n]*)re",
                                            QRegularExpression::DotMatchesEverythingOption | QRegularExpression::MultilineOption);
    static const QRegularExpression literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<std::string> found;
    for (const char* folder : {"ui", "app"}) {
        QDir dir(QString::fromStdString(std::string(MIRAVELL_SOURCE_DIR) + "/" + folder));
        QStringList files = dir.entryList({"*.cpp", "*.h"}, QDir::Files);
        ASSERT_FALSE(files.isEmpty()) << folder;
        for (const QString& name : files) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            QString code = QString::fromUtf8(file.readAll()).remove(comment);
            auto it = literal.globalMatch(code);
            while (it.hasNext()) {
                std::string text = it.next().captured(1).toStdString();
                if (!notForTheUser.count(text))
                    found.push_back(std::string(folder) + "/" + name.toStdString() + ": \"" + text + "\"");
            }
        }
    }
    std::string list;
    for (const std::string& f : found)
        list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "texts written into the code: put them in res/strings.cpp (and res/translations/)" << list;
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationTest, ::testing::ValuesIn(Translated()), NameOf);
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindowTest, ::testing::ValuesIn(EnglishAndTranslated()), NameOf);

}  // namespace
