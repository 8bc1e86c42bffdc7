/*
 * Works out the paths of an export and puts the player copy in place. playerCopy derives the
 * player's path from the chosen one, and both fileAtChosenPath and place build on it, so the two
 * agree on where the player goes. place copies first, then makes the instruments folder, and
 * returns the path for the instrument file; it does not write that file itself.
 */
#include "export/PlayerPlacement.h"

#include "export/PlayerStamp.h"
#include "export/PlayerTypes.h"
#include "model/PlayerIdentity.h"

juce::File PlayerPlacement::playerCopy() const
{
    const auto extension = PlayerTypes::playerExtension(type);
    const auto path = chosen.getFullPathName();
    // "Piano" becomes "Piano.vst3", and "Piano.vst3" stays as it is.
    return juce::File(path.endsWith(extension) ? path : path + extension);
}

juce::File PlayerPlacement::fileAtChosenPath() const
{
    if (withPlayer)
        return playerCopy();
    const auto path = chosen.getFullPathName();
    return juce::File(path.endsWith(".vxn") ? path : path + ".vxn");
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
    {
        const auto bundle = playerFolder.getChildFile(PlayerTypes::linuxPlayerBundle);
        // Checked before the old copy is deleted, so that a missing source does not cost the user
        // an earlier export.
        if (!PlayerBundle::binaryFolder(bundle).isDirectory())
            return {};
        // Copying into an existing bundle would merge the two. The old library already bears the
        // wanted name, so stampLinuxPlayer would keep it and leave the new one unrenamed.
        if (copy.exists() && !copy.deleteRecursively())
            return {};
        if (!bundle.copyDirectoryTo(copy) || !PlayerStamp::stampLinuxPlayer(copy, name, vendor))
        {
            copy.deleteRecursively(); // a half copy is no player
            return {};
        }
        break;
    }
    default:
        return {};
    }

    // For a copy named "Piano.vst3" the instrument file is "Piano.instruments/Piano.vxn" beside
    // it.
    const auto stem = copy.getFileNameWithoutExtension();
    const auto folder = copy.getSiblingFile(stem + ".instruments");
    folder.createDirectory();
    if (type == PlayerTypes::windowsVst3)
        PlayerStamp::stampWindowsPlayer(copy, name, vendor); // an unreadable copy stays unstamped
    return folder.getChildFile(stem + ".vxn").getFullPathName();
}
