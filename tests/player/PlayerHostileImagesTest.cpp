// Corrupt and oversized images in a player panel, as background or as a
// layout image: the panel shows without them and nothing crashes; a layout
// decodes only the images its controls name, within one pixel budget.
#include "PlayerTestSupport.h"

#include "player/layout/LayoutImageUse.h"
#include "player/layout/LayoutValues.h"
#include "support/ImageBuilder.h"

#include <gtest/gtest.h>

using namespace playertest;
using namespace imagebuilder;

namespace
{
enum class ImageUse
{
    background,
    layoutImage
};

struct HostileImageCase
{
    CorruptImage image;
    ImageUse use;
};

std::vector<HostileImageCase> hostileImageCases()
{
    std::vector<HostileImageCase> cases;
    for (const auto& image : corruptImages())
        for (const auto use : { ImageUse::background, ImageUse::layoutImage })
            cases.push_back({ image, use });
    return cases;
}

// Built by appending: GCC 12 takes the same text joined with + for an overflow.
std::string imageElementOfText(int id, const std::string& base64Text)
{
    const auto number = std::to_string(id);
    std::string element;
    element.append("<").append(number).append(">").append(base64Text).append("</").append(number).append(">");
    return element;
}

std::string imageElement(int id, const std::vector<uint8_t>& bytes)
{
    return imageElementOfText(id, encodeLayoutBase64(bytes));
}

// Two controls naming image 42, held by the layout's image list.
std::string layoutNamingImage(const std::string& imageList)
{
    return "<player width=\"300\" height=\"120\"><images>" + imageList + "</images>"
           "<button x=\"10\" y=\"10\" 1=\"42\" 2=\"9\"/><knob x=\"60\" y=\"10\" 1=\"42\"/></player>";
}

int64_t decodedPixels(const CPlayerGUI& panel)
{
    int64_t pixels = int64_t(panel.getBackgroundImage().getWidth()) * panel.getBackgroundImage().getHeight();
    for (const auto& image : panel.images)
        pixels += int64_t(image.getWidth()) * image.getHeight();
    return pixels;
}

class PlayerHostileImage : public ::testing::TestWithParam<HostileImageCase>
{
protected:
    MInstrument instrument;
    CPlayerGUI panel { &instrument };
};
} // namespace

TEST_P(PlayerHostileImage, PanelShowsWithoutTheImage)
{
    const auto& [image, use] = GetParam();
    if (use == ImageUse::background)
    {
        instrument.backgroundImage = image.bytes;
        instrument.layoutText = layoutNamingImage("");
    }
    else
        instrument.layoutText = layoutNamingImage(imageElement(42, image.bytes));

    panel.loadLayout();

    EXPECT_EQ(panel.controls.size(), 2) << "the layout is built";
    EXPECT_EQ(panel.getBounds().getWidth(), 300);
    EXPECT_TRUE(panel.images.isEmpty());
    EXPECT_FALSE(panel.findImage(42).isValid());
    if (use == ImageUse::background)
    {
        EXPECT_FALSE(panel.getBackgroundImage().isValid());
    }
    EXPECT_TRUE(takeShownMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(PlayerGUI, PlayerHostileImage, ::testing::ValuesIn(hostileImageCases()),
                         [](const auto& info)
                         {
                             return std::string(info.param.image.name)
                                    + (info.param.use == ImageUse::background ? "AsBackground" : "AsLayoutImage");
                         });

TEST(PlayerImageBudget, ImagesNoControlNamesAreNeverDecoded)
{
    // 400 images that each unpack to 4096 x 4096, one of them named.
    const auto bomb = encodeLayoutBase64(blackPng(4096, 4096));
    std::string imageList;
    for (int id = 1; id <= 400; ++id)
        imageList += imageElementOfText(id, bomb);
    MInstrument instrument;
    instrument.layoutText = "<player><images>" + imageList + "</images><knob 1=\"7\"/></player>";
    CPlayerGUI panel(&instrument);

    panel.loadLayout();

    ASSERT_EQ(panel.images.size(), 1);
    EXPECT_EQ(panel.findImage(7).getWidth(), 4096);
}

TEST(PlayerImageBudget, ALayoutDecodesNoMorePixelsThanItsBudget)
{
    // Four named images of 4096 x 4096: only what the budget holds is decoded,
    // first come first served; the rest fall back like unknown ids.
    const auto large = blackPng(4096, 4096);
    std::string imageList, controls;
    for (int id = 1; id <= 4; ++id)
    {
        imageList += imageElement(id, large);
        controls += "<knob 1=\"" + std::to_string(id) + "\"/>";
    }
    MInstrument instrument;
    instrument.layoutText = "<player><images>" + imageList + "</images>" + controls + "</player>";
    CPlayerGUI panel(&instrument);

    panel.loadLayout();

    EXPECT_LE(decodedPixels(panel), layoutlimits::kMaxLayoutPixels);
    EXPECT_GE(panel.images.size(), 1);
    EXPECT_TRUE(panel.findImage(1).isValid());
    EXPECT_FALSE(panel.findImage(4).isValid());
    EXPECT_EQ(panel.controls.size(), 4) << "every control is built";
}
