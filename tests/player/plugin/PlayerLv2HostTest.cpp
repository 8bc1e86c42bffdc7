// An LV2 host for the player, built on lilv as Linux hosts are: two exported
// copies of the real bundle are two plug-ins with their own names and URIs
// (to lv2ls and lv2info too), their Turtle parses, they play what `vorla
// render` plays, and a state the host saves brings the instrument back.
#include "ExportedPlayerFixture.h"
#include "cli/MidiSchedule.h"
#include "model/PlayerIdentity.h"
#include "model/PlayerLv2Turtle.h"

#include <lilv/lilv.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <serd/serd.h>

#include <cstdlib>
#include <map>

namespace
{
// The URID map a host hands its plug-ins.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map { this, [](LV2_URID_Map_Handle handle, const char* uri)
                       {
                           auto& ids = static_cast<UridMap*>(handle)->ids;
                           return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
                       } };
    LV2_Feature feature { LV2_URID__map, &map };
    const LV2_Feature* features[2] { &feature, nullptr };
};

// The Turtle errors serd reports while reading a file.
int turtleErrorsIn(const juce::File& file)
{
    int errors = 0;
    SerdReader* reader = serd_reader_new(SERD_TURTLE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    serd_reader_set_error_sink(
        reader,
        [](void* count, const SerdError*)
        {
            ++*static_cast<int*>(count);
            return SERD_SUCCESS;
        },
        &errors);
    const auto status =
        serd_reader_read_file(reader, reinterpret_cast<const uint8_t*>(file.getFullPathName().toRawUTF8()));
    serd_reader_free(reader);
    return status == SERD_SUCCESS ? errors : errors + 1;
}

// One plug-in instance with its ports connected as a host connects them.
class HostedPlayer
{
public:
    HostedPlayer(LilvWorld* world, const LilvPlugin* plugin, UridMap& urids, double rate)
        : plugin(plugin), urids(urids), midiEvent(urids.map.map(urids.map.handle, LV2_MIDI__MidiEvent)),
          sequenceType(urids.map.map(urids.map.handle, LV2_ATOM__Sequence))
    {
        instance = lilv_plugin_instantiate(plugin, rate, urids.features);
        const auto ports = lilv_plugin_get_num_ports(plugin);
        values.resize(ports);
        std::vector<float> minimum(ports), maximum(ports);
        lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), values.data());
        auto* audioPort = lilv_new_uri(world, LV2_CORE__AudioPort);
        auto* atomPort = lilv_new_uri(world, LV2_ATOM__AtomPort);
        auto* inputPort = lilv_new_uri(world, LV2_CORE__InputPort);
        auto* freeWheeling = lilv_new_uri(world, LV2_CORE__freeWheeling);
        const auto* freeWheelingPort = lilv_plugin_get_port_by_designation(plugin, inputPort, freeWheeling);
        EXPECT_NE(freeWheelingPort, nullptr);
        outputs.setSize(2, ExportedPlayerFixture::blockSize);
        int output = 0;
        for (uint32_t index = 0; instance != nullptr && index < ports; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index(plugin, index);
            if (lilv_port_is_a(plugin, port, audioPort))
                lilv_instance_connect_port(instance, index, outputs.getWritePointer(output++));
            else if (lilv_port_is_a(plugin, port, atomPort))
                lilv_instance_connect_port(instance, index, midiBuffer.data());
            else
            {
                // Render as fast as it can, as a host exporting a mix does.
                if (port == freeWheelingPort)
                    values[index] = 1.0f;
                lilv_instance_connect_port(instance, index, &values[index]);
            }
            symbols.add(lilv_node_as_string(lilv_port_get_symbol(plugin, port)));
        }
        lilv_node_free(audioPort);
        lilv_node_free(atomPort);
        lilv_node_free(inputPort);
        lilv_node_free(freeWheeling);
        EXPECT_EQ(output, 2);
        if (instance != nullptr)
            lilv_instance_activate(instance);
    }

    ~HostedPlayer()
    {
        if (instance == nullptr)
            return;
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }

    bool loaded() const { return instance != nullptr; }

    // Plays the MIDI file block by block, the events of each block in an atom sequence.
    juce::AudioBuffer<float> render(const juce::File& midi, int length)
    {
        std::vector<ScheduledMidiEvent> events;
        std::string error;
        EXPECT_TRUE(readMidiSchedule(midi, ExportedPlayerFixture::rate, events, error)) << error;
        juce::AudioBuffer<float> audio(2, length);
        size_t next = 0;
        for (int position = 0; position < length; position += ExportedPlayerFixture::blockSize)
        {
            const int frames = std::min(ExportedPlayerFixture::blockSize, length - position);
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(midiBuffer.data());
            sequence->atom.type = sequenceType;
            lv2_atom_sequence_clear(sequence);
            for (; next < events.size() && events[next].frame < static_cast<uint64_t>(position + frames); ++next)
            {
                struct
                {
                    LV2_Atom_Event header;
                    uint8_t bytes[4];
                } event {};
                const auto& message = events[next].message;
                event.header.time.frames = static_cast<int64_t>(events[next].frame) - position;
                event.header.body.type = midiEvent;
                event.header.body.size = static_cast<uint32_t>(std::min(message.getRawDataSize(), 3));
                std::memcpy(event.bytes, message.getRawData(), event.header.body.size);
                EXPECT_NE(lv2_atom_sequence_append_event(sequence, capacity(), &event.header), nullptr);
            }
            lilv_instance_run(instance, static_cast<uint32_t>(frames));
            for (int channel = 0; channel < 2; ++channel)
                audio.copyFrom(channel, position, outputs, channel, 0, frames);
        }
        return audio;
    }

    // The host's side of the state: what it saves, and restoring it.
    LilvState* saveState()
    {
        return lilv_state_new_from_instance(plugin, instance, &urids.map, nullptr, nullptr, nullptr, nullptr,
                                            portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                            urids.features);
    }
    void restoreState(const LilvState* state) { lilv_state_restore(state, instance, nullptr, nullptr, 0, urids.features); }

    LilvInstance* instance = nullptr;

private:
    static const void* portValue(const char* symbol, void* self, uint32_t* size, uint32_t* type)
    {
        auto& player = *static_cast<HostedPlayer*>(self);
        const int index = player.symbols.indexOf(symbol);
        if (index < 0)
            return nullptr;
        *size = sizeof(float);
        *type = player.urids.map.map(player.urids.map.handle, LV2_ATOM__Float);
        return &player.values[static_cast<size_t>(index)];
    }

    uint32_t capacity() const { return static_cast<uint32_t>(midiBuffer.size() * sizeof(uint64_t) - sizeof(LV2_Atom)); }

    const LilvPlugin* plugin;
    UridMap& urids;
    LV2_URID midiEvent;
    LV2_URID sequenceType;
    std::vector<float> values;
    juce::StringArray symbols;
    std::vector<uint64_t> midiBuffer = std::vector<uint64_t>(1024); // 8-byte aligned, as atoms are
    juce::AudioBuffer<float> outputs;
};

class PlayerLv2HostTest : public ExportedPlayerFixture
{
protected:
    void TearDown() override
    {
        if (world != nullptr)
            lilv_world_free(world);
    }

    // A lilv world that knows the plug-ins in the plugins folder only.
    LilvWorld* loadWorld()
    {
        world = lilv_world_new();
        auto* path = lilv_new_string(world, pluginsFolder().getFullPathName().toRawUTF8());
        lilv_world_set_option(world, LILV_OPTION_LV2_PATH, path);
        lilv_node_free(path);
        lilv_world_load_all(world);
        return world;
    }

    const LilvPlugin* pluginOf(const PlayerIdentity& identity) const
    {
        auto* uri = lilv_new_uri(world, identity.lv2Uri().toRawUTF8());
        const auto* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        return plugin;
    }

    // A lilv tool's output (its diagnostics left out), run with LV2_PATH
    // naming the plugins folder only.
    juce::String runTool(const juce::StringArray& command) const
    {
        const char* previous = std::getenv("LV2_PATH");
        const std::string kept = previous != nullptr ? previous : "";
        ::setenv("LV2_PATH", pluginsFolder().getFullPathName().toRawUTF8(), 1);
        const auto run = runProgram(wordsOf(command), false);
        const auto output = juce::String::fromUTF8(run.output.c_str());
        EXPECT_EQ(run.status, 0) << output;
        if (previous != nullptr)
            ::setenv("LV2_PATH", kept.c_str(), 1);
        else
            ::unsetenv("LV2_PATH");
        return output;
    }

    LilvWorld* world = nullptr;
    UridMap urids;
};

// Names a Turtle writer must escape, and names only a hash tells apart.
const juce::String marimba = "Marimba";
const juce::String awkward = "Glass \"Harp\" \\ of\nTwo Lines";
} // namespace

TEST_F(PlayerLv2HostTest, TwoExportsAreTwoPluginsThatTheLilvToolsList)
{
    const ExportedPlayer players[] = {
        exportInstrument(marimba, {}, 0, 0, PlayerTypes::linuxLv2),
        exportInstrument(awkward, {}, 0, 0, PlayerTypes::linuxLv2),
    };
    for (const auto& player : players)
    {
        const auto bundle = player.instrumentFile.getParentDirectory().getSiblingFile(
            player.instrumentFile.getFileNameWithoutExtension() + ".lv2");
        for (const auto* turtle : { PlayerLv2Turtle::manifestFile, PlayerLv2Turtle::pluginFile })
            EXPECT_EQ(turtleErrorsIn(bundle.getChildFile(turtle)), 0) << player.name << " " << turtle;
    }

    const PlayerIdentity marimbaIdentity { marimba, "Tessaly" };
    const PlayerIdentity awkwardIdentity { awkward, "Tessaly" };
    ASSERT_NE(marimbaIdentity.lv2Uri(), awkwardIdentity.lv2Uri());
    auto listed = juce::StringArray::fromLines(runTool({ VORLA_LV2LS }).trim());
    listed.sort(false);
    juce::StringArray uris { marimbaIdentity.lv2Uri(), awkwardIdentity.lv2Uri() };
    uris.sort(false);
    EXPECT_EQ(listed, uris);

    for (const auto& identity : { marimbaIdentity, awkwardIdentity })
    {
        const auto info = runTool({ VORLA_LV2INFO, identity.lv2Uri() });
        EXPECT_TRUE(info.contains("Name:              " + identity.name)) << info;
        EXPECT_TRUE(info.contains("Author:            Tessaly")) << info;
        EXPECT_TRUE(info.contains("Extension Data:    " LV2_STATE__interface)) << info;
        for (const auto* symbol : { "midi_in", "out_left", "out_right", "volume", "group_attackFactor" })
            EXPECT_TRUE(info.contains(juce::String("Symbol:      ") + symbol)) << symbol;
    }

    // lilv reads the escaped name back exactly; each is an instrument.
    loadWorld();
    auto* rdfType = lilv_new_uri(world, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    auto* instrumentClass = lilv_new_uri(world, LV2_CORE__InstrumentPlugin);
    EXPECT_EQ(lilv_plugins_size(lilv_world_get_all_plugins(world)), 2u);
    for (const auto& identity : { marimbaIdentity, awkwardIdentity })
    {
        const auto* plugin = pluginOf(identity);
        ASSERT_NE(plugin, nullptr) << identity.lv2Uri();
        auto* name = lilv_plugin_get_name(plugin);
        auto* author = lilv_plugin_get_author_name(plugin);
        EXPECT_EQ(juce::String::fromUTF8(lilv_node_as_string(name)), identity.name);
        EXPECT_EQ(juce::String::fromUTF8(lilv_node_as_string(author)), "Tessaly");
        EXPECT_TRUE(lilv_plugin_verify(plugin));
        EXPECT_TRUE(lilv_world_ask(world, lilv_plugin_get_uri(plugin), rdfType, instrumentClass));
        lilv_node_free(name);
        lilv_node_free(author);
    }
    lilv_node_free(rdfType);
    lilv_node_free(instrumentClass);
}

TEST_F(PlayerLv2HostTest, EachExportPlaysAsTheRender)
{
    const ExportedPlayer players[] = {
        exportInstrument(marimba, {}, 0, 0, PlayerTypes::linuxLv2),
        exportInstrument(awkward, {}, 0, 0, PlayerTypes::linuxLv2),
    };
    loadWorld();
    const auto midi = writeMidi();
    for (const auto& player : players)
    {
        SCOPED_TRACE(player.name);
        const auto* plugin = pluginOf({ player.name, "Tessaly" });
        ASSERT_NE(plugin, nullptr);
        HostedPlayer hosted(world, plugin, urids, rate);
        ASSERT_TRUE(hosted.loaded());
        const auto expected = renderWithTool(player.instrumentFile, midi);
        expectSameAsRender(expected, hosted.render(midi, expected.getNumSamples()));
    }
}

TEST_F(PlayerLv2HostTest, AStateTheHostSavedBringsTheInstrumentBack)
{
    const auto player = exportInstrument(marimba, {}, 0, 0, PlayerTypes::linuxLv2);
    // A second instrument in the player's folder, of other tones.
    const auto other = player.instrumentFile.getSiblingFile("Other.vxn");
    ASSERT_TRUE(writeVXN(*makeInstrument("Other", {}, 23.0), fromNativePath(other.getFullPathName().toStdString()), true));
    loadWorld();
    const auto* plugin = pluginOf({ marimba, "Tessaly" });
    ASSERT_NE(plugin, nullptr);
    const auto midi = writeMidi();
    const auto expected = renderWithTool(other, midi);

    // The first instance is told to play the other instrument, as its panel would.
    HostedPlayer first(world, plugin, urids, rate);
    ASSERT_TRUE(first.loaded());
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(first.instance, LV2_STATE__interface));
    ASSERT_NE(state, nullptr);
    juce::MemoryBlock chosen;
    juce::MemoryOutputStream(chosen, false).writeString(other.getFileName());
    struct Chosen
    {
        juce::MemoryBlock& blob;
        LV2_URID chunk;
    } chosenState { chosen, urids.map.map(urids.map.handle, LV2_ATOM__Chunk) };
    const auto retrieve = [](LV2_State_Handle handle, uint32_t, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto& given = *static_cast<Chosen*>(handle);
        *size = given.blob.getSize();
        *type = given.chunk;
        *flags = LV2_STATE_IS_POD;
        return static_cast<const void*>(given.blob.getData());
    };
    ASSERT_EQ(state->restore(lilv_instance_get_handle(first.instance), retrieve, &chosenState, 0, urids.features),
              LV2_STATE_SUCCESS);
    expectSameAsRender(expected, first.render(midi, expected.getNumSamples()));

    // What the host saves of it, restored into a fresh instance, plays the same.
    auto* saved = first.saveState();
    ASSERT_NE(saved, nullptr);
    HostedPlayer second(world, plugin, urids, rate);
    ASSERT_TRUE(second.loaded());
    second.restoreState(saved);
    lilv_state_free(saved);
    expectSameAsRender(expected, second.render(midi, expected.getNumSamples()));
}

TEST_F(PlayerLv2HostTest, TheToolExportsBothPlayersBesideOneInstrument)
{
    const auto tool = [](const juce::StringArray& arguments, juce::String& output)
    {
        const auto run = vorla(wordsOf(arguments));
        output = juce::String::fromUTF8(run.output.c_str());
        return run.status;
    };
    const auto project = juce::File(files.native("bells.vx2"));
    const auto tone = writeTone("bell.wav", 50.0);
    juce::String output;
    ASSERT_EQ(tool({ "new", project.getFullPathName(), tone, "--name", "Bells" }, output), 0) << output;
    ASSERT_TRUE(pluginsFolder().createDirectory());
    const auto chosen = pluginsFolder().getChildFile("Bell Set");
    const juce::StringArray exportBoth { "export", project.getFullPathName(), chosen.getFullPathName(), "--player",
                                         "lv2+vst3", "--vendor", "Tessaly" };
    ASSERT_EQ(tool(exportBoth, output), 0) << output;

    const auto instrumentFile = pluginsFolder().getChildFile("Bell Set.instruments/Bell Set.vxn");
    EXPECT_TRUE(instrumentFile.existsAsFile());
    const PlayerIdentity identity { "Bells", "Tessaly" };
    for (const auto* extension : { ".vst3", ".lv2" })
        EXPECT_EQ(PlayerBundle::identityOf(chosen.withFileExtension(extension)), identity) << extension;
    // Again without --force: the copies are there and stay.
    EXPECT_NE(tool(exportBoth, output), 0);
    EXPECT_TRUE(output.contains("--force")) << output;

    loadWorld();
    const auto* plugin = pluginOf(identity);
    ASSERT_NE(plugin, nullptr);
    HostedPlayer hosted(world, plugin, urids, rate);
    ASSERT_TRUE(hosted.loaded());
    const auto midi = writeMidi();
    const auto expected = renderWithTool(instrumentFile, midi);
    expectSameAsRender(expected, hosted.render(midi, expected.getNumSamples()));
}
