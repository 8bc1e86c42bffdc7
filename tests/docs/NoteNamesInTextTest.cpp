// The demo's tab names and the README name key switches as the on-screen
// keyboard labels their keys.
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/NoteNames.h"
#include "model/VXNReader.h"
#include "TestLocations.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST(NoteNamesInText, DemoTabsAndReadmeNameTheKeySwitchesAsTheKeyboardDoes)
{
    MInstrument demo;
    ASSERT_TRUE(readVXN(demo, fromNativePath(VORLA_DEMO_PROJECT)));
    const auto readme = juce::File(VORLA_README).loadFileAsString();
    ASSERT_TRUE(readme.isNotEmpty());
    int switches = 0;
    for (const auto& group : demo.groups)
    {
        if (group->params.selectionMode != kSelectByKeySwitch)
            continue;
        ++switches;
        const auto name = juce::String(NoteNames::name(group->params.selectKey));
        EXPECT_TRUE(juce::String(group->name).endsWith("(" + name + ")")) << group->name;
        // The README's sentence may break its line after "key switch".
        EXPECT_TRUE(readme.replace("\n", " ").contains(" " + name + ",")) << name.toStdString();
    }
    EXPECT_EQ(switches, 2);
}
