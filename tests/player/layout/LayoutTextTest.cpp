/*
 * Checks the layout reader and writer against fixed bytes, against JUCE's XML classes and against
 * each other. In the round trips, text becomes a LayoutNode tree through parsed() and goes back
 * out through writeLayoutText; writing what was just written must change nothing. The tests of
 * broken, oversized and NUL-holding texts call parseLayoutText directly, because they look at its
 * error or at whether a root came out. Layouts use numbers as element and attribute names, which
 * XML does not allow, so the comparison with JUCE keeps to ordinary names.
 */
#include "model/DefaultLayout.h"
#include "player/layout/LayoutTextReader.h"
#include "player/layout/LayoutTextWriter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
// A failed parse is recorded with the parser's message and yields an empty node, so the caller
// carries on. EXPECT is needed here because ASSERT can only be used in functions returning void.
LayoutNode parsed(std::string_view text)
{
    auto result = parseLayoutText(text);
    EXPECT_TRUE(result.root.has_value()) << result.error;
    return result.root ? *result.root : LayoutNode {};
}

// The default layout as the writer prints it: CR LF, two-space indentation,
// knob attributes wrapped after 60 characters.
const char* const kDefaultLayoutWritten =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<player width=\"593\" height=\"242\">\r\n"
    "  <images/>\r\n"
    "  <label x=\"173\" y=\"62\" width=\"286\" height=\"21\" 8=\"\" 2=\"1\" 16777957=\"ffffffff\"/>\r\n"
    "  <label x=\"149\" y=\"82\" width=\"317\" height=\"23\" 8=\"\" 2=\"2\" 16777957=\"ffffffff\"/>\r\n"
    "  <keyboard x=\"9\" y=\"180\" width=\"574\" height=\"60\" 4=\"36,95\"/>\r\n"
    "  <knob x=\"75\" y=\"123\" width=\"40\" height=\"40\" 2=\"101\" 16782198=\"66dfc4c4\"\r\n"
    "        16782197=\"7fdadadc\"/>\r\n"
    "  <knob x=\"148\" y=\"124\" width=\"40\" height=\"40\" 2=\"102\" 16782198=\"66dfc4c4\"\r\n"
    "        16782197=\"7fdadadc\"/>\r\n"
    "  <knob x=\"222\" y=\"123\" width=\"40\" height=\"40\" 2=\"103\" 16782198=\"66dfc4c4\"\r\n"
    "        16782197=\"7fdadadc\"/>\r\n"
    "  <knob x=\"309\" y=\"124\" width=\"40\" height=\"40\" 2=\"104\" 16782198=\"66dfc4c4\"\r\n"
    "        16782197=\"7fdadadc\"/>\r\n"
    "  <knob x=\"393\" y=\"124\" width=\"40\" height=\"40\" 2=\"2\" 16782198=\"66dfc4c4\"\r\n"
    "        16782197=\"7fdadadc\"/>\r\n"
    "  <knob x=\"477\" y=\"124\" width=\"40\" height=\"40\" 2=\"3\" 16782198=\"66dfc4c4\"\r\n"
    "        16782197=\"7fdadadc\"/>\r\n"
    "  <button x=\"471\" y=\"82\" width=\"24\" height=\"22\" 2=\"9\" 1=\"0\"/>\r\n"
    "  <meter x=\"479\" y=\"67\" width=\"2\" height=\"14\" 2=\"1\"/>\r\n"
    "  <meter x=\"485\" y=\"67\" width=\"2\" height=\"14\" 2=\"2\"/>\r\n"
    "</player>\r\n";
} // namespace

TEST(LayoutText, DefaultLayoutReadsWithItsNumericNames)
{
    const LayoutNode root = parsed(kDefaultLayoutText);
    EXPECT_EQ(root.name, "player");
    EXPECT_EQ(*root.attribute("width"), "593");
    // The images element, two labels, the keyboard, six knobs, the button and two meters make 13.
    // Child 4 is therefore the first knob and child 10 the button, as indexed below.
    ASSERT_EQ(root.children.size(), 13u);
    EXPECT_EQ(root.children[0].name, "images");
    EXPECT_TRUE(root.children[0].children.empty());
    const LayoutNode& knob = root.children[4];
    EXPECT_EQ(knob.name, "knob");
    ASSERT_EQ(knob.attributes.size(), 7u);
    // Attributes keep the order of the text: x, y, width and height take indexes 0 to 3, so the
    // one named 2 comes at index 4.
    EXPECT_EQ(knob.attributes[4], (std::pair<std::string, std::string>("2", "101")));
    EXPECT_EQ(*knob.attribute("16782197"), "7fdadadc");
    EXPECT_EQ(*root.children[10].attribute("1"), "0");
}

TEST(LayoutText, DefaultLayoutWritesTheByteExactFormAndStaysStable)
{
    const std::string written = writeLayoutText(parsed(kDefaultLayoutText));
    // Any change to indentation, wrapping or line ends shows up here. Wrapped knob attributes line
    // up under the first one: two spaces of indent plus six for the bracket, the name and a space
    // make eight.
    EXPECT_EQ(written, kDefaultLayoutWritten);
    // The written form is a fixed point, so loading and saving a layout repeatedly does not alter
    // it.
    EXPECT_EQ(writeLayoutText(parsed(written)), written);
}

TEST(LayoutText, NegativeImageIdsAndBase64TextRoundTrip)
{
    LayoutNode root = LayoutNode::element("player");
    LayoutNode images = LayoutNode::element("images");
    LayoutNode image = LayoutNode::element("-1234567");
    image.children.push_back(LayoutNode::textNode("3.AEGH."));
    images.children.push_back(image);
    root.children.push_back(images);
    LayoutNode knob = LayoutNode::element("knob");
    knob.setAttribute("1", "-1234567");
    root.children.push_back(knob);

    const std::string written = writeLayoutText(root);
    // Element children get their own indented lines, but a lone text stays directly between its
    // tags; added line breaks or spaces would become part of the image text.
    EXPECT_NE(written.find("  <images>\r\n    <-1234567>3.AEGH.</-1234567>\r\n  </images>\r\n"), std::string::npos)
        << written;
    const LayoutNode back = parsed(written);
    EXPECT_EQ(back.children[0].children[0].name, "-1234567");
    EXPECT_EQ(back.children[0].children[0].childText(), "3.AEGH.");
    EXPECT_EQ(writeLayoutText(back), written);
}

// For names JUCE accepts, the writer prints what JUCE's XmlElement prints with
// the layout's options, and the reader reads what JUCE's XmlDocument reads.
TEST(LayoutText, AgreesWithJuceOnOrdinaryNames)
{
    // The samples cover both quote styles, escaped characters, attribute wrapping, non-ASCII text,
    // an escaped line feed, text mixed with elements, a header with comment and CDATA, and names
    // with capitals.
    const char* const documents[] = {
        "<a/>",
        "<a b=\"1\" c='two' d=\"&lt;&amp;&gt;&quot;'\"><e/><f g=\"h\">text &amp; more</f></a>",
        "<panel first=\"aaaaaaaaaa\" second=\"bbbbbbbbbbbbbbbbbb\" third=\"cccccccccccccccccc\" fourth=\"d\" fifth=\"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee\" sixth=\"f\"/>",
        "<a t=\"caf\xc3\xa9 \xe2\x82\xac\" n=\"line&#10;end\">mixed<b/>tail<c/></a>",
        "<?xml version=\"1.0\"?>\n<!-- note -->\n<a>\r\n  <b x=\"1\"/>\r\n  <![CDATA[<raw>]]>\r\n</a>",
        "<Player><Images><img>12.ABCDEFGHIJKLMNOP</img></Images></Player>",
    };
    // These options mirror the writer's own layout; if its wrap length or line ends change, they
    // must change with it.
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    for (const char* text : documents)
    {
        SCOPED_TRACE(text);
        const auto juceElement = juce::XmlDocument::parse(juce::String::fromUTF8(text));
        ASSERT_NE(juceElement, nullptr);
        const std::string juceText = juceElement->toString(format).toStdString();
        // Comparing the written texts tests reader and writer together, since a node read
        // differently from JUCE also prints differently.
        EXPECT_EQ(writeLayoutText(parsed(text)), juceText);
    }
}

TEST(LayoutText, BrokenTextsGiveTheParsersMessage)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    // Messages are compared in full, so rewording one in the parser means changing it here.
    // Several rows sit on a boundary: an empty text and a blank one give different errors, and
    // 110000 in hex is one past the last Unicode code point. The three UTF-8 rows hold a lead byte
    // without its continuation, an encoded surrogate, and a three-byte sequence cut short by the
    // closing quote.
    const Case cases[] = {
        { "", "not enough input" },
        { "   ", "no root element" },
        { "<?xml version=\"1.0\"", "malformed header" },
        { "<player", "unmatched tags" },
        { "<player><knob x=\"1\"></player>", "unmatched tags" },
        { "<player x=\"1>", "unmatched quotes" },
        { "<player x>", "expected '=' after attribute 'x'" },
        { "<player x=1/>", "illegal character found in player: '1'" },
        { "<player \"/>", "illegal character found in player: '\"'" },
        { "< >", "tag name missing" },
        { "<player>&nbsp;</player>", "unknown entity" },
        { "<player>&#0;</player>", "illegal escape sequence" },
        { "<player>&#x110000;</player>", "illegal escape sequence" },
        { "<player><!-- open</player>", "unterminated comment" },
        { "<player><![CDATA[ open</player>", "unterminated CDATA section" },
        { "<!DOCTYPE player [<!ENTITY a \"b\">]><player/>", "document type declarations are not accepted" },
        { "<player t=\"\xc3\x28\"/>", "text is not valid UTF-8" },
        { "<player t=\"\xed\xa0\x80\"/>", "text is not valid UTF-8" },
        { "<player t=\"\xe2\x82\"/>", "text is not valid UTF-8" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto result = parseLayoutText(c.text);
        EXPECT_FALSE(result.root.has_value());
        EXPECT_EQ(result.error, c.message);
    }
}

TEST(LayoutText, OutsideInputLimitsAreRefusedWithoutExhaustingMemory)
{
    std::string deep;
    for (size_t i = 0; i < 100000; ++i)
        deep += "<a>";
    // None of these elements is closed, yet the depth is reported rather than unmatched tags, so
    // the limit applies while reading, before the end of the text is reached.
    EXPECT_EQ(parseLayoutText(deep).error, "elements nested deeper than 64 levels");

    std::string nested;
    // Exactly kMaxDepth levels, the outermost included, are still accepted.
    for (size_t i = 0; i < layoutlimits::kMaxDepth; ++i)
        nested += "<a>";
    for (size_t i = 0; i < layoutlimits::kMaxDepth; ++i)
        nested += "</a>";
    EXPECT_TRUE(parseLayoutText(nested).root.has_value());

    std::string wide = "<player>";
    // The root counts too: kMaxNodes children plus the player element are one over the limit.
    for (size_t i = 0; i < layoutlimits::kMaxNodes; ++i)
        wide += "<a/>";
    wide += "</player>";
    EXPECT_EQ(parseLayoutText(wide).error, "more than 65536 elements and texts");
    std::string texts = "<player>";
    // Empty CDATA sections count as texts although they hold no characters, so they cannot get
    // round the node limit.
    for (size_t i = 0; i < layoutlimits::kMaxNodes; ++i)
        texts += "<![CDATA[]]>";
    texts += "</player>";
    EXPECT_EQ(parseLayoutText(texts).error, "more than 65536 elements and texts");

    std::string attributes = "<player>";
    // 3000 elements with 100 attributes each give 300000, past the limit of 262144 during element
    // 2622, while the element count stays far below its own limit. Repeated names count each time.
    for (size_t i = 0; i < 3000; ++i)
    {
        attributes += "<a";
        for (int k = 0; k < 100; ++k)
            attributes += " n=\"\"";
        attributes += "/>";
    }
    attributes += "</player>";
    EXPECT_EQ(parseLayoutText(attributes).error, "more than 262144 attributes");

    // Blank text would otherwise give "no root element"; the length error shows that size is
    // checked first.
    const std::string huge(layoutlimits::kMaxTextBytes + 1, ' ');
    EXPECT_EQ(parseLayoutText(huge).error, "text longer than 52428799 bytes");
}

TEST(LayoutText, TextAfterANulByteIsIgnored)
{
    // The explicit length keeps the NUL and what follows: 9 + 1 + 7 = 17 bytes. Built from the
    // literal alone, the string would end after 9 and the test would prove nothing.
    const std::string text("<player/>\0<broken", 17);
    EXPECT_TRUE(parseLayoutText(text).root.has_value());
}
