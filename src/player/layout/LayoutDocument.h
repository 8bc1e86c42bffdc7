#pragma once

#include "player/layout/LayoutNode.h"
#include "player/layout/LayoutValues.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LayoutBounds
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const LayoutBounds&) const = default;
};

// The layout the Player GUI Editor edits, as a tree in the form a panel
// writes it: the player element (with the panel's size), its images element,
// then one element per control from back to front. Every operation keeps that
// form, so the text written for the same edits is always the same: a
// control's attributes stay in the writer's order (bounds, then properties,
// then colours), positions and sizes stay within the panel limits, and an
// image goes once no control names it any more. Controls are counted from
// the back, without the images element.
class LayoutDocument
{
public:
    // A panel with no size, no images and no controls.
    LayoutDocument();
    // A tree in the panel's form (a player element holding an images element).
    explicit LayoutDocument(LayoutNode root);

    const LayoutNode& root() const { return tree; }
    std::string text() const;

    void setPanelSize(int width, int height);

    int controlCount() const;
    // Null for an index out of range.
    const LayoutNode* control(int index) const;
    LayoutBounds bounds(int index) const;

    // Appends a control of one of kLayoutControlTypes as the front-most; its
    // index, or -1 for any other type.
    int addControl(std::string_view type, LayoutBounds bounds);
    // Takes the control out, and with it the images no other control names.
    bool removeControl(int index);
    bool setBounds(int index, LayoutBounds bounds);
    bool bringToFront(int index);
    bool sendToBack(int index);
    // value is the attribute's text as written.
    bool setProperty(int index, LayoutProperty property, std::string value);
    // Only the colour ids of kLayoutColourIds are kept.
    bool setColour(int index, int colourId, uint32_t argb);

    // Adds the image (its base-64 text) after the others, or replaces the
    // one of the same id in its place.
    void setImage(int id, std::string base64Text);
    std::vector<int> imageIds() const;
    // Drops every image that no control names.
    void dropUnnamedImages();

private:
    // Indices into the root's children of the control elements, back to front.
    std::vector<size_t> controlSlots() const;
    LayoutNode* controlNode(int index);
    LayoutNode& images();

    LayoutNode tree;
};
