#pragma once

#include <juce_core/juce_core.h>

// The kinds of player plug-in an export can place beside the instrument file,
// by the id the export dialog's type box gives them.
namespace PlayerTypes
{
inline constexpr int windowsVst3 = 1;
inline constexpr int macVst3 = 2;
inline constexpr int macAudioUnit = 3;
inline constexpr int linuxVst3 = 4;
inline constexpr int linuxLv2 = 5;
inline constexpr int linuxLv2AndVst3 = 6; // two copies side by side, one instrument folder

// The type preselected when the settings name none: the player of this platform.
inline constexpr int nativeType =
#if JUCE_LINUX || JUCE_BSD
    linuxVst3;
#elif JUCE_MAC
    macVst3;
#else
    windowsVst3;
#endif

// The player files expected beside the editor's executable.
inline constexpr const char* windowsPlayerFile = "ZPKWin.vst3";
inline constexpr const char* macPlayerBundle = "ZPK.vst3";
inline constexpr const char* linuxPlayerBundle = "Vorla Sampler Player.vst3";
inline constexpr const char* linuxLv2PlayerBundle = "Vorla Sampler Player.lv2";

struct Entry
{
    int id;
    const char* text;
};
inline constexpr Entry entries[] = {
    { windowsVst3, "VST3 for Windows" },
    { macVst3, "VST3 for Mac" },
    { macAudioUnit, "Audio Unit for Mac" },
    { linuxVst3, "VST3 for Linux" },
    { linuxLv2, "LV2 for Linux" },
    { linuxLv2AndVst3, "LV2 and VST3 for Linux" },
};

// The extension the file chooser suggests: the instrument file's without a
// player, else the player's.
inline juce::String suggestedExtension(bool withPlayer, int type)
{
    if (!withPlayer)
        return ".vxn";
    switch (type)
    {
    case windowsVst3:
        return ".dll";
    case macAudioUnit:
        return ".component";
    case linuxLv2:
        return ".lv2";
    default:
        return ".vst3";
    }
}

// The extension the copied player carries (the first copy's, for two).
inline juce::String playerExtension(int type)
{
    return type == macAudioUnit ? ".component" : type == linuxLv2 ? ".lv2" : ".vst3";
}
} // namespace PlayerTypes
