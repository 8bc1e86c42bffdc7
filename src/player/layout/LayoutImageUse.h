#pragma once

#include "player/layout/LayoutNode.h"
#include "player/layout/LayoutValues.h"

#include <cstdint>
#include <set>

namespace layoutlimits
{
// Pixels a panel decodes in all, its background included: two of the largest
// images, far beyond any real panel, and a bound on what a layout of many
// small files that each unpack to a huge image can cost.
constexpr int64_t kMaxLayoutPixels = 2 * kMaxImagePixels;
} // namespace layoutlimits

// The image ids that the controls of a layout's root name (attribute "1" of
// its knobs, buttons, meters and faders): the only images worth decoding.
std::set<int> imageIdsInUse(const LayoutNode& root);

// What is left of a panel's pixel budget; each image decoded takes its share.
class ImagePixelBudget
{
public:
    int64_t remaining() const { return left; }
    void spend(int width, int height) { left -= int64_t(width) * height; }

private:
    int64_t left = layoutlimits::kMaxLayoutPixels;
};
