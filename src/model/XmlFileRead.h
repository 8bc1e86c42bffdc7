#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <string>

// XML that the programs keep beside their data (settings, a player bundle's
// identity) is outside input too: the file is read only when it is a regular
// file of at most maxBytes, and the text goes to JUCE's recursive XML reader
// only after the layout reader (iterative, bounded in depth and size) has
// read it whole. Nothing, with why in words when reason is given, otherwise.
std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file, size_t maxBytes,
                                              std::string* reason = nullptr);

// The same checks for XML text already in memory.
std::unique_ptr<juce::XmlElement> parseXmlText(const std::string& text, std::string* reason = nullptr);
