/*
 * Gathers image ids from the root's direct children alone; elements nested deeper are not
 * searched, controls sharing an image yield one id, and a value without leading digits counts as
 * id 0.
 */
#include "player/layout/LayoutImageUse.h"

std::set<int> imageIdsInUse(const LayoutNode& root)
{
    const std::string imageAttribute = layoutPropertyName(LayoutProperty::Image);
    std::set<int> ids;
    for (const LayoutNode& child : root.children)
    {
        if (child.isText()
            || !(child.hasName("knob") || child.hasName("button") || child.hasName("meter") || child.hasName("fader")))
            continue;
        if (const std::string* value = child.attribute(imageAttribute))
            ids.insert(readLayoutInt(*value));
    }
    return ids;
}
