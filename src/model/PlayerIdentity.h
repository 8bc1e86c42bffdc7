#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// What makes a copied player bundle a plug-in of its own: the name and vendor
// the export writes into the copy, and the class id words derived from them,
// so that two exported players are two plug-ins to a host.
struct PlayerIdentity
{
    juce::String name;
    juce::String vendor;

    // The two words of the plug-in's class ids that differ between players
    // (the other two words tell the processor and the controller apart).
    uint32_t vendorCode() const;
    uint32_t pluginCode() const;
    // The URI an LV2 host knows the plug-in by: readable words of vendor and
    // name, made unique by the plug-in code; only URI-safe characters.
    juce::String lv2Uri() const;

    bool operator==(const PlayerIdentity&) const = default;
};

namespace PlayerBundle
{
// A VST3 bundle keeps its files under Contents/, an LV2 bundle (".lv2") flat.
bool isLv2Bundle(const juce::File& bundle);

// The identity file inside a bundle.
juce::File identityFile(const juce::File& bundle);
// Writes the identity into the bundle (atomically); false when it cannot.
bool writeIdentity(const juce::File& bundle, const PlayerIdentity& identity);
// The identity a bundle carries; nothing when the bundle has none or it is unreadable.
std::optional<PlayerIdentity> readIdentity(const juce::File& bundle);

// The identity of a player at location (its bundle, or the executable of a
// stand-alone player): the stamped one, else its file name as the name.
PlayerIdentity identityOf(const juce::File& location);

// Where a player at location finds its instrument: beside it, in a folder
// named as it is with ".instruments", a file named as it is with ".vxn".
juce::File instrumentFileFor(const juce::File& location);

// The bundle's shared library folder on this machine and the library a host
// loads: named as the bundle for VST3, lv2BinaryName in an LV2 bundle.
juce::File binaryFolder(const juce::File& bundle);
juce::File binaryFile(const juce::File& bundle);

inline constexpr const char* lv2BinaryName = "player.so";

// The vendor of a player nobody has stamped.
inline constexpr const char* defaultVendor = "Vorla";
} // namespace PlayerBundle
