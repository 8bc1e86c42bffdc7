/*
 * Finds and edits a node's parts by linear scan over its vectors, folding letter case for element
 * names by plain ASCII arithmetic, whatever the locale.
 */
#include "player/layout/LayoutNode.h"

#include <algorithm>

namespace
{
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool LayoutNode::hasName(std::string_view other) const
{
    return equalsIgnoringAsciiCase(name, other);
}

// The pointer refers into the attributes vector, so an attribute appended later may invalidate it.
// When a name occurs twice, the first wins, here and in setAttribute, which leaves the later
// duplicate untouched.
const std::string* LayoutNode::attribute(std::string_view attributeName) const
{
    for (const auto& [key, value] : attributes)
        if (key == attributeName)
            return &value;
    return nullptr;
}

void LayoutNode::setAttribute(std::string attributeName, std::string value)
{
    for (auto& [key, existing] : attributes)
        if (key == attributeName)
        {
            existing = std::move(value);
            return;
        }
    attributes.emplace_back(std::move(attributeName), std::move(value));
}

std::string LayoutNode::childText() const
{
    std::string all;
    for (const auto& child : children)
        if (child.isText())
            all += child.text;
    return all;
}
