// Entry point of the end-to-end suite. JUCE is set up for the VST3 host that
// loads an exported player; the editor itself always runs as its own process.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XInitThreads();
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
