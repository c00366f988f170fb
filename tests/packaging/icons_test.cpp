// The launcher icons: at 16, 32 and 48 pixels they are the window icon's own 32-bit images,
// so a redrawn window icon that was not carried over to the launcher shows up here.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

const std::string kSource = MIRAVELL_SOURCE_DIR;

std::string LauncherIcon(int size) {
    return kSource + "/packaging/icons/" + std::to_string(size) + "x" + std::to_string(size) + "/example.ostrelin.Miravell.png";
}

// The index of each 32-bit image in the icon file, by its width.
std::map<int, int> ThirtyTwoBitImages(const QByteArray& ico) {
    std::map<int, int> out;
    if (ico.size() < 6)
        return out;
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(ico.constData() + at); };
    int count = u16(4);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        int entry = 6 + 16 * i;
        int width = static_cast<unsigned char>(ico[entry]);
        if (u16(entry + 6) == 32)
            out[width == 0 ? 256 : width] = i;
    }
    return out;
}

TEST(LauncherIcons, SmallSizesAreTheWindowIconsImages) {
    QFile file(QString::fromStdString(kSource + "/res/images/icon128.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<int, int> images = ThirtyTwoBitImages(file.readAll());
    file.close();
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(1u, images.count(size)) << "icon 128 has no 32-bit image at this size";
        QImageReader reader(QString::fromStdString(kSource + "/res/images/icon128.ico"));
        ASSERT_TRUE(reader.jumpToImage(images[size]));
        QImage window = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage launcher = QImage(QString::fromStdString(LauncherIcon(size))).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(QSize(size, size), window.size());
        ASSERT_EQ(QSize(size, size), launcher.size());
        // Compared premultiplied: the icon reader premultiplies, and undoing it would round.
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                QRgb a = window.pixel(x, y), b = launcher.pixel(x, y);
                if (a != b)
                    ++differing;
            }
        EXPECT_EQ(0, differing) << "pixels differ; run packaging/icons/draw_icons.py";
    }
}

TEST(LauncherIcons, EverySizeIsSquareWithATransparentCorner) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        QImage icon(QString::fromStdString(LauncherIcon(size)));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(QSize(size, size), icon.size());
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(0, qAlpha(icon.pixel(0, size - 1)));
    }
}

}  // namespace
