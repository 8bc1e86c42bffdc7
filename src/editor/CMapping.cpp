#include "editor/CMapping.h"

#include "editor/CDocumentEdits.h"
#include "editor/CUIListener.h"
#include "editor/EditorMessages.h"
#include "model/MInstrument.h"
#include "model/MappingCheck.h"
#include "params/description/ParameterEffect.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
juce::Rectangle<int> toRectangle(const MapGeometry::Rect& r)
{
    return { r.x, r.y, r.w, r.h };
}

// Makes everything done for each of several zones one undo step, unless a
// gesture (a drag) already runs.
class OneStep
{
public:
    // Whether this object opened the gesture is settled once, here. Inside a running drag neither
    // the constructor nor the destructor touches the gesture, so the drag stays one undo step.
    OneStep(CDocumentEdits& e, const juce::String& name) : edits(e), own(!e.isInGesture())
    {
        if (own)
            edits.beginGesture(name);
    }
    ~OneStep()
    {
        if (own)
            edits.endGesture();
    }
    // A copy would end the same gesture a second time.
    OneStep(const OneStep&) = delete;
    OneStep& operator=(const OneStep&) = delete;

private:
    CDocumentEdits& edits;
    const bool own;
};
} // namespace

CMapping::CMapping(MInstrument& instrumentToShow, CUIListener& listenerToCall, CDocumentEdits& documentEdits)
    : instrument(instrumentToShow), listener(listenerToCall), edits(documentEdits),
      layer({ juce::Colour(backgroundColour), juce::Colour(blackKeyColour), juce::Colour(gridColour),
              juce::Colour(zoneFill), juce::Colour(zoneOutline), juce::Colour(selectedZoneFill),
              juce::Colour(selectedZoneOutline), juce::Colour(zoneNameColour) })
{
    // Opaque promises JUCE that paint fills the whole component, as nothing behind it gets drawn.
    // The layer's image therefore has to cover the full bounds.
    setOpaque(true);
    setWantsKeyboardFocus(true);
}

CMapping::~CMapping()
{
    // A component destroyed in mid-drag gets no mouseUp, which would leave its gesture open. The
    // flag is set only for a gesture begun in mouseDown, so one opened elsewhere is left alone.
    if (gestureStarted)
        edits.endGesture();
}

MapGeometry::Plane CMapping::plane() const
{
    return { (float)getWidth(), (float)getHeight() };
}

juce::Rectangle<int> CMapping::zoneBounds(const MSample& sample) const
{
    return toRectangle(MapGeometry::zoneRect(plane(), MapGeometry::zoneOf(sample.params)));
}

//==============================================================================
// Painting

void CMapping::zonesChanged()
{
    // The mapping check may change anywhere in the group.
    if (mappingCheckShown)
    {
        repaint();
        return;
    }
    for (const auto& area :
         layer.changedAreas(selection().currentGroup(), selection().currentSamples(), getLocalBounds(), hoverKey))
        repaint(area);
}

void CMapping::paint(juce::Graphics& g)
{
    const auto& zones =
        layer.update(selection().currentGroup(), selection().currentSamples(), getLocalBounds(), hoverKey);
    g.drawImageAt(zones, 0, 0);
    if (mappingCheckShown)
        paintMappingCheck(g, plane());
    if (lassoActive)
    {
        g.setColour(juce::Colour(lassoColour));
        g.drawRect(lasso, 2);
    }
    g.setColour(juce::Colour(borderColour));
    g.drawRect(getLocalBounds(), 1);
}

void CMapping::paintMappingCheck(juce::Graphics& g, const MapGeometry::Plane& geometry)
{
    const MGroup* group = selection().currentGroup();
    if (group == nullptr)
        return;
    // Worked out again only when the zones changed since.
    if (checkedGroup != group || checkedVersion != layer.version())
    {
        check = checkGroupMapping(*group, selection().currentGroupIndex(instrument));
        checkedGroup = group;
        checkedVersion = layer.version();
    }
    const auto draw = [&](const std::vector<MappingFinding>& findings, juce::uint32 fill, juce::uint32 outline)
    {
        for (const auto& finding : findings)
        {
            const auto& a = finding.area;
            const auto area = toRectangle(
                MapGeometry::zoneRect(geometry, { a.keyLow, a.keyHigh, a.velocityHigh, a.velocityLow }));
            g.setColour(juce::Colour(fill));
            g.fillRect(area);
            g.setColour(juce::Colour(outline));
            g.drawRect(area, 2);
        }
    };
    draw(check.holes, holeFill, holeOutline);
    draw(check.overlaps, overlapFill, overlapOutline);
}

void CMapping::setShowsMappingCheck(bool show)
{
    mappingCheckShown = show;
    repaint();
}

juce::PopupMenu CMapping::contextMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(showCheckItem, "Show Overlaps and Holes", true, mappingCheckShown);
    return menu;
}

void CMapping::contextMenuChosen(int itemId)
{
    // JUCE reports 0 for a menu closed without a choice, and 0 is not a valid item id, so
    // dismissing the menu toggles nothing.
    if (itemId == showCheckItem)
        setShowsMappingCheck(!mappingCheckShown);
}

//==============================================================================
// Hit and handle tests

MSample* CMapping::hitSample(juce::Point<int> position) const
{
    const MGroup* group = selection().currentGroup();
    if (group == nullptr)
        return nullptr;
    const auto geometry = plane();
    const int key = MapGeometry::keyAt(geometry, (float)position.x);
    const int velocity = MapGeometry::velocityAt(geometry, (float)position.y);
    for (const auto& sample : group->samples)
    {
        const auto& p = sample->params;
        if (p.keyLow <= key && key <= p.keyHigh && p.velocityLow <= velocity && velocity <= p.velocityHigh)
            return sample.get();
    }
    return nullptr;
}

void CMapping::selectHit(juce::Point<int> position, bool shiftDown)
{
    MSample* hit = hitSample(position);
    if (hit == nullptr)
        return;
    if (shiftDown)
        selection().toggle(hit);
    else
        selection().selectOnly(hit);
    repaint();
    listener.selectionChanged(false);
}

CSelection& CMapping::selection() const
{
    return edits.getSelection();
}

MSample* CMapping::singleSelection() const
{
    return selection().singleSelectedSample();
}

MapGeometry::DragMode CMapping::handleAt(juce::Point<int> position) const
{
    const MSample* sample = singleSelection();
    if (sample == nullptr)
        return MapGeometry::none;
    return MapGeometry::handleAt(MapGeometry::zoneRect(plane(), MapGeometry::zoneOf(sample->params)), position.x, position.y);
}

void CMapping::showCursorFor(MapGeometry::DragMode mode)
{
    auto cursor = juce::MouseCursor::NormalCursor;
    switch (mode)
    {
    case MapGeometry::move:
        cursor = juce::MouseCursor::DraggingHandCursor;
        break;
    case MapGeometry::highVelocity:
    case MapGeometry::lowVelocity:
        cursor = juce::MouseCursor::UpDownResizeCursor;
        break;
    case MapGeometry::lowKey:
    case MapGeometry::highKey:
        cursor = juce::MouseCursor::LeftRightResizeCursor;
        break;
    case MapGeometry::none:
        break;
    }
    // This runs on each mouse move, so the cursor is set only when it differs from the present
    // one.
    if (getMouseCursor() != juce::MouseCursor(cursor))
        setMouseCursor(cursor);
}

//==============================================================================
// Mouse

void CMapping::mouseMove(const juce::MouseEvent& e)
{
    if (dragMode == 0)
        showCursorFor(handleAt(e.getPosition()));
}

void CMapping::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        juce::Component::SafePointer<CMapping> self(this);
        contextMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition(),
                                    [self](int chosen)
                                    {
                                        if (self != nullptr)
                                            self->contextMenuChosen(chosen);
                                    });
        return;
    }

    dragMode = handleAt(e.getPosition());
    if (dragMode != 0)
    {
        dragStart = e.getPosition();
        pressZone = MapGeometry::zoneOf(singleSelection()->params);
        if (!edits.isInGesture())
        {
            edits.beginGesture(dragMode == MapGeometry::move ? "Move Zone" : "Resize Zone");
            gestureStarted = true;
        }
        return;
    }

    selectHit(e.getPosition(), e.mods.isShiftDown());
    if (hitSample(e.getPosition()) == nullptr)
    {
        selection().clearSamples();
        listener.selectionChanged(false);
        lassoActive = true;
        dragStart = e.getPosition();
        lasso = { dragStart.x, dragStart.y, 0, 0 };
        repaint();
    }
}

void CMapping::mouseDrag(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    if (dragMode != 0)
        if (MSample* sample = singleSelection())
        {
            const auto before = MapGeometry::zoneOf(sample->params);
            const auto after = MapGeometry::dragged(plane(), (MapGeometry::DragMode)dragMode, pressZone, dragStart.x,
                                                    dragStart.y, before, at.x, at.y);
            // A mouse movement that leaves all four zone values as they were makes no edit.
            if (!(after == before))
                setZone(*sample, after, dragMode == MapGeometry::move ? "Move Zone" : "Resize Zone");
        }

    if (lassoActive)
    {
        const auto old = lasso;
        // The corners are put in order, so the lasso can be pulled in any direction: from (100,
        // 80) to (60, 120) gives x 60, y 80, width 40 and height 40.
        lasso = { std::min(dragStart.x, at.x), std::min(dragStart.y, at.y), std::abs(at.x - dragStart.x),
                  std::abs(at.y - dragStart.y) };
        // The old outline must vanish and the new one appear, so the repaint covers both with two
        // pixels to spare.
        repaint(old.getUnion(lasso).expanded(2));
    }
}

void CMapping::mouseUp(const juce::MouseEvent&)
{
    dragMode = 0;
    if (gestureStarted)
    {
        gestureStarted = false;
        edits.endGesture();
    }
    if (!lassoActive)
        return;

    if (const auto* group = selection().currentGroup())
    {
        const MapGeometry::Rect band { lasso.getX(), lasso.getY(), lasso.getWidth(), lasso.getHeight() };
        const auto geometry = plane();
        for (const auto& sample : group->samples)
            if (MapGeometry::overlaps(MapGeometry::zoneRect(geometry, MapGeometry::zoneOf(sample->params)), band))
                selection().add(sample.get());
    }
    listener.selectionChanged(false);
    lassoActive = false;
    repaint();
}

void CMapping::mouseDoubleClick(const juce::MouseEvent& e)
{
    // The press of this second click has already run the hit test.
    if (e.mods.isPopupMenu())
        return;
    // A zone under the mouse is deleted, while empty ground adds samples at the key there, with no
    // file list. The true differs from deleteSelectionAfterAsking, which has already asked and
    // passes false.
    if (MSample* hit = hitSample(e.getPosition()))
        listener.deleteSample(hit, true);
    else
        listener.addSamples(MapGeometry::keyAt(plane(), (float)e.x), nullptr);
}

//==============================================================================
// Edits

void CMapping::setZone(MSample& sample, const MapGeometry::Zone& zone, const juce::String& editName)
{
    // The edit's refresh repaints the zone (zonesChanged).
    edits.changeSample(
        sample,
        [zone](SampleParams& p)
        {
            // The lambda holds its own copy of the zone, so it does not depend on the caller's
            // object staying alive.
            p.keyLow = zone.keyLow;
            p.keyHigh = zone.keyHigh;
            p.velocityHigh = zone.velocityHigh;
            p.velocityLow = zone.velocityLow;
        },
        ParameterEffect::mapping, editName);
}

void CMapping::nudgeSelection(int keySteps, int velocitySteps)
{
    // A copy: the edits refresh the views, which may read the selection.
    const auto chosen = selection().currentSamples();
    if (chosen.empty())
        return;
    const OneStep step(edits, "Nudge Zones");
    for (MSample* sample : chosen)
        setZone(*sample, MapGeometry::nudged(MapGeometry::zoneOf(sample->params), keySteps, velocitySteps),
                "Nudge Zones");
}

void CMapping::deleteSelectionAfterAsking()
{
    if (!juce::NativeMessageBox::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, editorMessageTitle,
                                                 "Are you sure to remove the selected samples?", this))
        return;
    // A copy: each removal takes its sample off the selection.
    const auto chosen = selection().currentSamples();
    if (chosen.empty())
        return;
    // One confirmation, one undo step for all of them.
    const OneStep step(edits, "Delete Samples");
    for (MSample* sample : chosen)
        listener.deleteSample(sample, false);
}

bool CMapping::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        deleteSelectionAfterAsking();
        return true;
    }
    // The arrow keys also reach the parents, so they are reported unused.
    if (code == juce::KeyPress::leftKey)
        nudgeSelection(-1, 0);
    else if (code == juce::KeyPress::rightKey)
        nudgeSelection(1, 0);
    else if (code == juce::KeyPress::upKey)
        nudgeSelection(0, 1);
    else if (code == juce::KeyPress::downKey)
        nudgeSelection(0, -1);
    return false;
}

//==============================================================================
// Dropping files

void CMapping::fileDragMove(const juce::StringArray&, int x, int)
{
    const int key = MapGeometry::keyAt(plane(), (float)x);
    // Moves within one key cause no repaint. A hoverKey of -1 means that no files hover over the
    // plane.
    if (key != hoverKey)
    {
        hoverKey = key;
        repaint();
    }
}

void CMapping::fileDragExit(const juce::StringArray&)
{
    hoverKey = -1;
    repaint();
}

void CMapping::filesDropped(const juce::StringArray& files, int x, int)
{
    // The drop ends the hover just as leaving does, so the key is reset here too, before the
    // samples are added.
    hoverKey = -1;
    repaint();
    // The listener gets a pointer to the caller's list, which is only sure to exist until this
    // call returns.
    listener.addSamples(MapGeometry::keyAt(plane(), (float)x), &files);
}
