// The sound drawn in a slider's channel is one column per screen pixel, at scale 1 and at scale 2.
// A scale is chosen when a process starts: each is checked in a process of its own started at it.
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "platform/winapi/commctrl.h"
#include "tests/winapi/dialog_fixture.h"

namespace {

// Loud and silent columns taking turns: drawn crisp, neighbouring screen pixels across the channel
// take turns too; drawn at the window's pixels and stretched, they come in pairs at scale 2.
TEST(PeakStrip, ColumnsAtThisScaleAreScreenPixels) {
    fixture::DialogRun run;
    run.body = [&](HWND h) {
        HWND slider = GetDlgItem(h, fixture::kSlider);
        QWidget* widget = Widget(slider);
        ASSERT_NE(nullptr, widget);
        const qreal ratio = widget->devicePixelRatioF();
        std::printf("drawn at ratio %g\n", ratio);
        const auto columns = static_cast<UINT>(SendMessageA(slider, TBM_GETPEAKCOLUMNS, 0, 0));
        ASSERT_GT(columns, 100u);
        std::vector<TBPEAK> peaks(columns);
        for (UINT i = 0; i < columns; ++i)
            peaks[i] = i % 2 == 0 ? TBPEAK{-30000, 30000} : TBPEAK{0, 0};
        TBPEAKSTRIP strip;
        strip.peaks = peaks.data();
        strip.columns = columns;
        strip.known = columns;
        SendMessageA(slider, TBM_SETPEAKSTRIP, 0, reinterpret_cast<LPARAM>(&strip));

        const QImage image = widget->grab().toImage();
        ASSERT_EQ(static_cast<int>(widget->width() * ratio), image.width()) << "the grab is in screen pixels";
        const int y = image.height() / 2 - image.height() / 5;  // inside a loud column, above a silent one's hairline
        int pairs = 0, turns = 0;
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x, ++pairs)
            turns += image.pixel(x, y) != image.pixel(x + 1, y);
        EXPECT_EQ(pairs, turns) << "neighbouring screen pixels across the channel must take turns";
    };
    fixture::RunDialog(run);
}

TEST(PeakStrip, EachColumnIsOneScreenPixelAtScaleOneAndTwo) {
    if (std::getenv("MIRAVELL_STARTED_AT_SCALE") != nullptr)
        return;  // a child started by this case runs only the check above
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MIRAVELL_STARTED_AT_SCALE", "1");
        env.insert("QT_SCALE_FACTOR", scale);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("/proc/self/exe", {"--gtest_filter=PeakStrip.ColumnsAtThisScaleAreScreenPixels"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const std::string output = QString::fromUtf8(child.readAll()).toStdString();
        EXPECT_EQ(0, child.exitCode()) << output;
        EXPECT_NE(std::string::npos, output.find(std::string("drawn at ratio ") + scale + "\n")) << output;
        EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
    }
}

}  // namespace
