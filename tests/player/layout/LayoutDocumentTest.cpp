#include "player/layout/LayoutDocument.h"
#include "player/layout/LayoutTextReader.h"

#include <gtest/gtest.h>

namespace
{
const std::string kImage = layoutPropertyName(LayoutProperty::Image);

std::vector<std::string> controlNames(const LayoutDocument& document)
{
    std::vector<std::string> names;
    for (int i = 0; i < document.controlCount(); ++i)
        names.push_back(document.control(i)->name);
    return names;
}

std::vector<std::string> attributeNames(const LayoutNode& element)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : element.attributes)
        names.push_back(name);
    return names;
}
} // namespace

TEST(LayoutDocument, StartsAsAnEmptyPanelAndWritesItsTree)
{
    LayoutDocument document;
    document.setPanelSize(593, 242);
    EXPECT_EQ(document.text(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                               "<player width=\"593\" height=\"242\">\r\n  <images/>\r\n</player>\r\n");
    EXPECT_EQ(document.controlCount(), 0);
    EXPECT_EQ(document.control(0), nullptr);
}

TEST(LayoutDocument, OnlyKnownControlTypesAreAddedFrontMost)
{
    LayoutDocument document;
    EXPECT_EQ(document.addControl("knob", { 1, 2, 40, 40 }), 0);
    EXPECT_EQ(document.addControl("label", { 3, 4, 40, 40 }), 1);
    EXPECT_EQ(document.addControl("unknown", { 0, 0, 1, 1 }), -1);
    EXPECT_EQ(document.addControl("slider", { 0, 0, 1, 1 }), -1);
    EXPECT_EQ(controlNames(document), std::vector<std::string>({ "knob", "label" }));
    EXPECT_EQ(document.bounds(1), (LayoutBounds { 3, 4, 40, 40 }));
}

TEST(LayoutDocument, BoundsAreHeldToThePanelLimits)
{
    using layoutlimits::kMaxPanelSide;
    const std::pair<LayoutBounds, LayoutBounds> cases[] = {
        { { 5, -6, 7, 8 }, { 5, -6, 7, 8 } },
        { { 99999, -99999, 10, 10 }, { kMaxPanelSide, -kMaxPanelSide, 10, 10 } },
        { { 0, 0, -5, 99999 }, { 0, 0, 0, kMaxPanelSide } },
    };
    LayoutDocument document;
    document.addControl("button", {});
    for (const auto& [asked, held] : cases)
    {
        EXPECT_TRUE(document.setBounds(0, asked));
        EXPECT_EQ(document.bounds(0), held);
    }
    EXPECT_FALSE(document.setBounds(1, {})) << "no control 1";
    EXPECT_FALSE(document.setBounds(-1, {}));
}

TEST(LayoutDocument, AttributesTakeTheWritersOrderWhateverTheOrderOfEdits)
{
    LayoutDocument document;
    document.addControl("label", { 1, 2, 3, 4 });
    EXPECT_TRUE(document.setColour(0, kLayoutColourIds[2], 0xffffffff));
    EXPECT_TRUE(document.setProperty(0, LayoutProperty::Alignment, "36"));
    EXPECT_TRUE(document.setProperty(0, LayoutProperty::Title, "t"));
    EXPECT_TRUE(document.setProperty(0, LayoutProperty::Action, "2"));
    EXPECT_TRUE(document.setColour(0, kLayoutColourIds[0], 0x7fdadadc));
    EXPECT_TRUE(document.setProperty(0, LayoutProperty::Title, "again"));
    EXPECT_TRUE(document.setBounds(0, { 9, 9, 9, 9 }));
    EXPECT_FALSE(document.setColour(0, 0x1234, 0)) << "not a colour a layout keeps";
    EXPECT_EQ(attributeNames(*document.control(0)),
              std::vector<std::string>({ "x", "y", "width", "height", "8", "2", "5",
                                         layoutColourAttributeName(kLayoutColourIds[0]),
                                         layoutColourAttributeName(kLayoutColourIds[2]) }));
    EXPECT_EQ(*document.control(0)->attribute("8"), "again");
    EXPECT_EQ(*document.control(0)->attribute(layoutColourAttributeName(kLayoutColourIds[0])), "7fdadadc");
}

TEST(LayoutDocument, ReorderingMovesAControlToEitherEnd)
{
    LayoutDocument document;
    for (const char* type : { "knob", "label", "meter" })
        document.addControl(type, {});
    EXPECT_TRUE(document.bringToFront(0));
    EXPECT_EQ(controlNames(document), std::vector<std::string>({ "label", "meter", "knob" }));
    EXPECT_TRUE(document.sendToBack(2));
    EXPECT_EQ(controlNames(document), std::vector<std::string>({ "knob", "label", "meter" }));
    EXPECT_FALSE(document.bringToFront(3));
    EXPECT_EQ(document.root().children.front().name, "images") << "the images stay first";
}

TEST(LayoutDocument, AnImageGoesWithTheLastControlThatNamesIt)
{
    LayoutDocument document;
    document.setImage(7, "1.A");
    document.setImage(8, "1.B");
    document.setImage(7, "1.C"); // replaces in its place
    EXPECT_EQ(document.imageIds(), std::vector<int>({ 7, 8 }));
    for (const char* type : { "knob", "button", "fader" })
        document.addControl(type, {});
    document.setProperty(0, LayoutProperty::Image, "7");
    document.setProperty(1, LayoutProperty::Image, "7");
    document.setProperty(2, LayoutProperty::Image, "8");

    EXPECT_TRUE(document.removeControl(0));
    EXPECT_EQ(document.imageIds(), std::vector<int>({ 7, 8 })) << "the button still names 7";
    EXPECT_TRUE(document.removeControl(0));
    EXPECT_EQ(document.imageIds(), std::vector<int>({ 8 }));
    EXPECT_FALSE(document.removeControl(5));
    EXPECT_EQ(controlNames(document), std::vector<std::string>({ "fader" }));
}

TEST(LayoutDocument, ATreeReadFromTextIsEditedInPlace)
{
    const auto parsed = parseLayoutText("<player width=\"10\" height=\"20\"><images/>"
                                        "<knob x=\"1\" y=\"2\" width=\"3\" height=\"4\" 8=\"\" 2=\"101\"/></player>");
    ASSERT_TRUE(parsed.root);
    LayoutDocument document(*parsed.root);
    ASSERT_EQ(document.controlCount(), 1);
    document.setProperty(0, LayoutProperty::Toggle, "1");
    document.setBounds(0, { 5, 6, 7, 8 });
    EXPECT_NE(document.text().find("<knob x=\"5\" y=\"6\" width=\"7\" height=\"8\" 8=\"\" 3=\"1\" 2=\"101\"/>"),
              std::string::npos)
        << document.text();
}
