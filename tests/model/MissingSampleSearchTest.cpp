#include "files/SamplePaths.h"
#include "model/MissingSampleSearch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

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

// Links back up the tree are followed once: the search ends, and still finds
// what lies behind a link. Folders too deep are not searched.
TEST(MissingSampleSearch, EntersEveryFolderOnceAndStopsAtItsDepthLimit)
{
    TempFolder temp;
    const std::filesystem::path library = temp.native("library");
    std::filesystem::create_directories(library / "a" / "b");
    std::filesystem::create_directory_symlink("..", library / "a" / "up");
    std::filesystem::create_directory_symlink(library, library / "a" / "b" / "root");
    std::filesystem::create_directory_symlink("loop", library / "loop"); // a link to itself
    std::filesystem::create_directories(temp.native("elsewhere/deep"));
    std::filesystem::create_directory_symlink(temp.native("elsewhere"), library / "a" / "b" / "away");
    temp.write("elsewhere/deep/found.wav", { 1 });

    const MissingSampleSearch search(library.string());
    // Found through a link: the path may name the link, but it is the file.
    const std::string found = toNativePath(search.find("\\x\\found.wav"));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(std::filesystem::canonical(found), std::filesystem::canonical(temp.native("elsewhere/deep/found.wav")));
    EXPECT_EQ(search.find("\\x\\nowhere.wav"), "");

    std::filesystem::path deep = library;
    for (int level = 0; level < 40; ++level)
        deep /= "d";
    std::filesystem::create_directories(deep);
    temp.write((deep / "deep.wav").string().substr(temp.native("").size()), { 1 });
    EXPECT_EQ(search.find("\\x\\deep.wav"), "");
}
