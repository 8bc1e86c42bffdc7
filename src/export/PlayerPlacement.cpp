#include "export/PlayerPlacement.h"

#include "export/PlayerStamp.h"
#include "export/PlayerTypes.h"
#include "model/PlayerIdentity.h"
#include "model/PlayerLv2Turtle.h"

namespace
{
// Copies a Linux bundle built beside the editor and makes the copy a plug-in
// of its own; a half copy is removed, as it is no player.
bool placeLinuxBundle(const juce::File& bundle, const juce::File& copy, const PlayerIdentity& identity,
                      const MInstrument* instrument)
{
    if (!PlayerBundle::binaryFolder(bundle).isDirectory())
        return false;
    if (copy.exists() && !copy.deleteRecursively())
        return false;
    bool placed = bundle.copyDirectoryTo(copy) && PlayerStamp::stampLinuxPlayer(copy, identity.name, identity.vendor);
    if (placed && PlayerBundle::isLv2Bundle(copy))
        placed = PlayerLv2Turtle::writeFiles(copy, identity, instrument);
    if (!placed)
        copy.deleteRecursively();
    return placed;
}
} // namespace

juce::File PlayerPlacement::playerCopy() const
{
    const auto extension = PlayerTypes::playerExtension(type);
    const auto path = chosen.getFullPathName();
    // "Piano" becomes "Piano.vst3", and "Piano.vst3" stays as it is.
    return juce::File(path.endsWith(extension) ? path : path + extension);
}

juce::Array<juce::File> PlayerPlacement::playerCopies() const
{
    const auto copy = playerCopy();
    if (type != PlayerTypes::linuxLv2AndVst3)
        return { copy };
    return { copy, copy.withFileExtension(".lv2") };
}

juce::File PlayerPlacement::fileAtChosenPath() const
{
    if (withPlayer)
        return playerCopy();
    const auto path = chosen.getFullPathName();
    return juce::File(path.endsWith(".vxn") ? path : path + ".vxn");
}

juce::Array<juce::File> PlayerPlacement::filesAtChosenPath() const
{
    return withPlayer ? playerCopies() : juce::Array<juce::File> { fileAtChosenPath() };
}

juce::String PlayerPlacement::place() const
{
    if (!withPlayer)
        return chosen.getFullPathName();

    const auto copy = playerCopy();
    switch (type)
    {
    case PlayerTypes::windowsVst3:
        if (!playerFolder.getChildFile(PlayerTypes::windowsPlayerFile).copyFileTo(copy))
            return {};
        break;
    case PlayerTypes::macVst3:
    case PlayerTypes::macAudioUnit:
    {
        // The bundles are built elsewhere and copied as they are; a missing or
        // half copied bundle is no player.
        const auto bundle = playerFolder.getChildFile(PlayerTypes::macPlayerBundle);
        if (!bundle.isDirectory())
            return {};
        if (!bundle.copyDirectoryTo(copy))
        {
            copy.deleteRecursively();
            return {};
        }
        break;
    }
    case PlayerTypes::linuxVst3:
    case PlayerTypes::linuxLv2:
    case PlayerTypes::linuxLv2AndVst3:
    {
        const PlayerIdentity identity { name, vendor };
        const auto copies = playerCopies();
        for (int i = 0; i < copies.size(); ++i)
        {
            const auto bundle = playerFolder.getChildFile(PlayerBundle::isLv2Bundle(copies[i])
                                                              ? PlayerTypes::linuxLv2PlayerBundle
                                                              : PlayerTypes::linuxPlayerBundle);
            if (!placeLinuxBundle(bundle, copies[i], identity, instrument))
            {
                for (int placed = 0; placed < i; ++placed)
                    copies[placed].deleteRecursively(); // both players or none
                return {};
            }
        }
        break;
    }
    default:
        return {};
    }

    const auto stem = copy.getFileNameWithoutExtension();
    const auto folder = copy.getSiblingFile(stem + ".instruments");
    folder.createDirectory();
    if (type == PlayerTypes::windowsVst3)
        PlayerStamp::stampWindowsPlayer(copy, name, vendor); // an unreadable copy stays unstamped
    return folder.getChildFile(stem + ".vxn").getFullPathName();
}
