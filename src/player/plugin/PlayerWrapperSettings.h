#pragma once

// The settings of JUCE's plug-in wrappers for the player, included ahead of
// the wrapper sources. Name, vendor and the varying class id words are
// expressions evaluated in the loaded copy of the player.
#include "PlayerPluginIdentity.h"

#define JUCE_MODULE_AVAILABLE_juce_audio_plugin_client 1
#define JUCE_PLUGINHOST_VST3 1
#define JUCE_VST3_CAN_REPLACE_VST2 0
#define JucePlugin_Name vorlaPlayerName()
#define JucePlugin_Manufacturer vorlaPlayerVendor()
#define JucePlugin_ManufacturerCode vorlaPlayerVendorCode()
#define JucePlugin_PluginCode vorlaPlayerPluginCode()
#define JucePlugin_ManufacturerWebsite ""
#define JucePlugin_ManufacturerEmail ""
#define JucePlugin_Desc "Sample-based instrument"
#define JucePlugin_Version 2.7.0
#define JucePlugin_VersionString "2.7.0"
#define JucePlugin_VersionCode 0x20700
#define JucePlugin_IsSynth 1
#define JucePlugin_WantsMidiInput 1
#define JucePlugin_ProducesMidiOutput 0
#define JucePlugin_IsMidiEffect 0
#define JucePlugin_EditorRequiresKeyboardFocus 0
#define JucePlugin_Vst3Category "Instrument|Sampler"
#define JucePlugin_Enable_ARA 0
#define JucePlugin_Build_VST 0
#define JucePlugin_Build_AU 0
#define JucePlugin_Build_AUv3 0
#define JucePlugin_Build_AAX 0
#define JucePlugin_Build_Unity 0
#define JucePlugin_Build_LV2 0
