/*
 * Checks how the text and bytes of a player layout turn into values and back: integers, decimals,
 * booleans, hex colours, length-prefixed base64 and image sizes. The tests share no state, so
 * their order does not matter. Bad input has two outcomes: the scalar readers fall back to a plain
 * value such as 0 or false, while the base64 decoder and the image probe return an empty optional.
 */
#include "player/layout/LayoutValues.h"

#include <gtest/gtest.h>

#include <climits>

TEST(LayoutValues, IntegersReadLikeAtoi)
{
    // Reading stops at the first character that does not fit, so "36,95" gives 36, and values
    // beyond int are held at its limits.
    const std::pair<const char*, int> cases[] = {
        { "", 0 }, { "12", 12 }, { "  -3", -3 }, { "+7", 7 }, { "36,95", 36 }, { "60.9", 60 }, { "abc", 0 },
        { "-1", -1 }, { "-1234567", -1234567 }, { "99999999999", INT_MAX }, { "-99999999999", INT_MIN },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readLayoutInt(text), expected) << text;
}

TEST(LayoutValues, NumbersBooleansAndColours)
{
    EXPECT_EQ(readLayoutNumber("60.0"), 60.0);
    EXPECT_EQ(readLayoutNumber(" 14.5px"), 14.5);
    EXPECT_EQ(readLayoutNumber("x"), 0.0);
    // Too large for a double; the reader must give 0 and not infinity.
    EXPECT_EQ(readLayoutNumber("1e999"), 0.0);
    EXPECT_EQ(writeLayoutNumber(12.0), "12.0");
    EXPECT_EQ(writeLayoutNumber(14.5), "14.5");

    for (const char* yes : { "1", "true", " T", "yes", "Y" })
        EXPECT_TRUE(readLayoutBool(yes)) << yes;
    for (const char* no : { "", "0", "false", "n", " x1" })
        EXPECT_FALSE(readLayoutBool(no)) << no;

    EXPECT_EQ(readLayoutHex("FFffFFff"), 0xffffffffu);
    // Characters that are not hex digits are skipped, here the # and the dash.
    EXPECT_EQ(readLayoutHex("#7f-dadadc"), 0x7fdadadcu);
    EXPECT_EQ(writeLayoutHex(0x7fdadadc), "7fdadadc");
    EXPECT_EQ(writeLayoutHex(0x00000abc), "abc");
    EXPECT_EQ(writeLayoutHex(0), "0");
    EXPECT_EQ(layoutColourAttributeName(kLayoutColourIds[0]), "16782198");
    EXPECT_EQ(layoutColourAttributeName(kLayoutColourIds[14]), "16780132");
    EXPECT_EQ(layoutPropertyName(LayoutProperty::Note), "10");
}

TEST(LayoutValues, Base64InTheMemoryBlockForm)
{
    const std::vector<uint8_t> bytes = { 0x00, 0xff, 0x10, 0x80, 0x7f };
    const std::string text = encodeLayoutBase64(bytes);
    EXPECT_EQ(text.substr(0, 2), "5.");
    EXPECT_EQ(text.size(), 2u + 7u); // ceil(8 * 5 / 6) characters
    EXPECT_EQ(decodeLayoutBase64(text), bytes);
    // The bit order: byte 0x01 is character index 1 ("A") then index 0 (".").
    EXPECT_EQ(encodeLayoutBase64({ 0x01 }), "1.A.");

    // "4.AB" fails on length, as 4 bytes need 6 characters; the last case has the right length but
    // characters outside the alphabet.
    for (const char* bad : { "", "no dot", "-5.AAAA", "2147483647.AB", "99999999999999999999.A", "4.AB", "1.\xc3\xa9" })
        EXPECT_FALSE(decodeLayoutBase64(bad).has_value()) << bad;
}

TEST(LayoutValues, ImageHeadersAreProbedBeforeDecoding)
{
    auto png = [](uint32_t w, uint32_t h) {
        std::vector<uint8_t> b = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
        for (uint32_t v : { w, h })
            for (int shift = 24; shift >= 0; shift -= 8)
                b.push_back(uint8_t(v >> shift));
        return b;
    };
    const auto small = png(34, 17);
    EXPECT_EQ(probeImageSize(small.data(), small.size())->width, 34);
    EXPECT_TRUE(isDecodableImageSize(small.data(), small.size()));
    // 8192 by 8192 is refused for its area, since 16385 by 1 shows that a single side may fail by
    // itself.
    for (const auto& refused : { png(100000, 100000), png(16385, 1), png(8192, 8192), png(0, 10), png(0xffffffffu, 1) })
        EXPECT_FALSE(isDecodableImageSize(refused.data(), refused.size()));

    const std::vector<uint8_t> gif = { 'G', 'I', 'F', '8', '9', 'a', 0x20, 0x00, 0x10, 0x00 };
    EXPECT_EQ(probeImageSize(gif.data(), gif.size())->height, 16);

    // The first segment's length of 4 counts its own two bytes, so the probe must step over it to
    // reach the frame header, where height precedes width.
    const std::vector<uint8_t> jpeg = { 0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00,
                                        0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x30, 0x00, 0x40 };
    const auto jpegSize = probeImageSize(jpeg.data(), jpeg.size());
    ASSERT_TRUE(jpegSize.has_value());
    EXPECT_EQ(jpegSize->width, 64);
    EXPECT_EQ(jpegSize->height, 48);

    // The segment claims 0x4000 bytes, far past the end of the data.
    const std::vector<uint8_t> cut = { 0xff, 0xd8, 0xff, 0xe0, 0x40, 0x00 };
    EXPECT_FALSE(probeImageSize(cut.data(), cut.size()).has_value());
    const std::vector<uint8_t> text = { 'h', 'e', 'l', 'l', 'o' };
    EXPECT_FALSE(isDecodableImageSize(text.data(), text.size()));
}
