// The entry the plug-in wrappers call to make the player.
#include "player/plugin/PlayerLocation.h"
#include "player/plugin/PlayerProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PlayerProcessor(PlayerLocation::ownLocation());
}
