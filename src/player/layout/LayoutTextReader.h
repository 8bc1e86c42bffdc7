#pragma once

#include "player/layout/LayoutNode.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Limits for layout texts, which come from files and imports (outside input).
namespace layoutlimits
{
constexpr size_t kMaxTextBytes = 52428800 - 1; // the instrument file's own bound
constexpr size_t kMaxDepth = 64;
constexpr size_t kMaxNodes = 65536; // elements and texts
constexpr size_t kMaxAttributes = 262144;
} // namespace layoutlimits

struct LayoutParseResult
{
    std::optional<LayoutNode> root; // absent when the text does not parse
    std::string error;              // the parser's message when it does not
    size_t errorOffset = 0;         // where in the text it stopped
};

// Reads a layout text: XML in the dialect the layout writer produces and
// JUCE's XML reader accepts, including element and attribute names made of
// decimal digits (and a leading '-'). Iterative, bounded in depth, element
// count and size; the document type declarations and entity definitions of
// full XML are refused. Text after a NUL byte is ignored.
LayoutParseResult parseLayoutText(std::string_view text);
