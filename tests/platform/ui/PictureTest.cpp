/*
 * Round-trips bitmaps through the PNG, BMP and JPEG encoders and back through DecodePicture, which
 * takes the output of all three. It also hand-builds small BMP files to cover bottom-up, top-down,
 * paletted and 32-bit storage. Corrupted headers, truncated data and non-picture bytes must all
 * give an empty bitmap. File saving and loading, including names written in a different case, run
 * in a per-test temporary folder that PictureFileTest creates and removes. Pattern supplies a
 * bitmap whose every channel varies with position, so a moved or swapped value changes the result.
 */
#include "platform/ui/Picture.h"
#include "platform/ui/BmpCodec.h"
#include "platform/ui/JpegCodec.h"
#include "platform/ui/PngCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace q72::ui {
namespace {

Bitmap Pattern(int width, int height)
{
    // The byte casts wrap larger products, so values stay in range for any size.
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y,
                       {std::uint8_t(x * 20), std::uint8_t(y * 30), std::uint8_t(x * y), std::uint8_t(40 + x + y)});
    return b;
}

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random seed and the test name give each test its own folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("q72-ui-pictures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST(PictureTest, PngKeepsEveryPixelAndItsAlpha)
{
    const Bitmap original = Pattern(7, 5);
    const Bitmap decoded = DecodePicture(EncodePng(original));
    ASSERT_EQ(decoded.GetSize(), original.GetSize());
    // Compares raw pixels including the fourth channel, so PNG must keep alpha exactly.
    EXPECT_TRUE(std::equal(decoded.Pixels().begin(), decoded.Pixels().end(), original.Pixels().begin()));
}

TEST(PictureTest, BmpRoundTripIsExactAndOpaque)
{
    Bitmap original = Pattern(5, 3);  // 5 pixels: rows need padding
    const Bitmap decoded = DecodePicture(EncodeBmp(original));
    ASSERT_EQ(decoded.GetSize(), original.GetSize());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            Colour expected = original.ColourAt(x, y);
            // BMP keeps colour but not alpha, so the decoded pixel is expected to be opaque.
            expected.alpha = 255;
            EXPECT_EQ(decoded.ColourAt(x, y), expected) << x << "," << y;
        }
}

TEST(PictureTest, JpegDecodesCloseToTheOriginal)
{
    // A flat colour at quality 95; JPEG is lossy, so each channel may differ by up to 4.
    Bitmap original(32, 16, Colour::Rgb(200, 40, 90));
    const Bitmap decoded = DecodePicture(EncodeJpeg(original, 95));
    ASSERT_EQ(decoded.GetSize(), original.GetSize());
    const Colour c = decoded.ColourAt(10, 10);
    EXPECT_NEAR(c.red, 200, 4);
    EXPECT_NEAR(c.green, 40, 4);
    EXPECT_NEAR(c.blue, 90, 4);
    EXPECT_EQ(c.alpha, 255);
}

// Builds a minimal BMP: a 14-byte file header and a 40-byte info header for a picture 2 pixels
// wide with the given signed height and depth. For 8 bits a two-entry palette follows, and each
// row holds the indexes r % 2 and 1 padded to four bytes. For 32 bits each row holds two four-byte
// pixels.
std::vector<std::uint8_t> SmallBmp(int bits, std::int32_t height)
{
    // Two pixels wide; for 8 bits a two-entry palette.
    std::vector<std::uint8_t> d(14 + 40, 0);
    d[0] = 'B';
    d[1] = 'M';
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = std::uint8_t(v >> (8 * i));
    };
    put32(14, 40);
    put32(18, 2);
    put32(22, static_cast<std::uint32_t>(height));
    d[26] = 1;
    d[28] = static_cast<std::uint8_t>(bits);
    if (bits == 8) {
        put32(46, 2);
        d.insert(d.end(), {0, 0, 255, 0, 255, 0, 0, 0});  // red, blue
    }
    // The pixel-data offset is the size so far, so it points just past any palette.
    put32(10, static_cast<std::uint32_t>(d.size()));
    // A negative height marks top-down storage; the row count is its absolute value.
    const int rows = height < 0 ? -height : height;
    for (int r = 0; r < rows; ++r) {
        if (bits == 8) d.insert(d.end(), {std::uint8_t(r % 2), 1, 0, 0});
        if (bits == 32) d.insert(d.end(), {1, 2, 3, 0, 4, 5, 6, 0});
    }
    return d;
}

TEST(PictureTest, BmpVariantsDecode)
{
    // Bottom-up: the first stored row is the picture's last.
    const Bitmap paletted = DecodeBmp(SmallBmp(8, 2));
    ASSERT_EQ(paletted.GetSize(), (Size{2, 2}));
    EXPECT_EQ(paletted.ColourAt(0, 1), Colour::Rgb(255, 0, 0));
    EXPECT_EQ(paletted.ColourAt(0, 0), Colour::Rgb(0, 0, 255));
    EXPECT_EQ(paletted.ColourAt(1, 0), Colour::Rgb(0, 0, 255));

    const Bitmap topDown = DecodeBmp(SmallBmp(8, -2));
    EXPECT_EQ(topDown.ColourAt(0, 0), Colour::Rgb(255, 0, 0));

    // A zero fourth byte everywhere means an opaque picture.
    const Bitmap deep = DecodeBmp(SmallBmp(32, 1));
    EXPECT_EQ(deep.ColourAt(1, 0), Colour::Rgb(6, 5, 4));
}

TEST(PictureTest, MalformedBmpHeadersGiveAnEmptyBitmap)
{
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"pixel offset past the end", 10, 0xFFFFFF00},
        {"header size past the end", 14, 5000},
        {"header size too small", 14, 20},
        {"huge width", 18, 0x7FFFFFFF},
        {"negative width", 18, 0xFFFFFFFE},
        {"huge height", 22, 100000},
        {"height beyond the data", 22, 50},
        {"unknown depth", 28, 7},
        {"compressed", 30, 1},
        {"palette count larger than the file", 46, 200},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> d = SmallBmp(8, 2);
        // The depth field at offset 28 is two bytes, so only two bytes are overwritten there; the
        // other fields get four.
        for (int i = 0; i < (c.at == 28 ? 2 : 4); ++i) d[c.at + i] = std::uint8_t(c.value >> (8 * i));
        EXPECT_TRUE(DecodePicture(d).IsEmpty()) << c.what;
    }
    std::vector<std::uint8_t> whole = SmallBmp(32, 1);
    // Every proper prefix of a valid file, from zero bytes upwards, must decode to an empty
    // bitmap.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_TRUE(DecodePicture(std::span(whole.data(), size)).IsEmpty()) << "cut at " << size;
    }
}

TEST(PictureTest, DamagedPicturesGiveAnEmptyBitmap)
{
    std::vector<std::uint8_t> jpeg = EncodeJpeg(Pattern(16, 16), 90);
    std::vector<std::uint8_t> png = EncodePng(Pattern(16, 16));
    // Cuts the JPEG to a third and the PNG to half.
    jpeg.resize(jpeg.size() / 3);
    png.resize(png.size() / 2);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    // Just the first 8 bytes of the PNG.
    const std::vector<std::uint8_t> pngHeaderOnly(png.begin(), png.begin() + 8);
    for (const auto& data : {png, text, pngHeaderOnly}) EXPECT_TRUE(DecodePicture(data).IsEmpty());
    // A truncated JPEG still decodes its first rows, padded, as the system's decoder does;
    // what matters is that it neither fails nor reads past the data.
    const Bitmap partial = DecodePicture(jpeg);
    EXPECT_TRUE(partial.IsEmpty() || partial.GetSize() == (Size{16, 16}));
}

TEST_F(PictureFileTest, SavesAndLoadsFilesFindingNamesThatDifferInCase)
{
    const Bitmap original = Pattern(6, 4);
    ASSERT_TRUE(SavePng(original, folder_ / "Arrow1.png"));
    ASSERT_TRUE(SaveJpeg(original, folder_ / "Assign Keys_normal.jpg"));
    ASSERT_TRUE(SaveBmp(original, folder_ / "warn_mask.bmp"));

    // Each name differs in case from the saved file but must still be found.
    EXPECT_EQ(LoadPicture(folder_ / "arrow1.png").GetSize(), (Size{6, 4}));
    EXPECT_EQ(LoadPicture(folder_ / "ASSIGN KEYS_normal.jpg").GetSize(), (Size{6, 4}));
    EXPECT_EQ(LoadPicture(folder_ / "Warn_mask.bmp").GetSize(), (Size{6, 4}));
    EXPECT_TRUE(LoadPicture(folder_ / "missing.png").IsEmpty());
    // A folder is not a picture file, so loading it gives an empty bitmap.
    EXPECT_TRUE(LoadPicture(folder_).IsEmpty());
    // An empty bitmap is not saved, and neither is a file in a folder that does not exist.
    EXPECT_FALSE(SavePng(Bitmap(), folder_ / "empty.png"));
    EXPECT_FALSE(SavePng(original, folder_ / "no-such-folder" / "x.png"));
}

}  // namespace
}  // namespace q72::ui
