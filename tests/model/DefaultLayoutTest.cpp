/*
 * Checks the built-in layout text as characters, without parsing it: its start, its last line, its
 * line endings and its line count.
 */
#include "model/DefaultLayout.h"

#include <gtest/gtest.h>

#include <string>

TEST(DefaultLayout, StartsWithDeclarationAndEndsWithoutLineFeed)
{
    const std::string text = kDefaultLayoutText;
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<player width=\"593\" height=\"242\">\n<images/>\n", 0), 0u);
    EXPECT_EQ(text.back(), '>');
    const std::string lastLine = text.substr(text.rfind('\n') + 1);
    EXPECT_EQ(lastLine,
              "<button x=\"471\" y=\"82\" width=\"24\" height=\"22\" 2=\"9\" 1=\"0\"/>"
              "<meter x=\"479\" y=\"67\" width=\"2\" height=\"14\" 2=\"1\"/>"
              "<meter x=\"485\" y=\"67\" width=\"2\" height=\"14\" 2=\"2\"/></player>");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find("/ >"), std::string::npos);
    // 13 elements plus the declaration and the player start tag: 12 lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
}
