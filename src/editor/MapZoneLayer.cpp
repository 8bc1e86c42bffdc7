#include "editor/MapZoneLayer.h"

#include "editor/SampleText.h"
#include "model/MGroup.h"
#include "model/MSample.h"

#include <unordered_set>

namespace
{
// Key 0 is a C, so the remainder is the semitone above C: key 61 gives 1, a C sharp.
bool isBlackKey(int key)
{
    switch (key % 12)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

juce::Rectangle<int> zoneArea(juce::Rectangle<int> view, const MapGeometry::Zone& zone)
{
    const auto r = MapGeometry::zoneRect({ (float)view.getWidth(), (float)view.getHeight() }, zone);
    return { r.x, r.y, r.w, r.h };
}

// The 2 extra pixels make up for the fractions cut from the position and the width. In a view 1000
// pixels wide a key is 7.8125 wide, so key 1 gets x 7 and width 9.
juce::Rectangle<int> keyColumn(juce::Rectangle<int> view, int key)
{
    const float kw = (float)view.getWidth() / 128.0f;
    return { (int)((float)key * kw), 0, (int)kw + 2, view.getHeight() };
}
} // namespace

MapZoneLayer::MapZoneLayer(Colours c) : colours(c) {}

std::vector<MapZoneLayer::Shown> MapZoneLayer::shownNow(const MGroup* group,
                                                        const std::vector<MSample*>& selectedSamples) const
{
    std::vector<Shown> now;
    if (group == nullptr)
        return now;
    const std::unordered_set<const MSample*> selected(selectedSamples.begin(), selectedSamples.end());
    now.reserve(group->samples.size());
    for (const auto& sample : group->samples)
        now.push_back({ sample.get(), MapGeometry::zoneOf(sample->params), selected.count(sample.get()) != 0,
                        samplePath(*sample).toStdString() });
    return now;
}

juce::RectangleList<int> MapZoneLayer::changedAreas(const MGroup* group, const std::vector<MSample*>& selected,
                                                    juce::Rectangle<int> view, int hoverKey) const
{
    juce::RectangleList<int> areas;
    const auto now = shownNow(group, selected);
    bool sameSamples = image.isValid() && image.getBounds() == view.withZeroOrigin() && group == shownGroup &&
                       now.size() == shown.size();
    for (size_t i = 0; sameSamples && i < now.size(); ++i)
        sameSamples = now[i].sample == shown[i].sample;
    if (!sameSamples)
    {
        areas.add(view.withZeroOrigin());
        return areas;
    }
    for (size_t i = 0; i < now.size(); ++i)
    {
        const auto& before = shown[i];
        const auto& after = now[i];
        if (before.zone == after.zone && before.selected == after.selected && before.path == after.path)
            continue;
        // The outline and antialiased names reach a pixel past the zone.
        areas.add(zoneArea(view, before.zone).expanded(2));
        areas.add(zoneArea(view, after.zone).expanded(2));
    }
    if (hoverKey != shownHoverKey)
        for (int key : { shownHoverKey, hoverKey })
            if (key >= 0)
                areas.add(keyColumn(view, key));
    areas.clipTo(view.withZeroOrigin());
    // Drawing through a clip of many pieces costs more than drawing it all.
    if (areas.getNumRectangles() > 32)
        return juce::RectangleList<int>(view.withZeroOrigin());
    return areas;
}

const juce::Image& MapZoneLayer::update(const MGroup* group, const std::vector<MSample*>& selected,
                                        juce::Rectangle<int> view, int hoverKey)
{
    const auto areas = changedAreas(group, selected, view, hoverKey);
    if (areas.isEmpty())
        return image;
    if (!image.isValid() || image.getBounds() != view.withZeroOrigin())
        image = view.isEmpty() ? juce::Image() : juce::Image(juce::Image::ARGB, view.getWidth(), view.getHeight(), false);
    if (image.isValid())
    {
        juce::Graphics g(image);
        g.reduceClipRegion(areas);
        draw(g, group, selected, hoverKey);
    }
    shownGroup = group;
    shownHoverKey = hoverKey;
    shown = shownNow(group, selected);
    ++changes;
    if (names.size() > 2 * shown.size() + 64)
        names.clear();
    return image;
}

void MapZoneLayer::draw(juce::Graphics& g, const MGroup* group, const std::vector<MSample*>& selectedSamples,
                        int hoverKey)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    const float kw = (float)width / 128.0f;
    const auto clip = g.getClipBounds();

    g.fillAll(colours.background);
    for (int key = 0; key < 128; ++key)
    {
        const int x = (int)((float)key * kw);
        if (x > clip.getRight() || (float)x + kw < (float)clip.getX())
            continue;
        if (key == hoverKey)
        {
            g.setColour(colours.grid);
            g.fillRect((float)x, 0.0f, kw, (float)height);
        }
        g.setColour(colours.grid);
        g.fillRect(x, 0, 1, height);
        if (isBlackKey(key))
        {
            g.setColour(colours.blackKey);
            g.fillRect(x, 0, (int)kw, height);
        }
    }

    if (group == nullptr)
        return;
    const std::unordered_set<const MSample*> selected(selectedSamples.begin(), selectedSamples.end());
    const juce::Rectangle<int> view(0, 0, width, height);
    for (const auto& owned : group->samples)
    {
        const MSample& sample = *owned;
        const auto zone = zoneArea(view, MapGeometry::zoneOf(sample.params));
        if (!g.clipRegionIntersects(zone))
            continue;
        const bool isSelected = selected.count(&sample) != 0;
        g.setColour(isSelected ? colours.selectedFill : colours.zoneFill);
        g.fillRect(zone);
        g.setColour(isSelected ? colours.selectedOutline : colours.zoneOutline);
        g.drawRect(zone, 1);
        if (zone.getWidth() > 11)
            drawName(g, sample, samplePath(sample).toStdString(), zone);
    }
}

void MapZoneLayer::drawName(juce::Graphics& g, const MSample& sample, const std::string& path,
                            juce::Rectangle<int> zone)
{
    // Laid out along the zone's height, then turned to read upwards from the
    // zone's bottom-left corner. Turned text is drawn glyph outline by glyph
    // outline, so each name is drawn once into a small picture of its own,
    // which is then copied.
    auto& name = names[&sample];
    // The position is not compared, so moving a zone without resizing it reuses the picture. If a
    // new sample gets the address of a removed one, a different path or size makes the picture
    // anew.
    if (name.path != path || name.width != zone.getWidth() || name.height != zone.getHeight())
    {
        name.path = path;
        name.width = zone.getWidth();
        name.height = zone.getHeight();
        juce::GlyphArrangement glyphs;
        // Width and height are swapped because the text is turned afterwards: the zone's height
        // limits the line length, and its width has to hold the lines, two at most.
        glyphs.addFittedText(juce::Font(14.0f), sampleFileName(sample), 2.0f, 0.0f, (float)(zone.getHeight() - 5),
                             (float)zone.getWidth(), juce::Justification(42), 2);
        // A quarter turn anticlockwise takes (x, y) to (y, -x), so text starting at x 2 ends up 2
        // pixels above the origin.
        const auto turn = juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi);
        const auto area = glyphs.getBoundingBox(0, -1, true).transformedBy(turn).getSmallestIntegerContainer().expanded(1);
        // Relative to the zone's bottom-left corner, so y is normally negative and the picture
        // lands above that corner when it is copied.
        name.offset = area.getPosition();
        name.picture = area.isEmpty() ? juce::Image()
                                      : juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        if (name.picture.isValid())
        {
            juce::Graphics pg(name.picture);
            pg.setColour(colours.name);
            // The turned text lies around the origin, partly at negative positions; the shift
            // brings its area to the picture's top-left corner.
            glyphs.draw(pg, turn.translated((float)-area.getX(), (float)-area.getY()));
        }
    }
    if (name.picture.isValid())
        g.drawImageAt(name.picture, zone.getX() + name.offset.x, zone.getBottom() + name.offset.y);
}
