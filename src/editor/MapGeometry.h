#pragma once

#include "model/SampleParams.h"

// The rules of the map view without a GUI: where a zone is drawn, which key
// and velocity lie under a point, which handle of a zone a point grabs, and
// how drags and arrow keys change a zone. The plane is 128 keys across by
// 128 velocities upwards, stretched over the view.
namespace MapGeometry
{
// A zone's four mapping values, as a sample's parameter block holds them.
struct Zone
{
    int keyLow = 0, keyHigh = 127, velocityHigh = 127, velocityLow = 0;
    bool operator==(const Zone&) const = default;
};

inline Zone zoneOf(const SampleParams& p)
{
    return { p.keyLow, p.keyHigh, p.velocityHigh, p.velocityLow };
}

struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool operator==(const Rect&) const = default;
};

enum DragMode
{
    none = 0,
    lowKey = 1,
    highKey = 2,
    highVelocity = 3,
    lowVelocity = 4,
    move = 5
};

// The size of the view the plane is drawn on.
struct Plane
{
    float width = 0.0f, height = 0.0f;
    float keyWidth() const { return width / 128.0f; }
    float velocityHeight() const { return height / 128.0f; }
};

// The zone's rectangle in view pixels; also used for key and velocity areas.
Rect zoneRect(const Plane& plane, const Zone& zone);
// The key and velocity under a view position, raised to 0 when negative.
int keyAt(const Plane& plane, float x);
int velocityAt(const Plane& plane, float y);

// The drag mode a press at (x, y) starts on a zone drawn at rect.
DragMode handleAt(const Rect& rect, int x, int y);

// Each value within 0..127, then keyLow <= keyHigh and velocityLow <=
// velocityHigh restored by moving keyLow down or velocityHigh up.
Zone clamped(Zone zone);

// The zone while a drag of this mode runs: press holds the zone and the
// mouse position at the press, current the zone now, (x, y) the mouse now.
// Edges follow the mouse; a moved zone keeps its size and stops at the edges.
Zone dragged(const Plane& plane, DragMode mode, const Zone& press, int pressX, int pressY, const Zone& current,
             int x, int y);

// An arrow key: keys move by keySteps, velocities by velocitySteps, then the
// zone is clamped, so a zone pushed against an edge shrinks.
Zone nudged(const Zone& zone, int keySteps, int velocitySteps);

// True when both rectangles have positive size and share inner points.
bool overlaps(const Rect& a, const Rect& b);
} // namespace MapGeometry
