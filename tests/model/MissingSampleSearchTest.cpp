#include "engine/SamplePaths.h"
#include "model/MissingSampleSearch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

TEST(MissingSampleSearch, LooksInTheOwnFolderThenTheLastFolderThenBelowIt)
{
    TempFolder temp;
    const juce::File root(juce::String(temp.native("")).trimCharactersAtEnd("/"));
    const juce::File own = root.getChildFile("own");
    const juce::File library = root.getChildFile("library");
    ASSERT_TRUE(own.getChildFile("a.wav").create().wasOk());
    ASSERT_TRUE(library.getChildFile("b.wav").create().wasOk());
    ASSERT_TRUE(library.getChildFile("strings/violins/c.wav").create().wasOk());

    MissingSampleSearch search(library.getFullPathName().toStdString());
    // The file is in the folder the stored path names.
    EXPECT_EQ(search.find(fromNativePath(own.getChildFile("a.wav").getFullPathName().toStdString())),
              fromNativePath(own.getChildFile("a.wav").getFullPathName().toStdString()));
    // A path of another machine: found by name in the last folder.
    EXPECT_EQ(search.find("\\Users\\someone\\Samples\\b.wav"),
              fromNativePath(library.getChildFile("b.wav").getFullPathName().toStdString()));
    EXPECT_EQ(search.find("C:\\Samples\\b.wav"),
              fromNativePath(library.getChildFile("b.wav").getFullPathName().toStdString()));
    // Below the last folder.
    EXPECT_EQ(search.find("Macintosh HD:Users:x\\c.wav"),
              fromNativePath(library.getChildFile("strings/violins/c.wav").getFullPathName().toStdString()));
    // Nowhere.
    EXPECT_EQ(search.find("\\Users\\someone\\d.wav"), "");
    EXPECT_EQ(MissingSampleSearch().find("\\Users\\someone\\b.wav"), "");
}
