// A VST3 host for the player: two exported copies of the real bundle are
// two plug-ins named after their instruments, they play what `vorla render`
// plays, and their editors show the panels at their layout sizes.
#include "ExportedPlayerFixture.h"
#include "cli/MidiSchedule.h"
#include "model/PlayerIdentity.h"
#include "player/plugin/PlayerEditor.h"
#include "player/layout/LayoutValues.h"
#include "player/plugin/PlayerProcessor.h"
#include "support/ImageBuilder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <thread>

namespace
{
// The program names a host lists for the plug-in, read through VST3 as a
// host reads them.
juce::StringArray programNamesOf(juce::AudioPluginInstance& plugin)
{
    using namespace Steinberg;
    // For a VST3 instance JUCE hands out its IComponent here. The pointer is borrowed, so it is
    // not released below.
    auto* component = static_cast<Vst::IComponent*>(plugin.getPlatformSpecificData());
    Vst::IUnitInfo* units = nullptr;
    // A successful queryInterface adds a reference, which the release at the end gives back. On
    // failure there is nothing to release, and the empty list makes the caller's comparison fail.
    if (component == nullptr ||
        component->queryInterface(Vst::IUnitInfo::iid, reinterpret_cast<void**>(&units)) != kResultOk)
        return {};
    juce::StringArray names;
    for (int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Vst::ProgramListInfo info {};
        if (units->getProgramListInfo(list, info) != kResultOk)
            continue;
        for (int32 program = 0; program < info.programCount; ++program)
        {
            Vst::String128 name {};
            if (units->getProgramName(info.id, program, name) == kResultOk)
                names.add(juce::String(
                    juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name))));
        }
    }
    units->release();
    return names;
}

class PlayerHostTest : public ExportedPlayerFixture
{
protected:
    // Plays the MIDI file through the plug-in block by block, as a host does.
    static juce::AudioBuffer<float> renderWithPlugin(juce::AudioPluginInstance& plugin, const juce::File& midi,
                                                     int length)
    {
        std::vector<ScheduledMidiEvent> events;
        std::string error;
        EXPECT_TRUE(readMidiSchedule(midi, rate, events, error)) << error;
        // Offline mode is set before prepareToPlay, so that the plug-in is prepared with it.
        plugin.setNonRealtime(true);
        plugin.prepareToPlay(rate, blockSize);
        juce::AudioBuffer<float> audio(2, length);
        juce::AudioBuffer<float> block(2, blockSize);
        size_t next = 0;
        for (int position = 0; position < length; position += blockSize)
        {
            // The last block is shorter when the length is not a multiple of 512; 1200 frames, for
            // example, are rendered as 512, 512 and 176.
            const int frames = std::min(blockSize, length - position);
            juce::MidiBuffer midiBlock;
            // The index carries on from block to block, which relies on events sorted by frame.
            // Offsets count from the start of the block: an event at frame 700 goes into the block
            // at 512 with offset 188, and one at frame 1024 waits for the next block.
            for (; next < events.size() && events[next].frame < static_cast<uint64_t>(position + frames); ++next)
                midiBlock.addEvent(events[next].message, static_cast<int>(events[next].frame) - position);
            // The last true lets JUCE keep the allocated memory when the block shrinks. Clearing
            // removes the previous block's output, which would otherwise be handed to the plug-in
            // as input.
            block.setSize(2, frames, false, false, true);
            block.clear();
            plugin.processBlock(block, midiBlock);
            for (int channel = 0; channel < 2; ++channel)
                audio.copyFrom(channel, position, block, channel, 0, frames);
        }
        plugin.releaseResources();
        return audio;
    }
};
} // namespace

TEST_F(PlayerHostTest, TwoExportedPlayersAreTwoPluginsThatPlayAsTheRenderAndShowTheirPanels)
{
    const std::string smallLayout = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                    "<player width=\"420\" height=\"310\"><images/>"
                                    "<knob x=\"10\" y=\"10\" width=\"60\" height=\"60\" 2=\"2\"/>"
                                    "<keyboard x=\"0\" y=\"200\" width=\"420\" height=\"100\" 2=\"1\"/></player>";
    const ExportedPlayer players[] = {
        exportInstrument("Marimba", smallLayout, 420, 310),
        exportInstrument("Glass Harp", {}, 593, 242), // the default layout
    };

    juce::VST3PluginFormat format;
    const auto found = format.searchPathsForPlugins(juce::FileSearchPath(files.native("plugins")), true, false);
    ASSERT_EQ(found.size(), 2) << found.joinIntoString(", ");

    juce::OwnedArray<juce::PluginDescription> descriptions;
    for (const auto& path : found)
        format.findAllTypesForFile(descriptions, path);
    ASSERT_EQ(descriptions.size(), 2);
    juce::StringArray names;
    for (auto* description : descriptions)
    {
        names.add(description->name);
        EXPECT_EQ(description->manufacturerName, "Tessaly");
        EXPECT_TRUE(description->isInstrument);
    }
    names.sort(false);
    EXPECT_EQ(names, juce::StringArray("Glass Harp", "Marimba"));
    EXPECT_NE(descriptions[0]->uniqueId, descriptions[1]->uniqueId);
    EXPECT_NE(descriptions[0]->createIdentifierString(), descriptions[1]->createIdentifierString());

    const auto midi = writeMidi();
    for (const auto& player : players)
    {
        SCOPED_TRACE(player.name);
        const auto* description = *std::find_if(descriptions.begin(), descriptions.end(),
                                                [&player](auto* d) { return d->name == player.name; });
        juce::String error;
        auto plugin = format.createInstanceFromDescription(*description, rate, blockSize, error);
        ASSERT_NE(plugin, nullptr) << error;
        EXPECT_EQ(plugin->getName(), player.name);
        // Its one program is the instrument.
        EXPECT_EQ(programNamesOf(*plugin), juce::StringArray(player.name));

        const auto expected = renderWithTool(player.instrumentFile, midi);
        expectSameAsRender(expected, renderWithPlugin(*plugin, midi, expected.getNumSamples()));

        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
        EXPECT_EQ(editor->getWidth(), player.layoutWidth);
        EXPECT_EQ(editor->getHeight(), player.layoutHeight);
        editor.reset();
        plugin.reset();
    }
}

// Works on PlayerProcessor and PlayerEditor directly, without a VST3 host in between, so the test
// can reach the panel's controls and the instrument's fields. It checks both directions: the
// controls first show the instrument's values, then moving them changes those values.
TEST_F(PlayerHostTest, ThePanelsControlsDriveTheInstrument)
{
    // Attribute 2 selects what a control stands for, and its numbers depend on the kind of
    // control. On a knob 2 is volume and 101 the attack factor, on the combo 7 is the filter type,
    // on the button 102 is the group's selection, and on the label 3 shows the group's name,
    // although 3 is pan on a knob.
    const std::string layout = "<player width=\"500\" height=\"300\"><images/>"
                               "<knob x=\"0\" y=\"0\" width=\"50\" height=\"50\" 2=\"2\"/>"
                               "<knob x=\"60\" y=\"0\" width=\"50\" height=\"50\" 2=\"101\" 9=\"1\"/>"
                               "<combo x=\"0\" y=\"60\" width=\"100\" height=\"20\" 2=\"7\"/>"
                               "<button x=\"0\" y=\"90\" width=\"80\" height=\"20\" 8=\"Select\" 3=\"1\" 2=\"102\" 9=\"1\"/>"
                               "<label x=\"0\" y=\"120\" width=\"200\" height=\"20\" 2=\"3\"/></player>";
    const auto exported = exportInstrument("Zither", layout, 500, 300);
    // The instrument lies in a folder next to the bundle, so the way back is one folder up and
    // then across. The processor gets the bundle's path and finds the instrument from it.
    const auto bundle = exported.instrumentFile.getParentDirectory().getSiblingFile("Zither.vst3");
    PlayerProcessor player(bundle);
    auto& instrument = player.getInstrument();
    ASSERT_EQ(instrument.groups.size(), 1u);
    EXPECT_EQ(player.getName(), "Zither");

    // Declared after the processor, so it is destroyed first.
    PlayerEditor editor(player);
    EXPECT_EQ(editor.getWidth(), 500);
    EXPECT_EQ(editor.getHeight(), 300);
    auto& panel = editor.getPanel();
    // These are ASSERTs because the code below indexes into the lists.
    ASSERT_EQ(panel.knobs.size(), 2);
    ASSERT_EQ(panel.combos.size(), 1);
    ASSERT_EQ(panel.buttons.size(), 1);
    ASSERT_EQ(panel.labels.size(), 1);
    // The controls start at the instrument's values.
    EXPECT_NEAR(panel.knobs[0]->getValue(), 60.0 / 72.0, 1e-6); // volume 0 dB
    EXPECT_NEAR(panel.knobs[1]->getValue(), 0.5, 1e-6);         // attack factor 1
    EXPECT_EQ(panel.combos[0]->getSelectedId(), 1);             // no filter
    EXPECT_TRUE(panel.buttons[0]->getToggleState());            // the group is selected
    EXPECT_EQ(panel.labels[0]->getText(), "Default Group");

    // Synchronous notification runs the listeners inside setValue, so the field can be checked on
    // the next line. Position 0.5 gives -60 + 72 * 0.5 = -24 dB.
    panel.knobs[0]->setValue(0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(instrument.params.volume, -24.0f);
    panel.knobs[1]->setValue(1.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(instrument.groups[0]->params.attackFactor, 2.0f);
    panel.combos[0]->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(instrument.params.filterType, 2); // "High Pass"

    // triggerClick posts a message instead of clicking at once, so the message loop has to run
    // before the result can be checked. Deselecting the one group leaves the label with no name to
    // show.
    panel.buttons[0]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_FALSE(instrument.isActive(instrument.groups[0].get()));
    EXPECT_EQ(panel.labels[0]->getText(), "");
    panel.buttons[0]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_TRUE(instrument.isActive(instrument.groups[0].get()));
    EXPECT_EQ(panel.labels[0]->getText(), "Default Group");
}

TEST_F(PlayerHostTest, ThePlayerKeepsItsOwnCurrentGroupAndAReadResetsIt)
{
    const std::string layout = "<player width=\"200\" height=\"100\"><images/>"
                               "<label x=\"0\" y=\"0\" width=\"200\" height=\"20\" 2=\"3\"/></player>";
    const auto exported = exportInstrument("Harp", layout, 200, 100);
    PlayerProcessor player(exported.instrumentFile.getParentDirectory().getSiblingFile("Harp.vst3"));
    EXPECT_EQ(player.currentGroup(), player.getInstrument().groups.front().get()) << "a read shows the first group";

    player.setCurrentGroupIndex(3); // past the one group: none
    EXPECT_EQ(player.currentGroup(), nullptr);
    EXPECT_FALSE(player.loadInstrument(exported.instrumentFile.getSiblingFile("missing.vxn")));
    EXPECT_EQ(player.currentGroup(), nullptr) << "a file not opened leaves the instrument and its choice alone";
    EXPECT_TRUE(player.loadInstrument(exported.instrumentFile));
    EXPECT_EQ(player.getCurrentGroupIndex(), 0);
}

// Moves panel controls on the test's thread, which runs the message loop, while a second thread
// renders blocks as a host would. The final values follow from the last step alone, so a lost or
// half-applied change shows up as a wrong field once both sides have stopped.
TEST_F(PlayerHostTest, ControlsMovedWhileTheHostRendersReachTheInstrumentWhole)
{
    // Instrument knob and combo, group knob and toggle, group selection.
    const std::string layout = "<player width=\"300\" height=\"200\"><images/>"
                               "<knob x=\"0\" y=\"0\" width=\"50\" height=\"50\" 2=\"2\"/>"
                               "<knob x=\"60\" y=\"0\" width=\"50\" height=\"50\" 2=\"100\"/>"
                               "<combo x=\"0\" y=\"60\" width=\"100\" height=\"20\" 2=\"7\"/>"
                               "<button x=\"0\" y=\"90\" width=\"80\" height=\"20\" 8=\"RT\" 3=\"1\" 2=\"100\"/>"
                               "<button x=\"90\" y=\"90\" width=\"80\" height=\"20\" 8=\"Sel\" 3=\"1\" 2=\"102\"/>"
                               "</player>";
    const auto exported = exportInstrument("Celesta", layout, 300, 200);
    PlayerProcessor player(exported.instrumentFile.getParentDirectory().getSiblingFile("Celesta.vst3"));
    PlayerEditor editor(player);
    auto& panel = editor.getPanel();
    ASSERT_EQ(panel.knobs.size(), 2);
    ASSERT_EQ(panel.combos.size(), 1);
    ASSERT_EQ(panel.buttons.size(), 2);

    player.prepareToPlay(rate, blockSize);
    std::atomic<bool> hosting { true };
    std::atomic<bool> finite { true };
    // No ASSERT may stand between here and the join: it would leave the function with a running
    // thread, and destroying a joinable std::thread ends the program. The host thread therefore
    // reports through an atomic flag that is checked afterwards.
    std::thread host(
        [&]
        {
            juce::AudioBuffer<float> block(2, blockSize);
            for (int n = 0; hosting.load(); ++n)
            {
                juce::MidiBuffer midi;
                // A note starts on every eighth block and no note-offs are sent, so voices pile up
                // while the controls move. The keys cycle through 40, 48, 56, 64, 72 and 80.
                if (n % 8 == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 40 + n % 48, static_cast<juce::uint8>(100)), 0);
                player.processBlock(block, midi);
                for (int channel = 0; channel < 2; ++channel)
                    if (!std::isfinite(block.getMagnitude(channel, 0, blockSize)))
                        finite = false;
            }
        });

    for (int step = 0; step < 200; ++step)
    {
        // Sweeps from 0 to 1 in ten steps, so both ends of the range are reached. The second knob
        // runs the opposite way.
        const double position = (step % 10) / 9.0;
        panel.knobs[0]->setValue(position, juce::sendNotificationSync);
        panel.knobs[1]->setValue(1.0 - position, juce::sendNotificationSync);
        panel.combos[0]->setSelectedId(1 + step % 3, juce::sendNotificationSync);
        // Even steps click the release trigger and odd steps the selection, 100 times each. The
        // short run of the message loop that follows gives the posted click a chance to be
        // delivered.
        panel.buttons[step % 2]->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    // Gives clicks that are still queued time to arrive before the host stops and the toggles are
    // checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    hosting = false;
    // After the join no other thread renders, so the fields can be read without a race.
    host.join();

    EXPECT_TRUE(finite.load());
    const auto& instrument = player.getInstrument();
    const auto& group = *instrument.groups.front();
    // The last step is 199, where the position is 9 / 9 = 1. Volume must be -60 + 72 = 12 dB,
    // group gain -30 dB because its knob stands at 0, and the filter type 199 % 3 = 1, from combo
    // item 2.
    EXPECT_FLOAT_EQ(instrument.params.volume, -60.0f + 72.0f * (199 % 10) / 9.0f);
    EXPECT_FLOAT_EQ(group.params.gain, -30.0f + 42.0f * (1.0f - (199 % 10) / 9.0f));
    EXPECT_EQ(instrument.params.filterType, 199 % 3);
    // 100 clicks each: the release trigger and the selection are back where they started.
    EXPECT_EQ(group.params.releaseTrigger, 0);
    EXPECT_TRUE(player.getInstrument().isActive(&group));
}

TEST_F(PlayerHostTest, CorruptImagesBesideThePlayerLeaveItsPanelWithoutThem)
{
    // Each corrupt image as the background and as an image two controls name,
    // in the instrument beside a player as the export places it.
    for (const auto& image : imagebuilder::corruptImages())
    {
        SCOPED_TRACE(image.name);
        MInstrument source;
        // The same bytes go in twice: raw as the background, and as base64 in the layout under the
        // name 42, which both controls refer to through attribute 1.
        source.backgroundImage = image.bytes;
        source.layoutText = "<player width=\"320\" height=\"140\"><images><42>" + encodeLayoutBase64(image.bytes)
                            + "</42></images><button x=\"4\" y=\"4\" 1=\"42\" 2=\"9\"/>"
                              "<knob x=\"60\" y=\"4\" 1=\"42\" 2=\"2\"/></player>";
        // A folder per image keeps the cases apart. No bundle is created at this path; the
        // processor needs it just to work out where the instrument lies.
        const juce::File bundle(files.native(std::string(image.name) + "/Harp.vst3"));
        const auto instrumentFile = PlayerBundle::instrumentFileFor(bundle);
        // The export is not used here, so the test makes the instrument's folder itself.
        ASSERT_TRUE(instrumentFile.getParentDirectory().createDirectory());
        ASSERT_TRUE(writeVXN(source, fromNativePath(instrumentFile.getFullPathName().toStdString()), true));

        PlayerProcessor player(bundle);
        // The corrupt bytes must come through writing and loading unchanged. This shows that the
        // panel is what leaves the image out, and that the case was not lost earlier.
        ASSERT_EQ(player.getInstrument().backgroundImage, image.bytes);
        PlayerEditor editor(player);
        auto& panel = editor.getPanel();
        EXPECT_EQ(editor.getWidth(), 320);
        EXPECT_EQ(editor.getHeight(), 140);
        EXPECT_FALSE(panel.getBackgroundImage().isValid());
        // Both controls remain although the image they name is missing; just the image list and
        // the background are empty.
        EXPECT_EQ(panel.controls.size(), 2);
        EXPECT_TRUE(panel.images.isEmpty());
    }
}
