// An EXS instrument whose sample lies where a user keeps it: beside the
// .exs file or in a "Samples" folder next to it. The import finds them
// without asking, and the saved project refers to them.
#include "e2e/ToneFiles.h"
#include "e2e/UserSession.h"

namespace
{
struct SampleLocation
{
    const char* name;
    const char* besideExs; // where the sample lies, relative to the .exs file's folder
};

const SampleLocation locations[] = {
    { "BesideTheFile", "tone.wav" },
    { "InItsSamplesFolder", "Samples/tone.wav" },
    { "InItsLowerCaseSamplesFolder", "samples/tone.wav" },
};

class ExsImportTest : public UserSession, public ::testing::WithParamInterface<SampleLocation>
{
protected:
    // Saves under a new name once the editor is free (a save waits for no
    // running import: Ctrl+S does nothing then, so it is pressed again).
    bool saveAs(const juce::File& project)
    {
        bool chooserShown = false;
        waitFor(
            [&] {
                if (!x.shownWindows("^Locate").empty())
                    return true; // a question stands in the way; the caller looks at it
                pressInMain("ctrl+s");
                chooserShown = x.waitForWindow("^Save Instrument", 3000).id != 0;
                return chooserShown;
            },
            60000, 200);
        return chooserShown && chooseInFileChooser("^Save Instrument", project) &&
               waitFor([&] { return project.existsAsFile(); });
    }
};
} // namespace

TEST_P(ExsImportTest, TheSampleIsFoundWithoutAsking)
{
    const auto library = workFolder.getChildFile("Library");
    const auto exs = library.getChildFile("Strings.exs");
    ASSERT_TRUE(tone_files::writeExs(exs, "tone.wav", 69));
    ASSERT_TRUE(tone_files::writeTone(library.getChildFile(GetParam().besideExs), 69));

    startEditor();
    ASSERT_NE(mainWindow("^Untitled - Vorla Sampler Editor$").id, 0u);
    pressInMain("ctrl+e");
    ASSERT_TRUE(chooseInFileChooser("^Append EXS24", exs)) << "no chooser for the EXS file";

    const auto project = workFolder.getChildFile("Imported.vx2");
    const bool saved = saveAs(project);
    const auto questions = x.shownWindows("^Locate");
    EXPECT_TRUE(questions.empty()) << "the editor asked for the sample folder (" << questions.front().title << ")";
    // Every question is turned down, as a user who expected none would.
    while (!saved && waitFor([&] { return !x.shownWindows("^Locate").empty(); }, 5000))
        answer(x.shownWindows("^Locate").front(), "Escape");
    if (!saved)
    {
        ASSERT_TRUE(saveAs(project)) << "the imported instrument could not be saved";
    }

    const auto info = projectInfo(project);
    juce::StringArray found;
    if (const auto* groups = info["groups"].getArray())
        for (const auto& group : *groups)
            if (const auto* samples = group["samples"].getArray())
                for (const auto& sample : *samples)
                    if (static_cast<bool>(sample["loaded"]))
                        found.add(sample["storedPath"].toString());
    EXPECT_EQ(found.size(), 1) << juce::JSON::toString(info);
    EXPECT_TRUE(found.joinIntoString(",").contains("tone.wav")) << juce::JSON::toString(info);
    killEditor();
}

INSTANTIATE_TEST_SUITE_P(Locations, ExsImportTest, ::testing::ValuesIn(locations),
                         [](const auto& info) { return std::string(info.param.name); });
