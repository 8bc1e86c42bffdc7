/*
 * Reads a saved window rectangle from text and turns it into the bounds to ask for when the window
 * opens again. parse() splits and range-checks the text; its result feeds boundsToRequest(), which
 * works on the framed window and converts back to the client area at the end. Neither keeps state
 * between calls.
 */
#include "editor/WindowState.h"

namespace
{
// Far beyond any desktop, small enough that no sum of them overflows.
constexpr int coordinateLimit = 1 << 20;
constexpr int frameLimit = 1000;

bool isWithin(int value, int low, int high)
{
    return value >= low && value <= high;
}
} // namespace

namespace WindowState
{
std::optional<Stored> parse(const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens(text, false);
    tokens.removeEmptyStrings();

    Stored stored;
    int first = 0;
    // Indexing a StringArray past its end gives an empty string, so empty text gets through here
    // and fails the count below.
    if (tokens[0].equalsIgnoreCase("fs"))
    {
        stored.fullScreen = true;
        first = 1;
    }
    if (tokens.size() < first + 4)
        return std::nullopt;

    stored.client = { tokens[first].getIntValue(), tokens[first + 1].getIntValue(), tokens[first + 2].getIntValue(),
                      tokens[first + 3].getIntValue() };
    if (stored.client.isEmpty() || !isWithin(stored.client.getX(), -coordinateLimit, coordinateLimit) ||
        !isWithin(stored.client.getY(), -coordinateLimit, coordinateLimit) ||
        !isWithin(stored.client.getWidth(), 1, coordinateLimit) ||
        !isWithin(stored.client.getHeight(), 1, coordinateLimit))
        return std::nullopt;

    // first skips the prefix: "fs 10 20 800 600 frame 30 1 1 1" has ten tokens, and first + 9 is
    // 10.
    if (tokens[first + 4] == "frame" && tokens.size() == first + 9)
    {
        // A damaged frame is ignored: the window then opens where x and y say.
        const juce::BorderSize<int> frame { tokens[first + 5].getIntValue(), tokens[first + 6].getIntValue(),
                                            tokens[first + 7].getIntValue(), tokens[first + 8].getIntValue() };
        if (isWithin(frame.getTop(), 0, frameLimit) && isWithin(frame.getLeft(), 0, frameLimit) &&
            isWithin(frame.getBottom(), 0, frameLimit) && isWithin(frame.getRight(), 0, frameLimit))
            stored.frame = frame;
    }
    return stored;
}

juce::Rectangle<int> boundsToRequest(const Stored& stored, std::optional<juce::BorderSize<int>> currentFrame,
                                     juce::ComponentBoundsConstrainer& constrainer, juce::Rectangle<int> screenArea)
{
    const auto frame = currentFrame.value_or(stored.frame);
    // A stored client at (100, 130) with a stored frame of 30 on top and 5 at left gives the
    // corner (95, 100). A current frame of 40 on top then puts the client at y 140, unless the
    // constrainer moves it.
    auto framed =
        frame.addedTo(stored.client)
            .withPosition(stored.client.getX() - stored.frame.getLeft(), stored.client.getY() - stored.frame.getTop());
    constrainer.checkBounds(framed, framed, screenArea, false, false, false, false);

    const auto client = frame.subtractedFrom(framed);
    return currentFrame ? client : client.withPosition(framed.getPosition());
}
} // namespace WindowState
