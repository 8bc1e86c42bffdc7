#pragma once

#include "editor/MapGeometry.h"
#include "editor/MapZoneLayer.h"
#include "model/MappingCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>


class CDocumentEdits;
class CSelection;
class CUIListener;
class MGroup;
class MInstrument;
class MSample;

// The map view: the samples of the current group as zones on a plane of 128
// keys (across) by 128 velocities (upwards). Zones are selected by a click or
// a rubber band, moved and resized with the mouse and the arrow keys, and
// files dropped on a key column are added there. Every change of a zone is
// a recorded document edit; a drag is one step. On request (the context
// menu) the overlaps and holes of the group's mapping are drawn over it.
class CMapping : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    CMapping(MInstrument& instrument, CUIListener& listener, CDocumentEdits& edits);
    ~CMapping() override;

    static constexpr juce::uint32 borderColour = 0xFF000000;
    static constexpr juce::uint32 backgroundColour = 0xFFD3D3D3;
    static constexpr juce::uint32 blackKeyColour = 0x19808080;
    static constexpr juce::uint32 gridColour = 0xFF808080;
    static constexpr juce::uint32 zoneFill = 0x993875D7;
    static constexpr juce::uint32 zoneOutline = 0xFF000080;
    static constexpr juce::uint32 selectedZoneFill = 0x99000080;
    static constexpr juce::uint32 selectedZoneOutline = 0xFFFFFFFF;
    static constexpr juce::uint32 zoneNameColour = 0xFFFFFFFF;
    static constexpr juce::uint32 lassoColour = 0xFF808080;
    // The mapping check drawn over the zones.
    static constexpr juce::uint32 overlapFill = 0x80FF2020;
    static constexpr juce::uint32 overlapOutline = 0xFFFF0000;
    static constexpr juce::uint32 holeFill = 0x80FFC000;
    static constexpr juce::uint32 holeOutline = 0xFFB07000;

    // The context menu's item that shows or hides the mapping check.
    static constexpr int showCheckItem = 1;

    void paint(juce::Graphics&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;

    bool isInterestedInFileDrag(const juce::StringArray&) override { return true; }
    void fileDragEnter(const juce::StringArray&, int, int) override {}
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // After zones were moved or resized: repaints where each changed zone was
    // and where it is now, or the whole view when samples came or went.
    void zonesChanged();

    // What the view shows and does, for the tests and the benchmarks.
    MapGeometry::Plane plane() const;
    juce::Rectangle<int> zoneBounds(const MSample& sample) const;
    int getDragMode() const { return dragMode; }
    int getHoverKey() const { return hoverKey; }
    bool isLassoActive() const { return lassoActive; }
    juce::Rectangle<int> getLasso() const { return lasso; }

    // The overlaps and holes of the current group drawn over the map.
    bool showsMappingCheck() const { return mappingCheckShown; }
    void setShowsMappingCheck(bool show);
    juce::PopupMenu contextMenu() const;
    void contextMenuChosen(int itemId);

private:
    MSample* hitSample(juce::Point<int> position) const;
    void selectHit(juce::Point<int> position, bool shiftDown);
    // The handle under the position of the one selected sample, and the cursor for it.
    MapGeometry::DragMode handleAt(juce::Point<int> position) const;
    void showCursorFor(MapGeometry::DragMode mode);
    MSample* singleSelection() const;
    void setZone(MSample& sample, const MapGeometry::Zone& zone, const juce::String& editName);
    void nudgeSelection(int keySteps, int velocitySteps);
    void deleteSelectionAfterAsking();
    void paintMappingCheck(juce::Graphics&, const MapGeometry::Plane&);
    // The current group and its selected samples, kept with the document's edits.
    CSelection& selection() const;

    MInstrument& instrument;
    CUIListener& listener;
    CDocumentEdits& edits;
    int dragMode = 0;
    juce::Rectangle<int> lasso;
    bool lassoActive = false;
    int hoverKey = -1;
    juce::Point<int> dragStart;
    MapGeometry::Zone pressZone;
    bool mappingCheckShown = false;
    bool gestureStarted = false;

    MapZoneLayer layer;
    // The mapping check of the layer's zones.
    GroupMappingCheck check;
    const MGroup* checkedGroup = nullptr;
    juce::uint64 checkedVersion = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CMapping)
};
