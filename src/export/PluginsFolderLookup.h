#pragma once

#include <juce_core/juce_core.h>

// The folder where the system keeps VST plug-ins, as the Windows registry
// value HKEY_LOCAL_MACHINE\SOFTWARE\VST\VSTPluginsPath names it: a string
// value as it is, a number as its decimal text, anything else empty. Other
// systems have no such entry and give the empty value.
juce::String registeredPluginsFolder();
