// The LV2 form of the player: a thin entry of our own around the processor
// the VST3 wrapper plays (JUCE's LV2 client compiles name and URI into the
// library, so its copies could not be told apart). The URI comes from the
// identity the export writes into each copied bundle, as does the Turtle that
// hosts read; the ports follow PlayerLv2Ports, as the Turtle does.
#include "model/PlayerIdentity.h"
#include "player/plugin/PlayerLocation.h"
#include "player/plugin/PlayerLv2Block.h"
#include "player/plugin/PlayerProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// The player's state, the processor's blob, under one key.
constexpr const char* stateKey = "urn:vorla:player#state";
// The processor plays blocks of any length; this only sizes what it may prepare.
constexpr int largestBlock = 8192;

struct Lv2Player
{
    Lv2Player(double sampleRate, const LV2_URID_Map& map)
        : block(map.map(map.handle, LV2_MIDI__MidiEvent)),
          chunkType(map.map(map.handle, LV2_ATOM__Chunk)),
          stateUrid(map.map(map.handle, stateKey)),
          rate(sampleRate)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_LV2);
        processor.reset(dynamic_cast<PlayerProcessor*>(createPluginFilter()));
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        block.takeControlsFrom(processor->getInstrument());
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser; // the processor's classes expect it
    std::unique_ptr<PlayerProcessor> processor;
    PlayerLv2Block block;
    LV2_URID chunkType;
    LV2_URID stateUrid;
    double rate;
};

Lv2Player& playerOf(LV2_Handle instance)
{
    return *static_cast<Lv2Player*>(instance);
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    const LV2_URID_Map* map = nullptr;
    for (int i = 0; features != nullptr && features[i] != nullptr; ++i)
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*>(features[i]->data);
    if (map == nullptr)
        return nullptr; // required in the Turtle: a host without it does not get here
    return new Lv2Player(rate, *map);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    playerOf(instance).block.connect(port, data);
}

void activate(LV2_Handle instance)
{
    auto& player = playerOf(instance);
    player.processor->setRateAndBufferSizeDetails(player.rate, largestBlock);
    player.processor->prepareToPlay(player.rate, largestBlock);
}

void renderBlock(void* context, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    static_cast<PlayerProcessor*>(context)->processBlock(audio, midi);
}

void run(LV2_Handle instance, uint32_t frames) VORLA_NONBLOCKING
{
    auto& player = playerOf(instance);
    player.processor->setNonRealtime(player.block.freeWheeling());
    player.block.run(player.processor->getInstrument(), frames, renderBlock, player.processor.get());
}

void deactivate(LV2_Handle instance)
{
    playerOf(instance).processor->releaseResources();
}

void cleanup(LV2_Handle instance)
{
    delete &playerOf(instance);
}

LV2_State_Status saveState(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                           const LV2_Feature* const*)
{
    auto& player = playerOf(instance);
    juce::MemoryBlock blob;
    player.processor->getStateInformation(blob);
    return store(handle, player.stateUrid, blob.getData(), blob.getSize(), player.chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status restoreState(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                              uint32_t, const LV2_Feature* const*)
{
    auto& player = playerOf(instance);
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* blob = retrieve(handle, player.stateUrid, &size, &type, &flags);
    if (blob == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != player.chunkType)
        return LV2_STATE_ERR_BAD_TYPE;
    // Not while run() plays: the host restores in the instantiation class.
    player.processor->setStateInformation(blob, static_cast<int>(size));
    player.block.takeControlsFrom(player.processor->getInstrument());
    return LV2_STATE_SUCCESS;
}

const void* extensionData(const char* uri)
{
    static const LV2_State_Interface state { saveState, restoreState };
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

// One plug-in per library; its URI is that of the bundle it lies in.
const LV2_Descriptor* descriptorIn(const juce::File& bundle)
{
    static const std::string uri = PlayerBundle::identityOf(bundle).lv2Uri().toStdString();
    static const LV2_Descriptor descriptor { uri.c_str(), instantiate, connectPort, activate, run,
                                             deactivate, cleanup, extensionData };
    return &descriptor;
}

const LV2_Descriptor* libraryPlugin(LV2_Lib_Handle handle, uint32_t index)
{
    return index == 0 ? static_cast<const LV2_Descriptor*>(handle) : nullptr;
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Lib_Descriptor* lv2_lib_descriptor(const char* bundlePath,
                                                                          const LV2_Feature* const*)
{
    static LV2_Lib_Descriptor library { nullptr, sizeof(LV2_Lib_Descriptor), [](LV2_Lib_Handle) {}, libraryPlugin };
    library.handle = const_cast<LV2_Descriptor*>(
        descriptorIn(bundlePath != nullptr ? juce::File(juce::String::fromUTF8(bundlePath))
                                           : PlayerLocation::ownLocation()));
    return &library;
}

// For hosts that look for the older entry: the bundle is where the library lies.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? descriptorIn(PlayerLocation::ownLocation()) : nullptr;
}
