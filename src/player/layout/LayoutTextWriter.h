#pragma once

#include "player/layout/LayoutNode.h"

#include <string>

// Writes a layout text exactly as JUCE's XmlElement prints a document with
// encoding "UTF-8", line-wrap length 60 and CR LF line ends: the declaration,
// a blank line, two-space indentation, attributes wrapped once a line's
// attributes pass 60 characters, characters outside JUCE's plain set escaped.
// Element and attribute names are written as they are, so the numeric names
// of a layout need no special case (JUCE's own writer asserts on them).
std::string writeLayoutText(const LayoutNode& root);
