// The icon and toolbar files in res/images, drawn by res/images/draw.py: their
// headers, their transparency, and that Qt decodes them.
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#ifndef MIRAVELL_SOURCE_DIR
#error "MIRAVELL_SOURCE_DIR must name the repository root"
#endif

namespace {

// Joins MIRAVELL_SOURCE_DIR with res/images, so the tests read the files in the source tree
// wherever the build runs them.
std::string imagePath(const std::string& file) {
    return std::string(MIRAVELL_SOURCE_DIR) + "/res/images/" + file;
}

// Reads the whole file in binary. A missing file yields an empty vector, because the stream fails
// and both iterators meet at once; each test's first size check then reports "missing or
// truncated".
std::vector<unsigned char> readFile(const std::string& file) {
    std::ifstream in(imagePath(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian fields; reading past the end yields 0 and is caught by the
// size checks each test makes first.
struct Bytes {
    // Holds a reference and no copy, so a Bytes must not outlive the vector it reads.
    const std::vector<unsigned char>& b;
    // True when n bytes starting at off lie inside the data. Every reader below checks this first
    // and gives 0 instead of reading past the end.
    bool has(std::size_t off, std::size_t n) const { return off + n <= b.size(); }
    std::uint32_t u8(std::size_t off) const { return has(off, 1) ? b[off] : 0; }
    // The bytes are promoted to int before the shift. For example, the bytes 0x18 0x00 read as 24.
    std::uint32_t u16(std::size_t off) const { return has(off, 2) ? b[off] | b[off + 1] << 8 : 0; }
    // Each byte is widened to 32 bits before its shift, so the top byte shifted by 24 stays
    // unsigned.
    std::uint32_t u32(std::size_t off) const {
        return has(off, 4) ? std::uint32_t(b[off]) | std::uint32_t(b[off + 1]) << 8 |
                                 std::uint32_t(b[off + 2]) << 16 | std::uint32_t(b[off + 3]) << 24
                           : 0;
    }
    // Reinterprets the same four bytes as signed, so a stored 0xFFFFFFE8 reads as -24. The sign of
    // a DIB height tells the order in which its rows are stored.
    std::int32_t i32(std::size_t off) const { return static_cast<std::int32_t>(u32(off)); }
};

// Bytes in one DIB row, padded to a multiple of four.
std::size_t stride(std::size_t width, std::size_t bits) { return (width * bits + 31) / 32 * 4; }

// Size of the colour table, at 4 bytes per entry. Bit counts above 8 have no table. A zero
// colours-used field means the full 2^bits entries: 4 bits gives 64 bytes and 8 bits gives 1024.
std::size_t paletteBytes(std::uint32_t bits, std::uint32_t coloursUsed) {
    if (bits > 8) return 0;
    return 4 * (coloursUsed ? coloursUsed : 1u << bits);
}

// Test names from file names: "toolbar_hot138.bmp" -> "toolbar_hot138_bmp".
struct ByFile {
    // Turns the case's file name into a test name, replacing every character that is not a letter
    // or digit with '_'.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name = info.param.file;
        for (char& ch : name) {
            // The cast to unsigned char keeps std::isalnum defined for chars that would otherwise
            // be negative.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    }
};

// Each toolbar button is a 24-pixel square. Six of them make the 144-by-24 strip that the bitmap
// and decode cases expect.
constexpr int kCell = 24;
constexpr int kButtons = 6;
// Width of the border inside each cell that must hold only background.
constexpr int kMargin = 2;
// The magenta that the two key-coloured toolbars use as their background.
const QRgb kKey = qRgb(255, 0, 255);

// ---- Bitmap headers -------------------------------------------------------

struct BitmapCase {
    const char* file;
    int width;
    int height;
    int bits;
};

// Lets gtest print a case as its file name rather than as raw bytes.
void PrintTo(const BitmapCase& c, std::ostream* os) { *os << c.file; }

class BitmapHeader : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapHeader, HasTheExpectedLayout) {
    const BitmapCase& c = GetParam();
    const std::vector<unsigned char> data = readFile(c.file);
    const Bytes f{data};
    // 54 bytes is the 14-byte file header plus the 40-byte info header. Every fixed-offset read
    // below lies within them.
    ASSERT_TRUE(f.has(0, 54)) << "missing or truncated";

    EXPECT_EQ(f.u8(0), 'B');
    EXPECT_EQ(f.u8(1), 'M');
    // The size field at offset 2 must equal the file's real length.
    EXPECT_EQ(f.u32(2), data.size()) << "bfSize";
    EXPECT_EQ(f.u32(14), 40u) << "a BITMAPINFOHEADER";
    EXPECT_EQ(f.i32(18), c.width);
    EXPECT_EQ(f.i32(22), c.height) << "positive height: rows stored bottom-up";
    EXPECT_EQ(f.u16(26), 1u) << "planes";
    EXPECT_EQ(f.u16(28), std::uint32_t(c.bits));
    EXPECT_EQ(f.u32(30), 0u) << "compression must be BI_RGB";

    // The colour table's size comes from the bit count at offset 28 and the colours-used field at
    // offset 46.
    const std::size_t palette = paletteBytes(f.u16(28), f.u32(46));
    // The pixel-data offset at 10 must point just past the headers and the colour table.
    EXPECT_EQ(f.u32(10), 14 + 40 + palette) << "pixels follow the colour table";
    // Headers, colour table and padded rows must account for every byte. For toolbar135.bmp at 4
    // bits: stride(144, 4) = (576 + 31) / 32 * 4 = 72, times 24 rows = 1728, plus 54 and a 64-byte
    // table (if colours-used is 0) = 1846. For the 24-bit strips: stride is 432, so 54 + 10368 =
    // 10422.
    EXPECT_EQ(data.size(), 14 + 40 + palette + stride(c.width, c.bits) * c.height);
}

INSTANTIATE_TEST_SUITE_P(Images, BitmapHeader,
                         ::testing::Values(BitmapCase{"toolbar135.bmp", 144, 24, 4},
                                           BitmapCase{"toolbar_normal137.bmp", 144, 24, 24},
                                           BitmapCase{"toolbar_hot138.bmp", 144, 24, 24}), ByFile());

// ---- Icon directories ---------------------------------------------------

struct IconImage {
    // Width and height in pixels; each icon image is square.
    int size;
    // Bits per pixel of that image, checked in both its directory entry and its bitmap header.
    int bits;
};

struct IconCase {
    const char* file;
    std::vector<IconImage> images;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.file; }

class IconDirectory : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconDirectory, ListsEachImageAndItsBitmapAgrees) {
    const IconCase& c = GetParam();
    const std::vector<unsigned char> data = readFile(c.file);
    const Bytes f{data};
    // The icon directory's header is 6 bytes: reserved, type and image count.
    ASSERT_TRUE(f.has(0, 6)) << "missing or truncated";
    EXPECT_EQ(f.u16(0), 0u) << "reserved";
    EXPECT_EQ(f.u16(2), 1u) << "type 1 is an icon";
    // An ASSERT, because the loop below walks c.images and the directory must hold the same number
    // of entries.
    ASSERT_EQ(f.u16(4), c.images.size());
    // Each directory entry is 16 bytes. For example, 6 images end the directory at 6 + 96 = 102.
    const std::size_t directoryEnd = 6 + 16 * c.images.size();
    ASSERT_TRUE(f.has(0, directoryEnd));

    for (std::size_t i = 0; i < c.images.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const IconImage& want = c.images[i];
        const std::size_t e = 6 + 16 * i;
        // The directory stores width and height in one byte each, which holds the 16 to 48 pixel
        // sizes of these cases.
        EXPECT_EQ(f.u8(e), std::uint32_t(want.size)) << "directory width";
        EXPECT_EQ(f.u8(e + 1), std::uint32_t(want.size)) << "directory height";
        // Only images below 8 bits record a colour count: 4 bits gives 16. Images of 8 and 32 bits
        // record 0.
        EXPECT_EQ(f.u8(e + 2), want.bits < 8 ? 1u << want.bits : 0u) << "directory colour count";
        EXPECT_EQ(f.u8(e + 3), 0u) << "reserved";
        EXPECT_EQ(f.u16(e + 4), 1u) << "directory planes";
        EXPECT_EQ(f.u16(e + 6), std::uint32_t(want.bits)) << "directory bit count";

        const std::uint32_t length = f.u32(e + 8);
        const std::uint32_t offset = f.u32(e + 12);
        EXPECT_GE(offset, directoryEnd) << "image data overlaps the directory";
        // The image's byte range must lie inside the file before its header is read at offset.
        ASSERT_TRUE(f.has(offset, length)) << "image data runs past the end";
        ASSERT_GE(length, 40u);

        EXPECT_EQ(f.u32(offset), 40u) << "a BITMAPINFOHEADER";
        EXPECT_EQ(f.i32(offset + 4), want.size) << "bitmap width";
        // An icon's DIB height counts two stacked bitmaps, the colour image and the 1-bit mask, so
        // a 32-pixel icon stores 64.
        EXPECT_EQ(f.i32(offset + 8), 2 * want.size) << "bitmap height covers colour and mask";
        EXPECT_EQ(f.u16(offset + 12), 1u) << "bitmap planes";
        EXPECT_EQ(f.u16(offset + 14), std::uint32_t(want.bits)) << "bitmap bit count";
        EXPECT_EQ(f.u32(offset + 16), 0u) << "compression must be BI_RGB";

        // Example for the 32-pixel 4-bit image: 40 + 64 colour bytes + stride(32, 4) = 16 times 32
        // = 512, plus a mask of stride(32, 1) = 4 times 32 = 128, makes 744. For 48 pixels at 32
        // bits: 40 + 192 * 48 + 8 * 48 = 9640.
        const std::size_t expected = 40 + paletteBytes(want.bits, f.u32(offset + 32)) +
                                     stride(want.size, want.bits) * want.size +
                                     stride(want.size, 1) * want.size;
        EXPECT_EQ(length, expected) << "header, colours, colour bitmap and 1-bit mask";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, IconDirectory,
    ::testing::Values(IconCase{"icon128.ico", {{48, 8}, {32, 8}, {16, 8}, {48, 32}, {32, 32}, {16, 32}}},
                      IconCase{"icon139.ico", {{32, 4}, {16, 8}}}), ByFile());

// ---- Toolbar cells --------------------------------------------------------

struct ToolbarCase {
    const char* file;
    bool magentaKey;  // background is exactly RGB(255, 0, 255)
};

void PrintTo(const ToolbarCase& c, std::ostream* os) { *os << c.file; }

class ToolbarCells : public ::testing::TestWithParam<ToolbarCase> {
protected:
    // An ASSERT failing in SetUp stops the test before its body reads the strip.
    void SetUp() override {
        ASSERT_TRUE(strip.load(QString::fromStdString(imagePath(GetParam().file))));
        ASSERT_EQ(strip.size(), QSize(kCell * kButtons, kCell));
        // Converts to RGB32 so that both palette and true-colour strips give pixel() values in one
        // form, which the exact comparisons below rely on.
        strip = strip.convertToFormat(QImage::Format_RGB32);
    }
    QImage strip;
};

TEST_P(ToolbarCells, EachButtonSitsOnABackgroundInsideItsMargin) {
    for (int cell = 0; cell < kButtons; ++cell) {
        SCOPED_TRACE("button " + std::to_string(cell));
        const int x0 = cell * kCell;
        // Where the background is not the magenta key, the top-left pixel of each cell is taken as
        // that cell's background.
        const QRgb background = GetParam().magentaKey ? kKey : strip.pixel(x0, 0);
        int backgroundPixels = 0;
        int picturePixels = 0;
        int marginFaults = 0;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                const bool isBackground = strip.pixel(x0 + x, y) == background;
                (isBackground ? backgroundPixels : picturePixels)++;
                // With 24-pixel cells and a margin of 2, the margin is columns and rows 0, 1, 22
                // and 23.
                const bool inMargin = x < kMargin || y < kMargin || x >= kCell - kMargin ||
                                      y >= kCell - kMargin;
                if (inMargin && !isBackground) ++marginFaults;
            }
        }
        // A cell with no background pixels means the picture covers the whole cell.
        EXPECT_GT(backgroundPixels, 0) << "the button fills its whole cell";
        EXPECT_GT(picturePixels, 0) << "the button is blank";
        EXPECT_EQ(marginFaults, 0) << "picture pixels in the 2-pixel margin";
    }
}

// Runs over all three strips. A pixel counts as pinkish when red and blue both exceed 150 and
// green is more than 90 below each. For example, (200, 80, 200) fails, while the exact key (255,
// 0, 255) is skipped.
TEST_P(ToolbarCells, NoPictureEdgeIsBlendedWithMagenta) {
    // A pixel mixed with the transparent colour would show as a pink fringe.
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb p = strip.pixel(x, y);
            if (p == kKey) continue;
            const bool pinkish = qRed(p) > 150 && qBlue(p) > 150 && qGreen(p) < qRed(p) - 90 &&
                                 qGreen(p) < qBlue(p) - 90;
            EXPECT_FALSE(pinkish) << "at " << x << "," << y << ": " << qRed(p) << " " << qGreen(p)
                                  << " " << qBlue(p);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Images, ToolbarCells,
                         ::testing::Values(ToolbarCase{"toolbar135.bmp", false},
                                           ToolbarCase{"toolbar_normal137.bmp", true},
                                           ToolbarCase{"toolbar_hot138.bmp", true}), ByFile());

// Copies each cell of both strips and compares them after converting both to one format, so every
// hot button must differ from its normal one in at least one pixel.
TEST(ToolbarStates, HotButtonsDifferFromNormalOnes) {
    QImage normal(QString::fromStdString(imagePath("toolbar_normal137.bmp")));
    QImage hot(QString::fromStdString(imagePath("toolbar_hot138.bmp")));
    ASSERT_EQ(normal.size(), QSize(kCell * kButtons, kCell));
    ASSERT_EQ(hot.size(), normal.size());
    for (int cell = 0; cell < kButtons; ++cell) {
        const QRect r(cell * kCell, 0, kCell, kCell);
        EXPECT_NE(normal.copy(r).convertToFormat(QImage::Format_RGB32),
                  hot.copy(r).convertToFormat(QImage::Format_RGB32))
            << "button " << cell << " looks the same under the pointer";
    }
}

// ---- Decoding with Qt ----------------------------------------------------

struct DecodeCase {
    const char* file;
    const char* format;
    // The expected size of each image, in the order jumpToImage numbers them.
    std::vector<QSize> sizes;  // one per image, in file order
    // Each image must have at least one pixel with alpha 0 and at least one with alpha 255.
    bool transparent;          // each image has both clear and opaque pixels
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.file; }

class QtDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(QtDecodes, EveryImageAtItsSize) {
    const DecodeCase& c = GetParam();
    QImageReader reader(QString::fromStdString(imagePath(c.file)));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.format().toStdString(), c.format);
    // Only files with several images have their image count checked.
    if (c.sizes.size() > 1) {
        ASSERT_EQ(reader.imageCount(), int(c.sizes.size()));
    }
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        if (i > 0) {
            // Image 0 is read where the reader starts; later images are reached by jumping to
            // their index.
            ASSERT_TRUE(reader.jumpToImage(int(i)));
        }
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), c.sizes[i]);
        if (c.transparent) {
            // Converts to ARGB32 so that qAlpha reads real alpha. Partly transparent pixels count
            // as neither clear nor opaque.
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            int clear = 0;
            int opaque = 0;
            for (int y = 0; y < argb.height(); ++y) {
                for (int x = 0; x < argb.width(); ++x) {
                    const int a = qAlpha(argb.pixel(x, y));
                    clear += a == 0;
                    opaque += a == 255;
                }
            }
            EXPECT_GT(clear, 0) << "no transparent background";
            EXPECT_GT(opaque, 0) << "nothing drawn";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, QtDecodes,
    ::testing::Values(
        DecodeCase{"icon128.ico",
                   "ico",
                   {{48, 48}, {32, 32}, {16, 16}, {48, 48}, {32, 32}, {16, 16}},
                   true},
        DecodeCase{"icon139.ico", "ico", {{32, 32}, {16, 16}}, true},
        DecodeCase{"toolbar135.bmp", "bmp", {{144, 24}}, false},
        DecodeCase{"toolbar_normal137.bmp", "bmp", {{144, 24}}, false},
        DecodeCase{"toolbar_hot138.bmp", "bmp", {{144, 24}}, false}), ByFile());

}  // namespace
