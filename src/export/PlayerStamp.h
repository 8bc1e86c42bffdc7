#pragma once

#include <juce_core/juce_core.h>

// Writing the plug-in and vendor names into a copied player.
namespace PlayerStamp
{
// The Windows player keeps its names in its DOS stub message: 38 bytes from
// 0x4E are blanked, the name goes to 0x52 and the vendor to 0x63, 17 bytes each.
inline constexpr size_t blankStart = 0x4E;
inline constexpr size_t blankEnd = 0x74; // one past the last byte
inline constexpr size_t nameOffset = 0x52;
inline constexpr size_t vendorOffset = 0x63;
inline constexpr size_t fieldBytes = 17;

// text in UTF-8, cut to at most maxBytes on a character boundary.
juce::MemoryBlock utf8CutTo(const juce::String& text, size_t maxBytes);

// Stamps the bytes of a Windows player in memory; never writes outside them.
// Each name is cut to 16 bytes, so at least one blank follows it in its field.
void stampWindowsBytes(juce::MemoryBlock& bytes, const juce::String& name, const juce::String& vendor);

// Reads the player file, stamps it and writes it back. False when it could
// not be read or written; an unreadable player stays as it was.
bool stampWindowsPlayer(const juce::File& player, const juce::String& name, const juce::String& vendor);

// Makes a copied Linux player bundle a plug-in of its own: its library takes
// the bundle's name (as hosts look for it) and the bundle carries the names
// from which the player takes its name, vendor and class ids.
bool stampLinuxPlayer(const juce::File& bundle, const juce::String& name, const juce::String& vendor);
} // namespace PlayerStamp
