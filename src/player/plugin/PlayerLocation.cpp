#include "player/plugin/PlayerLocation.h"

#include "player/plugin/PlayerPluginIdentity.h"

#include <dlfcn.h>

namespace PlayerLocation
{
juce::File ownLocation()
{
    // The file this code was loaded from: the plug-in's library, or the executable.
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&ownLocation), &info) == 0 || info.dli_fname == nullptr)
        return juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    const auto binary = juce::File(juce::String::fromUTF8(info.dli_fname));
    // A bundle: Name.vst3/Contents/<architecture>/Name.so
    const auto bundle = binary.getParentDirectory().getParentDirectory().getParentDirectory();
    if (bundle.hasFileExtension(".vst3") && binary.getParentDirectory().getParentDirectory().getFileName() == "Contents")
        return bundle;
    // An LV2 bundle: Name.lv2/player.so
    if (PlayerBundle::isLv2Bundle(binary.getParentDirectory()))
        return binary.getParentDirectory();
    return binary;
}

const PlayerIdentity& ownIdentity()
{
    static const PlayerIdentity identity = PlayerBundle::identityOf(ownLocation());
    return identity;
}
} // namespace PlayerLocation

const char* vorlaPlayerName()
{
    // The static string owns the characters, so the returned pointer stays valid after the call.
    static const std::string name = PlayerLocation::ownIdentity().name.toStdString();
    return name.c_str();
}

const char* vorlaPlayerVendor()
{
    static const std::string vendor = PlayerLocation::ownIdentity().vendor.toStdString();
    return vendor.c_str();
}

unsigned int vorlaPlayerVendorCode()
{
    return PlayerLocation::ownIdentity().vendorCode();
}

unsigned int vorlaPlayerPluginCode()
{
    return PlayerLocation::ownIdentity().pluginCode();
}
