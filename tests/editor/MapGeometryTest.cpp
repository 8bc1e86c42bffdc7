/*
 * Checks the arithmetic between map pixels and zones of keys and velocities, with no window or
 * component involved. Each test runs a table of cases through free functions that take a plane,
 * rectangle or zone and return a result, so no state passes between cases. Most pixel values rest
 * on the 1280 x 640 plane. Velocity grows upwards while y grows downwards, so the top of the map
 * is velocity 127.
 */
#include "editor/MapGeometry.h"

#include <gtest/gtest.h>

using namespace MapGeometry;

namespace
{
// A 1280 x 640 map: 10 pixels per key, 5 per velocity.
const Plane wide { 1280.0f, 640.0f };

// Prints velocities low before high, the reverse of the Zone initialisers: { 60, 63, 100, 80 }
// becomes "60-63 v80-100".
std::string text(const Zone& z)
{
    return std::to_string(z.keyLow) + "-" + std::to_string(z.keyHigh) + " v" + std::to_string(z.velocityLow) + "-" +
           std::to_string(z.velocityHigh);
}
} // namespace

TEST(MapGeometry, ZonesAndPointsFollowTheKeyAndVelocityGrid)
{
    EXPECT_EQ(keyAt(wide, 645.0f), 64);
    const Rect zone = zoneRect(wide, { 60, 63, 127, 0 });
    // The rectangle starts one pixel right of the key line, 60 * 10 + 1, and is one pixel wider
    // than its four keys, 4 * 10 + 1. Heights get no extra pixel: 28 velocities below give 28 * 5
    // = 140.
    EXPECT_EQ(zone.x, 601);
    EXPECT_EQ(zone.w, 41);
    EXPECT_EQ(zone.y, 0);
    EXPECT_EQ(zone.h, 640);

    struct Case
    {
        float x, y;
        int key, velocity;
    };
    // Key 0 lasts until x = 9.9, but velocity has already dropped to 126 at y = 4.9. Points
    // outside the plane, such as (-30, 700), are held at the nearest end.
    const Case cases[] = {
        { 0.0f, 0.0f, 0, 127 },      { 9.9f, 0.0f, 0, 127 }, { 5.0f, 4.9f, 0, 126 },   { 10.0f, 5.0f, 1, 126 },
        { 1279.0f, 639.0f, 127, 0 }, { -30.0f, 700.0f, 0, 0 }, { 645.0f, 320.0f, 64, 63 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(keyAt(wide, c.x), c.key) << c.x;
        EXPECT_EQ(velocityAt(wide, c.y), c.velocity) << c.y;
    }
    // A view not laid out yet has no keys to offer, but no division by zero either.
    EXPECT_EQ(keyAt({ 0.0f, 0.0f }, 50.0f), 0);
    EXPECT_EQ(velocityAt({ 0.0f, 0.0f }, 50.0f), 0);

    const Rect upper = zoneRect(wide, { 0, 0, 127, 100 }); // velocities 100..127
    EXPECT_EQ(upper.y, 0);
    EXPECT_EQ(upper.h, 140);
    EXPECT_EQ(upper.w, 11);
}

TEST(MapGeometry, HandlesAreTheEdgesAndTheInsideOfTheZone)
{
    const Rect r { 100, 50, 40, 30 }; // right edge at 140, bottom at 80
    struct Case
    {
        int x, y;
        DragMode mode;
    };
    // The top and left edges can still be grabbed two pixels outside the zone, but not three. At
    // the bottom and right, 80 and 140 hit, as does one pixel more; two more miss.
    const Case cases[] = {
        { 120, 65, move },         { 102, 52, move },        { 137, 77, move },
        { 120, 50, highVelocity }, { 120, 48, highVelocity }, { 101, 51, highVelocity }, // corner: the top wins
        { 120, 80, lowVelocity },  { 120, 81, lowVelocity },  { 100, 65, lowKey },
        { 98, 65, lowKey },        { 140, 65, highKey },     { 141, 65, highKey },
        { 97, 65, none },          { 142, 65, none },        { 120, 47, none },
        { 120, 82, none },
    };
    for (const auto& c : cases)
        EXPECT_EQ(handleAt(r, c.x, c.y), c.mode) << c.x << "," << c.y;
}

// A move counts whole steps of the distance from the press: 21 pixels right is two keys, while 9
// right and 4 down is nothing. At an end the shift is cut, not the zone: 5-20 moved by -10 keys
// becomes 0-15.
TEST(MapGeometry, DragsFollowTheMouseAndStopAtTheEdges)
{
    struct Case
    {
        const char* what;
        DragMode mode;
        Zone press;
        int pressX, pressY, x, y;
        Zone expected;
    };
    // An edge goes to the key or velocity under the mouse, not by distance: x = 505 gives key 50.
    // The low key and high velocity stop at the opposite edge, but the high key and low velocity
    // push it along: 20-40 with its right edge at key 10 becomes 10-10.
    const Case cases[] = {
        { "move right by two keys and up one velocity", move, { 60, 63, 100, 80 }, 620, 200, 641, 195, { 62, 65, 101, 81 } },
        { "move less than a key", move, { 60, 63, 100, 80 }, 620, 200, 629, 204, { 60, 63, 100, 80 } },
        { "0-10 moved far left stays", move, { 0, 10, 127, 0 }, 50, 300, -900, 300, { 0, 10, 127, 0 } },
        { "120-127 moved far right stays", move, { 120, 127, 127, 0 }, 1250, 300, 3000, 300, { 120, 127, 127, 0 } },
        { "moved past the left end keeps its size", move, { 5, 20, 127, 0 }, 100, 300, 0, 300, { 0, 15, 127, 0 } },
        { "moved past the top keeps its size", move, { 0, 10, 120, 100 }, 50, 100, 50, -500, { 0, 10, 127, 107 } },
        { "moved past the bottom keeps its size", move, { 0, 10, 20, 10 }, 50, 600, 50, 2000, { 0, 10, 10, 0 } },
        { "left edge to key 30", lowKey, { 20, 40, 127, 0 }, 201, 100, 305, 100, { 30, 40, 127, 0 } },
        { "left edge past the right edge", lowKey, { 20, 40, 127, 0 }, 201, 100, 900, 100, { 40, 40, 127, 0 } },
        { "left edge past the view", lowKey, { 20, 40, 127, 0 }, 201, 100, -50, 100, { 0, 40, 127, 0 } },
        { "right edge to key 50", highKey, { 20, 40, 127, 0 }, 411, 100, 505, 100, { 20, 50, 127, 0 } },
        { "right edge past the view", highKey, { 20, 40, 127, 0 }, 411, 100, 1500, 100, { 20, 127, 127, 0 } },
        { "right edge past the left edge", highKey, { 20, 40, 127, 0 }, 411, 100, 100, 100, { 10, 10, 127, 0 } },
        { "top edge down to velocity 100", highVelocity, { 0, 10, 127, 0 }, 50, 0, 50, 135, { 0, 10, 100, 0 } },
        { "top edge below the bottom edge", highVelocity, { 0, 10, 127, 64 }, 50, 0, 50, 600, { 0, 10, 64, 64 } },
        { "bottom edge up to velocity 64", lowVelocity, { 0, 10, 127, 0 }, 50, 640, 50, 315, { 0, 10, 127, 64 } },
        { "bottom edge above the top edge", lowVelocity, { 0, 10, 63, 0 }, 50, 640, 50, 0, { 0, 10, 127, 127 } },
    };
    // The pressed zone fills both zone arguments, so a row is one jump from the press to the final
    // position.
    for (const auto& c : cases)
        EXPECT_EQ(text(dragged(wide, c.mode, c.press, c.pressX, c.pressY, c.press, c.x, c.y)), text(c.expected))
            << c.what;
    // No drag, or no size to measure with: the zone stays.
    const Zone zone { 1, 2, 3, 0 };
    EXPECT_EQ(dragged(wide, none, zone, 0, 0, zone, 500, 500), zone);
    EXPECT_EQ(dragged({ 0.0f, 0.0f }, move, zone, 0, 0, zone, 500, 500), zone);
}

// Unlike a mouse move, a nudge limits both ends separately, so a zone at the border shrinks: 0-10
// shifted by -1 gives 0-9. It stops shrinking at one key.
TEST(MapGeometry, ArrowKeysShiftZonesAndShrinkThemAtTheEdges)
{
    struct Case
    {
        Zone zone;
        int keys, velocities;
        Zone expected;
    };
    const Case cases[] = {
        { { 0, 10, 127, 0 }, -1, 0, { 0, 9, 127, 0 } },      // Left on 0-10
        { { 5, 10, 127, 0 }, -1, 0, { 4, 9, 127, 0 } },
        { { 120, 127, 127, 0 }, 1, 0, { 121, 127, 127, 0 } }, // Right on 120-127
        { { 0, 0, 127, 0 }, -1, 0, { 0, 0, 127, 0 } },        // one key at the left end stays one key
        { { 0, 10, 127, 100 }, 0, 1, { 0, 10, 127, 101 } },   // Up at the top
        { { 0, 10, 20, 0 }, 0, -1, { 0, 10, 19, 0 } },        // Down at the bottom
        { { 0, 10, 80, 60 }, 0, 1, { 0, 10, 81, 61 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(nudged(c.zone, c.keys, c.velocities)), text(c.expected)) << text(c.zone);
}

TEST(MapGeometry, RubberBandTakesZonesItOverlapsButNotOnesItTouches)
{
    // The band ends at 150 in both directions. A zone starting at x = 150, or ending at 100,
    // shares no area with it and isn't taken; neither is a zone of zero width inside it.
    const Rect band { 100, 100, 50, 50 };
    struct Case
    {
        Rect zone;
        bool taken;
    };
    const Case cases[] = {
        { { 140, 140, 20, 20 }, true }, { { 150, 100, 20, 20 }, false }, // touches the right edge
        { { 80, 80, 20, 20 }, false },  { { 120, 120, 5, 5 }, true },   // inside
        { { 0, 0, 500, 500 }, true },   { { 120, 120, 0, 10 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlaps(c.zone, band), c.taken) << c.zone.x << "," << c.zone.y;
    EXPECT_FALSE(overlaps({ 120, 120, 10, 10 }, { 100, 100, 0, 30 })); // a band without area takes nothing
}
