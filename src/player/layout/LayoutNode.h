#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// One node of a layout text: an element with its attributes (in document
// order, names kept exactly as written, numeric ones included) and children,
// or a text node (empty name).
struct LayoutNode
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<LayoutNode> children;

    bool isText() const { return name.empty(); }

    // Element names compare ignoring ASCII letter case; attribute names exactly.
    bool hasName(std::string_view other) const;
    const std::string* attribute(std::string_view attributeName) const;
    void setAttribute(std::string attributeName, std::string value);
    // The concatenated text of the direct text children.
    std::string childText() const;

    static LayoutNode element(std::string elementName) { LayoutNode n; n.name = std::move(elementName); return n; }
    static LayoutNode textNode(std::string content) { LayoutNode n; n.text = std::move(content); return n; }
};
