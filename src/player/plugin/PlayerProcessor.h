#pragma once

#include "model/MInstrument.h"
#include "player/plugin/PlayerBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The player plug-in: plays the instrument file that lies beside it through
// the editor's engine and shows the instrument's front panel.
class PlayerProcessor : public juce::AudioProcessor
{
public:
    // Loads the instrument of the player at location (see PlayerBundle).
    explicit PlayerProcessor(const juce::File& location);
    ~PlayerProcessor() override;

    // Message thread: replaces the instrument by the one in file; false (and
    // an empty instrument) when it cannot be read.
    bool loadInstrument(const juce::File& file);
    const juce::File& getInstrumentFile() const { return instrumentFile; }
    // The instrument files of the player's folder, sorted by name.
    juce::Array<juce::File> instrumentList() const;
    MInstrument& getInstrument() { return instrument; }
    // The group the group list shows and the group-level controls address
    // without target groups: the player's own choice, which the instrument
    // does not keep. An instrument read makes its first group current.
    MGroup* currentGroup() const;
    int getCurrentGroupIndex() const { return currentGroupIndex; }
    // An index outside the groups makes no group current.
    void setCurrentGroupIndex(int index) { currentGroupIndex = index; }
    PlayerOutputLevels& getOutputLevels() { return levels; }
    // Called on the message thread after another instrument was loaded.
    std::function<void()> onInstrumentLoaded;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 2.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // The one program is the instrument, and is named after it.
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String&) override {}
    // The state is the instrument file chosen from the list.
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

private:
    MInstrument instrument;
    juce::File location;
    juce::File instrumentFile;
    PlayerOutputLevels levels;
    int currentGroupIndex = 0; // a new instrument's one group

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerProcessor)
};
