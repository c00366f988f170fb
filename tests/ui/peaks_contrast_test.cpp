// The drawing under the desktop's colours: in a high-contrast theme, dark or light, the sound
// stands out from the window's background whether played or not, and a clipped moment is marked
// and told to readers. The scripted device gives the columns.
#include <QAccessible>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/winapi/window_object.h"
#include "tests/ui/recorder_fixture.h"

namespace {

// WCAG's contrast ratio of two colours, 1 (same) to 21 (black on white).
double Contrast(QColor a, QColor b) {
    auto lum = [](QColor c) {
        auto ch = [](double v) { v /= 255; return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class PeaksContrastTest : public ScriptedWindowTest {
protected:
    QWidget* Slider() { return LookupWindow(GetDlgItem(h(), IDC_SLIDER))->widget; }
    // A take of 10 s whose every column is loud, one of them clipped at its middle.
    void ShowTake() {
        const auto columns = static_cast<size_t>(dlg.m_sliderPos.SendMessage(TBM_GETPEAKCOLUMNS));
        ASSERT_GT(columns, 100u);
        script.peaks.assign(columns, MCI_WAVE_PEAK{-24000, 24000});
        script.peaks[columns / 2] = {-32768, 32767};
        script.peaksLength = 10000;
        Command(h(), ID_RECORD);
        script.status[MCI_STATUS_POSITION] = 10000;
        script.status[MCI_STATUS_LENGTH] = 10000;
        Command(h(), ID_STOP);
    }
};

TEST_F(PeaksContrastTest, TheSoundStandsOutInAHighContrastThemeAndClipsAreMarked) {
    struct Theme {
        const char* name;
        QColor window, text, highlight;
    };
    const Theme themes[] = {
        {"dark high contrast", Qt::black, Qt::white, QColor(255, 255, 0)},
        {"light high contrast", Qt::white, Qt::black, QColor(0, 0, 160)},
    };
    RunRecorder(dlg, [&] {
        ShowTake();
        QWidget* slider = Slider();
        dlg.m_sliderPos.SetPos(dlg.m_sliderPos.GetRangeMax() / 4);  // a quarter played
        for (const Theme& t : themes) {
            SCOPED_TRACE(t.name);
            QPalette pal = slider->palette();
            pal.setColor(QPalette::Window, t.window);
            pal.setColor(QPalette::WindowText, t.text);
            pal.setColor(QPalette::Highlight, t.highlight);
            slider->setPalette(pal);
            const QImage image = slider->grab().toImage();
            const int y = image.height() / 2;
            const QColor played = image.pixelColor(image.width() / 8, y);
            const QColor rest = image.pixelColor(image.width() * 3 / 4, y);
            EXPECT_EQ(t.highlight, played) << "the part played is in the highlight colour";
            EXPECT_GE(Contrast(played, t.window), 3.0);
            EXPECT_GE(Contrast(rest, t.window), 3.0) << "the part not played stands out too";
            EXPECT_GE(Contrast(rest, played), 1.5) << "played and not played tell apart";
        }
        // The clipped column carries a mark at the channel's edge that the loud ones do not.
        const QImage image = slider->grab().toImage();
        int marked = 0;
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixelColor(x, 1) == QColor(220, 30, 30);
        EXPECT_GE(marked, 1);
        EXPECT_LE(marked, 3) << "only the clipped column";
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(slider);
        ASSERT_NE(nullptr, reader);
        const std::string about = reader->text(QAccessible::Description).toStdString();
        EXPECT_EQ(0u, about.find("Sound of 00:00:10, clips at 00:00:0")) << about;
        EXPECT_EQ(std::string::npos, about.find("silent")) << about;
    });
}

// A slider made wider is asked for more columns and drawn to its new end, not at the width it had.
TEST_F(PeaksContrastTest, TheColumnsFollowTheSlidersWidth) {
    RunRecorder(dlg, [&] {
        HWND hSlider = GetDlgItem(h(), IDC_SLIDER);
        QWidget* slider = Slider();
        const LRESULT before = dlg.m_sliderPos.SendMessage(TBM_GETPEAKCOLUMNS);
        const QRect was = slider->geometry();
        ASSERT_TRUE(MoveWindow(hSlider, was.x(), was.y(), was.width() + 120, was.height(), TRUE));
        const double ratio = slider->devicePixelRatioF();
        EXPECT_EQ(before + static_cast<LRESULT>(120 * ratio), dlg.m_sliderPos.SendMessage(TBM_GETPEAKCOLUMNS));
        ShowTake();
        const QImage image = slider->grab().toImage();
        const int y = image.height() / 2;
        const QColor window = slider->palette().color(QPalette::Window);
        // Loud to within a few pixels of the thumb's last place, at the right end.
        EXPECT_NE(window, image.pixelColor(image.width() - 12, y)) << "the drawing stops short of the new end";
        EXPECT_NE(window, image.pixelColor(image.width() / 2, y));
    });
}

}  // namespace
