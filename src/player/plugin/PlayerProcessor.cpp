#include "player/plugin/PlayerProcessor.h"

#include "files/SamplePaths.h"
#include "model/PlayerIdentity.h"
#include "model/VXNReader.h"
#include "player/plugin/PlayerEditor.h"
#include "player/plugin/PlayerLocation.h"

PlayerProcessor::PlayerProcessor(const juce::File& playerLocation)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      location(playerLocation)
{
    // onInstrumentLoaded is still empty here, so this first load notifies nobody.
    loadInstrument(PlayerBundle::instrumentFileFor(location));
}

PlayerProcessor::~PlayerProcessor() = default;

bool PlayerProcessor::loadInstrument(const juce::File& file)
{
    // Busy: the audio thread renders silence while the instrument is refilled.
    instrument.setBusy(true);
    const bool read = readVXN(instrument, fromNativePath(file.getFullPathName().toStdString()),
                              VXNAccept::projectsAndInstruments);
    instrument.setBusy(false);
    instrumentFile = file;
    const bool emptied = !read && instrument.groups.empty();
    if (emptied)
        instrument.newInstrument(); // a panel and silence rather than nothing
    // A file that could not be opened left the instrument and its current group as they were.
    if (read || emptied)
        currentGroupIndex = instrument.groups.empty() ? -1 : 0;
    if (onInstrumentLoaded)
        onInstrumentLoaded();
    return read;
}

MGroup* PlayerProcessor::currentGroup() const
{
    return currentGroupIndex >= 0 && currentGroupIndex < static_cast<int>(instrument.groups.size())
               ? instrument.groups[static_cast<size_t>(currentGroupIndex)].get()
               : nullptr;
}

juce::Array<juce::File> PlayerProcessor::instrumentList() const
{
    auto files = instrumentFile.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.vxn");
    files.sort();
    return files;
}

const juce::String PlayerProcessor::getName() const
{
    return PlayerBundle::identityOf(location).name;
}

const juce::String PlayerProcessor::getProgramName(int)
{
    const auto name = juce::String::fromUTF8(instrument.name.c_str()).trim();
    return name.isNotEmpty() ? name : instrumentFile.getFileNameWithoutExtension();
}

void PlayerProcessor::prepareToPlay(double sampleRate, int)
{
    instrument.setSampleRate(static_cast<float>(sampleRate));
}

bool PlayerProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo() && layouts.getMainInputChannels() == 0;
}

void PlayerProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // A host that renders faster than real time gets every streamed buffer
    // filled in time, as an offline render does.
    instrument.setOfflineRendering(isNonRealtime());
    renderPlayerBlock(instrument, midi, buffer, levels);
}

juce::AudioProcessorEditor* PlayerProcessor::createEditor()
{
    return new PlayerEditor(*this);
}

void PlayerProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // The name is stored without its folder, so the state still resolves when the player lies
    // elsewhere.
    juce::MemoryOutputStream(destData, false).writeString(instrumentFile.getFileName());
}

void PlayerProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    juce::MemoryInputStream in(data, static_cast<size_t>(sizeInBytes), false);
    const auto name = in.readString();
    // Path separators are stripped from the stored name: "a/b.vxn" becomes "ab.vxn" in the
    // player's folder.
    const auto file = instrumentFile.getParentDirectory().getChildFile(juce::File::createLegalFileName(name));
    // An empty name, the current file or a missing file leaves the loaded instrument as it is.
    if (name.isNotEmpty() && file != instrumentFile && file.existsAsFile())
        loadInstrument(file);
}
