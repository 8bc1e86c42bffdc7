#include "player/layout/LayoutDocument.h"

#include "player/layout/LayoutImageUse.h"
#include "player/layout/LayoutTextWriter.h"

#include <algorithm>

namespace
{
constexpr const char* kImagesName = "images";
constexpr std::string_view kBoundsNames[] = { "x", "y", "width", "height" };
constexpr size_t kUnknownRank = 1000;

// Where an attribute stands in a control element as the writer emits it.
size_t attributeRank(std::string_view name)
{
    size_t rank = 0;
    for (const auto bound : kBoundsNames)
    {
        if (name == bound)
            return rank;
        ++rank;
    }
    for (const auto property : kLayoutWrittenProperties)
    {
        if (name == layoutPropertyName(property))
            return rank;
        ++rank;
    }
    for (const int colourId : kLayoutColourIds)
    {
        if (name == layoutColourAttributeName(colourId))
            return rank;
        ++rank;
    }
    return kUnknownRank;
}

// Sets the attribute, a new one in its place by the writer's order.
void placeAttribute(LayoutNode& element, const std::string& name, std::string value)
{
    if (element.attribute(name) != nullptr)
    {
        element.setAttribute(name, std::move(value));
        return;
    }
    const size_t rank = attributeRank(name);
    const auto after = std::find_if(element.attributes.begin(), element.attributes.end(),
                                    [rank](const auto& attribute) { return attributeRank(attribute.first) > rank; });
    element.attributes.insert(after, { name, std::move(value) });
}

LayoutBounds clamped(LayoutBounds b)
{
    using layoutlimits::kMaxPanelSide;
    return { std::clamp(b.x, -kMaxPanelSide, kMaxPanelSide), std::clamp(b.y, -kMaxPanelSide, kMaxPanelSide),
             std::clamp(b.width, 0, kMaxPanelSide), std::clamp(b.height, 0, kMaxPanelSide) };
}

bool isControl(const LayoutNode& child)
{
    return !child.isText() && !child.hasName(kImagesName);
}
} // namespace

LayoutDocument::LayoutDocument() : tree(LayoutNode::element("player"))
{
    tree.children.push_back(LayoutNode::element(kImagesName));
}

LayoutDocument::LayoutDocument(LayoutNode root) : tree(std::move(root)) {}

std::string LayoutDocument::text() const
{
    return writeLayoutText(tree);
}

void LayoutDocument::setPanelSize(int width, int height)
{
    using layoutlimits::kMaxPanelSide;
    tree.setAttribute("width", std::to_string(std::clamp(width, 0, kMaxPanelSide)));
    tree.setAttribute("height", std::to_string(std::clamp(height, 0, kMaxPanelSide)));
}

std::vector<size_t> LayoutDocument::controlSlots() const
{
    std::vector<size_t> slots;
    for (size_t i = 0; i < tree.children.size(); ++i)
        if (isControl(tree.children[i]))
            slots.push_back(i);
    return slots;
}

int LayoutDocument::controlCount() const
{
    return static_cast<int>(controlSlots().size());
}

const LayoutNode* LayoutDocument::control(int index) const
{
    const auto slots = controlSlots();
    if (index < 0 || index >= static_cast<int>(slots.size()))
        return nullptr;
    return &tree.children[slots[static_cast<size_t>(index)]];
}

LayoutNode* LayoutDocument::controlNode(int index)
{
    return const_cast<LayoutNode*>(std::as_const(*this).control(index));
}

LayoutBounds LayoutDocument::bounds(int index) const
{
    const LayoutNode* element = control(index);
    if (element == nullptr)
        return {};
    const auto read = [element](std::string_view name) {
        const std::string* value = element->attribute(name);
        return value != nullptr ? readLayoutInt(*value) : 0;
    };
    return { read("x"), read("y"), read("width"), read("height") };
}

int LayoutDocument::addControl(std::string_view type, LayoutBounds bounds)
{
    if (std::find(kLayoutControlTypes.begin(), kLayoutControlTypes.end(), type) == kLayoutControlTypes.end())
        return -1;
    tree.children.push_back(LayoutNode::element(std::string(type)));
    const int index = controlCount() - 1;
    setBounds(index, bounds);
    return index;
}

bool LayoutDocument::removeControl(int index)
{
    const auto slots = controlSlots();
    if (index < 0 || index >= static_cast<int>(slots.size()))
        return false;
    tree.children.erase(tree.children.begin() + static_cast<std::ptrdiff_t>(slots[static_cast<size_t>(index)]));
    dropUnnamedImages();
    return true;
}

bool LayoutDocument::setBounds(int index, LayoutBounds bounds)
{
    LayoutNode* element = controlNode(index);
    if (element == nullptr)
        return false;
    const LayoutBounds held = clamped(bounds);
    const int values[] = { held.x, held.y, held.width, held.height };
    for (size_t i = 0; i < std::size(kBoundsNames); ++i)
        placeAttribute(*element, std::string(kBoundsNames[i]), std::to_string(values[i]));
    return true;
}

bool LayoutDocument::bringToFront(int index)
{
    const auto slots = controlSlots();
    if (index < 0 || index >= static_cast<int>(slots.size()))
        return false;
    const auto from = tree.children.begin() + static_cast<std::ptrdiff_t>(slots[static_cast<size_t>(index)]);
    std::rotate(from, from + 1, tree.children.end());
    return true;
}

bool LayoutDocument::sendToBack(int index)
{
    const auto slots = controlSlots();
    if (index < 0 || index >= static_cast<int>(slots.size()))
        return false;
    const auto back = tree.children.begin() + static_cast<std::ptrdiff_t>(slots.front());
    const auto from = tree.children.begin() + static_cast<std::ptrdiff_t>(slots[static_cast<size_t>(index)]);
    std::rotate(back, from, from + 1);
    return true;
}

bool LayoutDocument::setProperty(int index, LayoutProperty property, std::string value)
{
    LayoutNode* element = controlNode(index);
    if (element == nullptr)
        return false;
    placeAttribute(*element, layoutPropertyName(property), std::move(value));
    return true;
}

bool LayoutDocument::setColour(int index, int colourId, uint32_t argb)
{
    LayoutNode* element = controlNode(index);
    if (element == nullptr
        || std::find(kLayoutColourIds.begin(), kLayoutColourIds.end(), colourId) == kLayoutColourIds.end())
        return false;
    placeAttribute(*element, layoutColourAttributeName(colourId), writeLayoutHex(argb));
    return true;
}

LayoutNode& LayoutDocument::images()
{
    for (auto& child : tree.children)
        if (!child.isText() && child.hasName(kImagesName))
            return child;
    tree.children.insert(tree.children.begin(), LayoutNode::element(kImagesName));
    return tree.children.front();
}

void LayoutDocument::setImage(int id, std::string base64Text)
{
    LayoutNode image = LayoutNode::element(std::to_string(id));
    image.children.push_back(LayoutNode::textNode(std::move(base64Text)));
    auto& list = images().children;
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&image](const LayoutNode& held) { return held.name == image.name; });
    if (same != list.end())
        *same = std::move(image);
    else
        list.push_back(std::move(image));
}

std::vector<int> LayoutDocument::imageIds() const
{
    std::vector<int> ids;
    for (const auto& child : tree.children)
        if (!child.isText() && child.hasName(kImagesName))
            for (const auto& image : child.children)
                if (!image.isText())
                    ids.push_back(readLayoutInt(image.name));
    return ids;
}

void LayoutDocument::dropUnnamedImages()
{
    const std::set<int> named = imageIdsInUse(tree);
    auto& list = images().children;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&named](const LayoutNode& image) {
                                  return !image.isText() && named.count(readLayoutInt(image.name)) == 0;
                              }),
               list.end());
}
