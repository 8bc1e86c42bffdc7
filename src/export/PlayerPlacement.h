#pragma once

#include <juce_core/juce_core.h>

class MInstrument;

// Where an export puts the player copy and the instrument file: the player
// named after the chosen file, beside it a ".instruments" folder holding the
// instrument file of the same name.
struct PlayerPlacement
{
    juce::File chosen;       // what the user picked in the file chooser
    bool withPlayer = true;  // the dialog's player toggle
    int type = 0;            // PlayerTypes id
    juce::String name;       // plug-in name to stamp
    juce::String vendor;     // vendor name to stamp
    juce::File playerFolder; // where the player files lie (the executable's folder)
    // The instrument being exported: an LV2 copy's controls start at its
    // values (the described defaults without one).
    const MInstrument* instrument = nullptr;

    // The player copy's path for this type: the chosen path with the player's
    // extension appended unless it already ends with it.
    juce::File playerCopy() const;
    // Every copy the type places: the player copy, and for LV2 and VST3 the
    // LV2 copy beside it under the same name.
    juce::Array<juce::File> playerCopies() const;

    // The file the export puts at the chosen path: the player copy, or without
    // the player the instrument file (".vxn" appended unless it ends so).
    juce::File fileAtChosenPath() const;
    // Every file or bundle the export puts there (the copies, or the instrument file).
    juce::Array<juce::File> filesAtChosenPath() const;

    // Copies and stamps the player and creates the instruments folder. Returns
    // the instrument file to write, or an empty path when the player could
    // not be copied (then no instrument file is to be written).
    juce::String place() const;
};
