#pragma once

// The names and codes JUCE's plug-in wrappers read from their JucePlugin_*
// settings. They are taken at run time from the copy of the player that is
// loaded (see PlayerIdentity), so one built player, copied and stamped by the
// export, becomes as many distinct plug-ins as there are copies. This header
// is included ahead of the wrappers, which use the settings as expressions.
const char* vorlaPlayerName();
const char* vorlaPlayerVendor();
unsigned int vorlaPlayerVendorCode();
unsigned int vorlaPlayerPluginCode();
