#pragma once

#include "model/PlayerIdentity.h"

#include <string>
#include <string_view>

class MInstrument;

// The Turtle files that make a copied LV2 player bundle a plug-in of its own:
// manifest.ttl names the plug-in's URI, library and description file;
// player.ttl gives its name, vendor, ports and features.
namespace PlayerLv2Turtle
{
inline constexpr const char* manifestFile = "manifest.ttl";
inline constexpr const char* pluginFile = "player.ttl";

// text as a Turtle string literal, quotes included: quotes, backslashes and
// control characters escaped, any other UTF-8 kept as it is.
std::string stringLiteral(std::string_view utf8);

std::string manifestText(const PlayerIdentity& identity);
// Each control port starts at the instrument's value (its first group's for
// group fields), so a host that sets the ports to their defaults changes
// nothing; without an instrument the described defaults.
std::string pluginText(const PlayerIdentity& identity, const MInstrument* instrument);

// Writes both files into the bundle through the safe writer; false with the
// reason when one cannot be written.
bool writeFiles(const juce::File& bundle, const PlayerIdentity& identity, const MInstrument* instrument,
                std::string* reason = nullptr);
} // namespace PlayerLv2Turtle
