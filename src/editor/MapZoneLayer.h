#pragma once

#include "editor/MapGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <unordered_map>
#include <vector>

class MGroup;
class MSample;

// The map's picture below its overlays: background, key columns, the file
// drop column and the zones with their names. It is kept as an image and
// only the areas whose zones changed (moved, resized, selected, renamed) are
// drawn again, because drawing thousands of turned names takes far longer
// than a repaint may.
class MapZoneLayer
{
public:
    struct Colours
    {
        juce::Colour background, blackKey, grid, zoneFill, zoneOutline, selectedFill, selectedOutline, name;
    };

    explicit MapZoneLayer(Colours colours);

    // The areas where the layer differs from the group and its selected
    // samples as they are now; the whole view when samples came or went, the
    // group or the size changed.
    juce::RectangleList<int> changedAreas(const MGroup* group, const std::vector<MSample*>& selected,
                                          juce::Rectangle<int> view, int hoverKey) const;
    // Draws the changed areas and returns the layer, now equal to the group.
    const juce::Image& update(const MGroup* group, const std::vector<MSample*>& selected, juce::Rectangle<int> view,
                              int hoverKey);
    // Counts layer updates that changed something, so that what is worked
    // out from the zones (the mapping check) is worked out again only then.
    juce::uint64 version() const { return changes; }

private:
    struct Shown
    {
        const MSample* sample = nullptr;
        MapGeometry::Zone zone;
        bool selected = false;
        std::string path;
    };
    std::vector<Shown> shownNow(const MGroup* group, const std::vector<MSample*>& selected) const;
    void draw(juce::Graphics&, const MGroup* group, const std::vector<MSample*>& selected, int hoverKey);
    void drawName(juce::Graphics&, const MSample&, const std::string& path, juce::Rectangle<int> zone);

    Colours colours;
    juce::Image image;
    const MGroup* shownGroup = nullptr;
    int shownHoverKey = -1;
    std::vector<Shown> shown;
    juce::uint64 changes = 0;

    // A zone's name, drawn for the zone's size.
    struct NamePicture
    {
        std::string path;
        int width = 0, height = 0;
        juce::Image picture;
        juce::Point<int> offset; // from the zone's bottom-left corner
    };
    std::unordered_map<const MSample*, NamePicture> names;
};
