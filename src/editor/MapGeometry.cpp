/*
 * Converts between zones in keys and velocities and rectangles in pixels, and works out how the
 * mouse and arrow keys change a zone. A press goes through handleAt to get a mode, which dragged
 * then applies at each mouse position; dragged and nudged both finish in clamped, so their new
 * zones obey the same limits. Velocity grows upwards while y grows downwards, hence the many
 * subtractions from 127.
 */
#include "editor/MapGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace MapGeometry
{
// On a 1280 by 1280 plane, where a cell is 10 pixels, keys 60 to 61 with velocities 100 to 127
// give x 601, y 0, width 21 and height 280.
Rect zoneRect(const Plane& plane, const Zone& zone)
{
    const float kw = plane.keyWidth();
    const float vh = plane.velocityHeight();
    return { (int)((float)zone.keyLow * kw + 1.0f), (int)((float)(127 - zone.velocityHigh) * vh),
             (int)((float)(zone.keyHigh - zone.keyLow + 1) * kw + 1.0f),
             (int)((float)(zone.velocityHigh - zone.velocityLow + 1) * vh) };
}

int keyAt(const Plane& plane, float x)
{
    const float kw = plane.keyWidth();
    return kw > 0.0f ? std::max(0, (int)(x / kw)) : 0;
}

// With 10 pixels per velocity, y 270 gives 127 - 27 = 100. A plane without height gives 0 instead
// of dividing by zero.
int velocityAt(const Plane& plane, float y)
{
    const float vh = plane.velocityHeight();
    return vh > 0.0f ? std::max(0, (int)(127.0f - y / vh)) : 0;
}

DragMode handleAt(const Rect& r, int x, int y)
{
    // The grab band reaches 2 pixels to either side of the outline. A zone at most 4 pixels wide
    // or high has no inside left after shrinking, so it offers edges but no move.
    const Rect grown { r.x - 2, r.y - 2, r.w + 4, r.h + 4 };
    const Rect shrunk { r.x + 2, r.y + 2, r.w - 4, r.h - 4 };
    if (!grown.contains(x, y))
        return none;
    if (shrunk.contains(x, y))
        return move;
    // Top and bottom are tested before the sides, so a corner grabs a velocity edge.
    if (std::abs(y - r.y) <= 2)
        return highVelocity;
    if (std::abs(y - (r.y + r.h)) <= 2)
        return lowVelocity;
    if (std::abs(x - r.x) <= 2)
        return lowKey;
    if (std::abs(x - (r.x + r.w)) <= 2)
        return highKey;
    return none;
}

Zone clamped(Zone z)
{
    z.keyLow = std::clamp(z.keyLow, 0, 127);
    z.keyHigh = std::clamp(z.keyHigh, 0, 127);
    z.velocityHigh = std::clamp(z.velocityHigh, 0, 127);
    z.velocityLow = std::clamp(z.velocityLow, 0, 127);
    // The pair is repaired in opposite ways: keys 70 to 60 become 60 to 60, while velocities 90 to
    // 80 become 90 to 90.
    if (z.keyHigh < z.keyLow)
        z.keyLow = z.keyHigh;
    if (z.velocityHigh < z.velocityLow)
        z.velocityHigh = z.velocityLow;
    return z;
}

namespace
{
// A range [low, high] shifted by delta, kept whole inside 0..127.
void shiftWithin(int pressLow, int pressHigh, int delta, int& low, int& high)
{
    // Range 10 to 20 shifted by -15 becomes 0 to 10, and 100 to 110 shifted by 30 becomes 117 to
    // 127.
    if (pressLow + delta < 0)
    {
        low = 0;
        high = pressHigh - pressLow;
    }
    else if (pressHigh + delta < 128)
    {
        low = pressLow + delta;
        high = pressHigh + delta;
    }
    else
    {
        low = pressLow - pressHigh + 127;
        high = 127;
    }
}
} // namespace

Zone dragged(const Plane& plane, DragMode mode, const Zone& press, int pressX, int pressY, const Zone& current, int x,
             int y)
{
    const float kw = plane.keyWidth();
    const float vh = plane.velocityHeight();
    if (kw <= 0.0f || vh <= 0.0f)
        return current;
    Zone z = current;
    switch (mode)
    {
    case lowKey:
        z.keyLow = (int)((float)x / kw);
        break;
    case highKey:
        z.keyHigh = (int)((float)x / kw);
        break;
    case highVelocity:
        z.velocityHigh = std::max(0, (int)(127.0f - (float)y / vh));
        break;
    case lowVelocity:
        z.velocityLow = std::max(0, (int)(127.0f - (float)y / vh));
        break;
    case move:
        // Measured from the press and not from the current zone, so rounding does not add up and a
        // zone pushed against an edge comes back with the mouse.
        shiftWithin(press.keyLow, press.keyHigh, (int)((float)(x - pressX) / kw), z.keyLow, z.keyHigh);
        shiftWithin(press.velocityLow, press.velocityHigh, (int)((float)(pressY - y) / vh), z.velocityLow,
                    z.velocityHigh);
        break;
    case none:
        return current;
    }
    return clamped(z);
}

Zone nudged(const Zone& zone, int keySteps, int velocitySteps)
{
    // Keys 120 to 127 moved by 3 become 123 to 127: the upper end is cut off, the lower one still
    // moves.
    return clamped({ zone.keyLow + keySteps, zone.keyHigh + keySteps, zone.velocityHigh + velocitySteps,
                     zone.velocityLow + velocitySteps });
}

bool overlaps(const Rect& a, const Rect& b)
{
    // An empty rectangle could otherwise pass the comparisons below while lying inside the other
    // one.
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0)
        return false;
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
} // namespace MapGeometry
