#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The text a user reads in a picture of the screen, by OCR (tesseract).
namespace screen_text
{
bool isAvailable();

// All the words, in reading order, separated by single spaces. A label of
// a few characters reads better as one line, enlarged further.
juce::String read(const juce::Image& image);
juce::String readLabel(const juce::Image& image);

// Whether read text shows the words, compared without case or spaces: OCR
// splits a file name at its dot ("document. pdf") and joins short words.
bool shows(const juce::String& text, const juce::String& words);

// Where a word (compared without case; "Built" finds "Built.vx2") is, in the picture's pixels; the
// lowest when it shows more than once (a button below a title).
std::optional<juce::Rectangle<int>> find(const juce::Image& image, const juce::String& word);

// Writes the picture as PNG (screenshots kept for the reader of a run).
bool save(const juce::Image& image, const juce::File& file);
} // namespace screen_text
