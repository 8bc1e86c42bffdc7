// The PNG and JPEG decoders of layouts and backgrounds: whole images decode to
// their pixels, corrupt and oversized ones are refused without harm.
#include "player/layout/ImageDecoder.h"
#include "player/layout/LayoutImageUse.h"
#include "player/layout/LayoutTextReader.h"
#include "support/ImageBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace imagebuilder;

namespace
{
class CorruptImageDecoding : public ::testing::TestWithParam<CorruptImage>
{
};
} // namespace

TEST_P(CorruptImageDecoding, IsRefused)
{
    const auto& bytes = GetParam().bytes;
    EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), layoutlimits::kMaxImagePixels).has_value());
}

// GoogleTest accepts only unique names of letters, digits and underscores here, so the name of
// each corrupt image must keep to that.
INSTANTIATE_TEST_SUITE_P(ImageDecoder, CorruptImageDecoding, ::testing::ValuesIn(corruptImages()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecoder, WholeImagesDecodeToTheirPixels)
{
    const auto rgba = quarters(8, 6);
    const auto png = rgbaPng(8, 6, rgba);
    const auto fromPng = decodeImage(png.data(), png.size(), layoutlimits::kMaxImagePixels);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->width, 8);
    EXPECT_EQ(fromPng->height, 6);
    EXPECT_TRUE(fromPng->hasAlpha);
    // PNG is lossless, so the pixels are compared byte for byte, alpha included.
    EXPECT_EQ(fromPng->rgba, rgba);

    const auto grey = blackPng(20, 3);
    const auto fromGrey = decodeImage(grey.data(), grey.size(), layoutlimits::kMaxImagePixels);
    ASSERT_TRUE(fromGrey);
    EXPECT_FALSE(fromGrey->hasAlpha);
    // The grey source comes out as four bytes per pixel: bytes 3, 7, 11 and so on are alpha and
    // must be 255, the others 0. ASSERT stops at the first wrong byte instead of listing up to
    // 240.
    for (size_t i = 0; i < fromGrey->rgba.size(); ++i)
        ASSERT_EQ(fromGrey->rgba[i], i % 4 == 3 ? 255 : 0) << "opaque black, byte " << i;

    const auto photo = jpeg(16, 16, quarters(16, 16));
    const auto fromJpeg = decodeImage(photo.data(), photo.size(), layoutlimits::kMaxImagePixels);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->width, 16);
    EXPECT_FALSE(fromJpeg->hasAlpha);
    // Inside each quarter, away from the edges JPEG blurs.
    const auto expected = quarters(16, 16);
    for (const int y : { 3, 12 })
        for (const int x : { 3, 12 })
            for (int c = 0; c < 4; ++c)
            {
                // Pixels are stored row by row, four bytes each: x 12, y 3 starts at (3 * 16 + 12)
                // * 4 = 240. Coordinates 3 and 12 put one sample in each 8 x 8 quarter.
                const size_t i = size_t(y * 16 + x) * 4 + c;
                EXPECT_NEAR(fromJpeg->rgba[i], expected[i], 12) << "pixel " << x << "," << y;
            }
}

TEST(ImageDecoder, ImagesBeyondThePixelLimitAreRefusedBeforeDecoding)
{
    const auto png = blackPng(300, 200);
    // The limit is inclusive: 60000 pixels pass at 60000 and are refused at 59999.
    EXPECT_TRUE(decodeImage(png.data(), png.size(), 300 * 200));
    EXPECT_FALSE(decodeImage(png.data(), png.size(), 300 * 200 - 1));
    const auto photo = jpeg(40, 40, quarters(40, 40));
    EXPECT_FALSE(decodeImage(photo.data(), photo.size(), 40 * 40 - 1));
    // One pixel high, this image has an area of just kMaxImageSide + 1, so it shows that side
    // length is limited as well as area.
    const auto wide = blackPng(layoutlimits::kMaxImageSide + 1, 1);
    EXPECT_FALSE(decodeImage(wide.data(), wide.size(), layoutlimits::kMaxImagePixels));
}

TEST(ImageDecoder, OnlyTheImagesControlsNameAreInUse)
{
    // Attribute 1 counts on the knob, the button and the fader, but not on the label or the combo,
    // so image 6 stays out. The capital in Button makes no difference, and the meter without the
    // attribute adds nothing. The id -3 is reported although the list holds no such image: the set
    // comes from the controls alone.
    const auto parsed = parseLayoutText("<player><images><5>x</5><6>y</6><7>z</7></images>"
                                        "<knob 1=\"5\"/><Button 1=\"-3\"/><meter/><fader 1=\"7\"/>"
                                        "<label 1=\"6\"/><combo 1=\"6\"/></player>");
    ASSERT_TRUE(parsed.root);
    EXPECT_EQ(imageIdsInUse(*parsed.root), (std::set<int> { -3, 5, 7 }));
}
