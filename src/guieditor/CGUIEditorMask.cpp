#include "guieditor/CGUIEditorMask.h"

#include "guieditor/CGUIEditorListener.h"
#include "guieditor/PanelControls.h"
#include "player/CPlayerGUI.h"

#include <cstdlib>

namespace
{
// Numbered from 1 because a JUCE popup menu returns 0 when it is dismissed.
enum ActionId
{
    bringToFront = 1,
    sendToBack = 2,
    deleteControl = 3
};

constexpr int edgeTolerance = 2;
} // namespace

CGUIEditorMask::CGUIEditorMask(CPlayerGUI& panelToEdit, CGUIEditorListener& editorListener)
    : panel(panelToEdit), listener(editorListener)
{
    // The overlay takes clicks itself and lets no child have them.
    setInterceptsMouseClicks(true, false);
    setWantsKeyboardFocus(true);
    setOpaque(false);
}

// Selecting the same control again does nothing, so its property rows are not rebuilt. The
// selection is stored before the listener is told, since the listener reads it back through
// getSelected.
void CGUIEditorMask::select(juce::Component* control)
{
    if (control == &panel)
        control = nullptr;
    if (control == selected.getComponent())
        return;
    selected = control;
    repaint();
    listener.controlSelectionChanged();
}

// Takes a Point and so does not override Component's hitTest with two ints. For a control at 10,
// 10 of size 40 by 20, the point 20, 20 moves it, 10, 20 is the left edge, and 60, 20 is outside.
int CGUIEditorMask::hitTest(juce::Point<int> p)
{
    auto* control = selected.getComponent();
    int mode = none;
    auto cursor = juce::MouseCursor::NormalCursor;
    if (control != nullptr)
    {
        const auto b = control->getBounds();
        const juce::Rectangle<int> outer(b.getX() - 2, b.getY() - 2, b.getWidth() + 4, b.getHeight() + 4);
        // A side shorter than 5 makes the inner area empty, so such a control can be resized with
        // the mouse but not moved.
        const juce::Rectangle<int> inner(b.getX() + 2, b.getY() + 2, b.getWidth() < 5 ? 0 : b.getWidth() - 4,
                                         b.getHeight() < 5 ? 0 : b.getHeight() - 4);
        if (!outer.contains(p))
            mode = none;
        else if (inner.contains(p))
        {
            mode = move;
            cursor = juce::MouseCursor::UpDownLeftRightResizeCursor;
        }
        else if (std::abs(p.y - b.getY()) <= edgeTolerance || std::abs(p.y - b.getBottom()) <= edgeTolerance)
        {
            // Top and bottom are tested before the sides, so a corner resizes the height. On a
            // very low control the top wins over the bottom.
            mode = std::abs(p.y - b.getY()) <= edgeTolerance ? topEdge : bottomEdge;
            cursor = juce::MouseCursor::UpDownResizeCursor;
        }
        else if (std::abs(p.x - b.getX()) <= edgeTolerance || std::abs(p.x - b.getRight()) <= edgeTolerance)
        {
            mode = std::abs(p.x - b.getX()) <= edgeTolerance ? leftEdge : rightEdge;
            cursor = juce::MouseCursor::LeftRightResizeCursor;
        }
    }
    setMouseCursor(cursor);
    return mode;
}

void CGUIEditorMask::mouseMove(const juce::MouseEvent& e)
{
    // Called for the cursor it sets; the mode is dropped.
    hitTest(e.getPosition());
}

void CGUIEditorMask::selectControlAt(juce::Point<int> position)
{
    // Deselects first, so a press on bare panel leaves nothing selected. Otherwise the first child
    // whose bounds contain the point is taken.
    select(nullptr);
    for (auto* control : panel.getChildren())
        if (control->getBounds().contains(position))
        {
            select(control);
            return;
        }
}

void CGUIEditorMask::mouseDown(const juce::MouseEvent& e)
{
    // Disabled while the instrument is not the editor's to change.
    if (!isEnabled())
        return;
    grabKeyboardFocus();
    // The press is judged against the selection from before it. A press on another control
    // therefore only selects it, and dragging on in that same press moves nothing.
    dragMode = hitTest(e.getPosition());
    if (dragMode != none)
    {
        pressPosition = e.getPosition();
        startBounds = selected->getBounds();
    }
    else
        selectControlAt(e.getPosition());

    if (!e.mods.isPopupMenu())
        return;
    // A menu press starts no drag, so the release that follows records nothing.
    dragMode = none;
    if (auto* control = selected.getComponent())
        showActionMenu(*control);
    else
        showAddMenu(e.getPosition());
}

void CGUIEditorMask::showActionMenu(juce::Component& control)
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Action List");
    menu.addItem(bringToFront, "Bring to the front");
    menu.addItem(sendToBack, "Send to the back");
    menu.addItem(deleteControl, "Delete");
    juce::Component::SafePointer<juce::Component> target(&control);
    const int choice = menu.show();
    if (target == nullptr)
        return;
    switch (choice)
    {
    case bringToFront:
        panel.bringControlToFront(control);
        listener.lookChanged("Bring to the Front");
        break;
    case sendToBack:
        panel.sendControlToBack(control);
        listener.lookChanged("Send to the Back");
        break;
    case deleteControl:
        select(nullptr);
        panel.removeControl(control);
        listener.lookChanged("Delete Control");
        break;
    default:
        return;
    }
    changed();
}

void CGUIEditorMask::showAddMenu(juce::Point<int> position)
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Add Component");
    for (const auto& item : kPanelControlItems)
        menu.addItem(item.id, item.text);
    const int choice = menu.show();
    // A null result means no control was added, and then nothing is selected or recorded.
    if (auto* control = addPanelControl(panel, choice, position, this))
    {
        select(control);
        listener.lookChanged("Add " + panelControlTypeName(control));
        changed();
    }
}

void CGUIEditorMask::mouseDrag(const juce::MouseEvent& e)
{
    auto* control = selected.getComponent();
    if (control == nullptr || dragMode == none)
        return;
    const int mx = e.x, my = e.y;
    const auto s = startBounds;
    const auto current = control->getBounds();
    switch (dragMode)
    {
    case leftEdge:
        panel.setControlBounds(*control, { mx, s.getY(), std::abs(s.getRight() - mx), s.getHeight() });
        break;
    case rightEdge:
        panel.setControlBounds(*control, current.withSize(std::abs(mx - current.getX()), current.getHeight()));
        break;
    case topEdge:
        panel.setControlBounds(*control, { s.getX(), my, s.getWidth(), std::abs(s.getBottom() - my) });
        break;
    case bottomEdge:
        panel.setControlBounds(*control, current.withSize(current.getWidth(), std::abs(my - current.getY())));
        break;
    case move:
        panel.setControlBounds(*control, current.withPosition(s.getX() + mx - pressPosition.x,
                                                              s.getY() + my - pressPosition.y));
        break;
    default:
        break;
    }
    changed();
}

void CGUIEditorMask::mouseUp(const juce::MouseEvent&)
{
    const int finished = dragMode;
    dragMode = none;
    // The whole drag is one step, recorded when the button comes up.
    if (finished != none && selected != nullptr && selected->getBounds() != startBounds)
        listener.lookChanged(finished == move ? "Move Control" : "Resize Control");
}

void CGUIEditorMask::mouseDoubleClick(const juce::MouseEvent&) {}

void CGUIEditorMask::paint(juce::Graphics& g)
{
    if (auto* control = selected.getComponent())
    {
        g.setColour(juce::Colour(0xff000000));
        // Half a pixel in, so the one-pixel line lies on whole pixels.
        g.drawRoundedRectangle(control->getBounds().toFloat().reduced(0.5f), 2.0f, 1.0f);
    }
}

bool CGUIEditorMask::keyPressed(const juce::KeyPress& key)
{
    auto* control = selected.getComponent();
    if (control == nullptr || !isEnabled())
        return false;
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
    {
        changed();
        return true;
    }
    const int code = key.getKeyCode();
    const juce::Point<int> step = code == juce::KeyPress::leftKey    ? juce::Point<int>(-1, 0)
                                : code == juce::KeyPress::rightKey ? juce::Point<int>(1, 0)
                                : code == juce::KeyPress::upKey    ? juce::Point<int>(0, -1)
                                : code == juce::KeyPress::downKey  ? juce::Point<int>(0, 1)
                                                                   : juce::Point<int>();
    if (!step.isOrigin())
    {
        panel.setControlBounds(*control, control->getBounds() + step);
        listener.lookChanged("Nudge Control");
    }
    else if (code == juce::KeyPress::deleteKey)
    {
        select(nullptr);
        panel.removeControl(*control);
        listener.lookChanged("Delete Control");
    }
    changed();
    return true;
}

void CGUIEditorMask::changed()
{
    repaint();
    listener.refreshProperties();
}
