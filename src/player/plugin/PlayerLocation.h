#pragma once

#include "model/PlayerIdentity.h"

#include <juce_core/juce_core.h>

// Where this running player lies: the bundle its library was loaded from, or
// the executable of a stand-alone player.
namespace PlayerLocation
{
juce::File ownLocation();
// The identity of this running player, read once.
const PlayerIdentity& ownIdentity();
} // namespace PlayerLocation
