// Export of the demo with the player: the plug-in name typed in the dialog
// names the files, the dialog is gone while the chooser asks, the editor
// says where the export went, and a VST3 host loads the result and plays it.
#include "e2e/ScreenText.h"
#include "e2e/SinkRecording.h"
#include "e2e/UserSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr double hostRate = 44100.0;
constexpr int hostBlock = 512;

class ExportTest : public UserSession
{
protected:
    // Plays one note through the plug-in as a host does, block by block.
    static std::vector<float> playNote(juce::AudioPluginInstance& plugin, int note, double seconds)
    {
        plugin.setNonRealtime(true);
        plugin.prepareToPlay(hostRate, hostBlock);
        const int length = static_cast<int>(seconds * hostRate);
        std::vector<float> left;
        juce::AudioBuffer<float> block(2, hostBlock);
        for (int position = 0; position < length; position += hostBlock)
        {
            juce::MidiBuffer midi;
            if (position == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
            block.clear();
            plugin.processBlock(block, midi);
            left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + hostBlock);
        }
        plugin.releaseResources();
        return left;
    }
};
} // namespace

TEST_F(ExportTest, ThePluginIsNamedAsTypedTheUserIsToldWhereAndAHostPlaysIt)
{
    if (!screen_text::isAvailable())
        GTEST_SKIP() << "needs tesseract (scripts/setup.sh installs it)";
    const auto folder = workFolder.getChildFile("Demo");
    ASSERT_TRUE(demoProject().getParentDirectory().copyDirectoryTo(folder));
    startEditor({ { folder.getChildFile("Demo.vx2").getFullPathName().toStdString() }, true, {} });
    ASSERT_NE(mainWindow("^Demo - Vorla Sampler Editor$").id, 0u);

    pressInMain("F5");
    const auto dialog = x.waitForWindow("^Export Instrument$");
    ASSERT_NE(dialog.id, 0u) << "no export dialog";
    ASSERT_TRUE(x.activate(dialog));
    // The name field lies beside its label, 30 pixels above the vendor's.
    std::optional<juce::Rectangle<int>> vendorLabel;
    ASSERT_TRUE(waitFor([&] { return (vendorLabel = screen_text::find(x.capture(dialog), "Vendor")).has_value(); },
                        20000, 500))
        << "the export dialog has no vendor field";
    x.click(dialog.bounds.getPosition() + juce::Point<int>(vendorLabel->getX() + 190, vendorLabel->getCentreY() - 30));
    x.tap("ctrl+a");
    x.type("Glass Pad");
    screenshot("export-dialog", dialog);
    const auto exportButton = screen_text::find(x.capture(dialog), "Export");
    ASSERT_TRUE(exportButton.has_value());
    x.click(dialog.bounds.getPosition() + exportButton->getCentre());

    // Only the chooser asks now; it suggests the typed name.
    // One look at the windows per try: between two looks the dialog may go.
    EXPECT_TRUE(waitFor(
        [&] {
            const auto shown = x.shownWindows("^Export Instrument$");
            return shown.size() == 1 && shown.front().id != dialog.id;
        },
        20000))
        << x.shownWindows("^Export Instrument$").size() << " windows titled Export Instrument are shown";
    auto chooser = x.shownWindows("^Export Instrument$");
    if (chooser.size() > 1) // the dialog stayed: the chooser is the other one
        chooser.erase(std::remove_if(chooser.begin(), chooser.end(), [&](const auto& w) { return w.id == dialog.id; }),
                      chooser.end());
    ASSERT_FALSE(chooser.empty()) << "no file chooser";
    // The suggested name in the home folder, as offered.
    std::optional<juce::Rectangle<int>> saveButton;
    ASSERT_TRUE(waitFor([&] { return (saveButton = screen_text::find(x.capture(chooser.front()), "Save")).has_value(); },
                        20000, 500))
        << "the chooser has no Save button";
    x.click(chooser.front().bounds.getPosition() + saveButton->getCentre());
    ASSERT_TRUE(x.waitUntilGone("^Export Instrument$", 20000));

    const auto told = waitForEditorMessage(60000);
    ASSERT_NE(told.id, 0u) << "nothing said that the export finished";
    const auto message = textOf(told, "Glass Pad");
    screenshot("export-message", told);
    EXPECT_TRUE(screen_text::shows(message, "Glass Pad")) << message;
    answer(told, "Return");

    const auto named = home.getChildFile("Glass Pad.vst3");
    EXPECT_TRUE(named.isDirectory()) << "the plug-in is not named as typed";
    auto bundles = home.findChildFiles(juce::File::findDirectories, false, "*.vst3");
    ASSERT_FALSE(bundles.isEmpty()) << "no player was exported";
    const auto bundle = named.isDirectory() ? named : bundles.getFirst();
    killEditor();

    // A sequencer's view: the plug-in by its name, and a note at its pitch.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    ASSERT_EQ(types.size(), 1) << bundle.getFullPathName();
    EXPECT_EQ(types[0]->name, "Glass Pad");
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*types[0], hostRate, hostBlock, error);
    ASSERT_NE(plugin, nullptr) << error;
    const auto played = playNote(*plugin, 60, 1.0);
    EXPECT_GT(peakLevel(played, 0, played.size()), 0.05f) << "the exported player is silent";
    EXPECT_NEAR(fundamentalFrequency(played, 4410, 26460), 262.5, 1.5);
}
