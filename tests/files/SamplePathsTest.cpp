#include "files/SamplePaths.h"

#include <gtest/gtest.h>

namespace
{
struct PathCase
{
    const char* target;
    const char* base;
    const char* stored;
};
} // namespace

TEST(SamplePaths, RelativeAndBackAgain)
{
    const PathCase cases[] = {
        { "C:\\a\\c\\s.wav", "C:\\a\\b\\p.vx2", "..\\c\\s.wav" },
        { "C:\\a\\b\\s.wav", "C:\\a\\b\\p.vx2", "s.wav" },
        { "C:\\a\\b\\sub\\s.wav", "C:\\a\\b\\p.vx2", "sub\\s.wav" },
        { "C:\\x\\s.wav", "C:\\a\\b\\p.vx2", "..\\..\\x\\s.wav" },
        { "D:\\a\\s.wav", "C:\\a\\b\\p.vx2", "D:\\a\\s.wav" },
        { "\\home\\u\\other\\s.wav", "\\home\\u\\proj\\p.vx2", "..\\other\\s.wav" },
        { "\\home\\u\\proj\\s.wav", "\\home\\u\\proj\\p.vx2", "s.wav" },
    };
    for (const PathCase& c : cases)
    {
        EXPECT_EQ(makeRelativePath(c.target, c.base), c.stored) << c.target;
        EXPECT_EQ(makeAbsolutePath(c.stored, c.base), c.target) << c.stored;
    }
}

TEST(SamplePaths, ComparisonIsCaseSensitive)
{
    EXPECT_EQ(makeRelativePath("C:\\A\\s.wav", "C:\\a\\p.vx2"), "..\\A\\s.wav");
}

TEST(SamplePaths, ResolvingKeepsAbsoluteAndUnresolvablePaths)
{
    EXPECT_EQ(makeAbsolutePath("", "C:\\a\\p.vx2"), "");
    EXPECT_EQ(makeAbsolutePath("\\abs\\s.wav", "C:\\a\\p.vx2"), "\\abs\\s.wav");
    EXPECT_EQ(makeAbsolutePath("E:\\s.wav", "C:\\a\\p.vx2"), "E:\\s.wav");
    EXPECT_EQ(makeAbsolutePath("s.wav", ".\\p.vx2"), "s.wav");
    EXPECT_EQ(makeAbsolutePath("../c/s.wav", "C:\\a\\b\\p.vx2"), "C:\\a\\c\\s.wav");
    // More steps up than folders stops at the root.
    EXPECT_EQ(makeAbsolutePath("..\\..\\..\\s.wav", "\\home\\p.vx2"), "\\s.wav");
}

TEST(SamplePaths, NativeFormOnlyForRootedPaths)
{
    EXPECT_EQ(toNativePath("\\home\\u\\s.wav"), "/home/u/s.wav");
    EXPECT_EQ(fromNativePath("/home/u/s.wav"), "\\home\\u\\s.wav");
    // Drive paths have no meaning here: they are not found, and the
    // missing-sample search takes over.
    EXPECT_EQ(toNativePath("C:\\a\\s.wav"), "");
    EXPECT_EQ(openStoredPath("C:\\a\\s.wav", "rb"), nullptr);
    EXPECT_EQ(toNativePath("s.wav"), "");
    EXPECT_EQ(toNativePath(""), "");
}
