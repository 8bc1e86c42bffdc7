#include "export/PluginsFolderLookup.h"

juce::String registeredPluginsFolder()
{
#if JUCE_WINDOWS
    // JUCE gives string values as they are and numbers as decimal text.
    return juce::WindowsRegistry::getValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\VST\\VSTPluginsPath");
#else
    return {};
#endif
}
