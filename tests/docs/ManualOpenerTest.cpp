#include "RecordingOpener.h"
#include "editor/ManualOpener.h"

#include <gtest/gtest.h>

namespace
{
struct PathCase
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char* name;
    const char* folder;
};

class ManualOpenerPaths : public ::testing::TestWithParam<PathCase>
{
protected:
    void TearDown() override { root.deleteRecursively(); }
    juce::File root = juce::File::createTempFile("manual");
};
} // namespace

// The viewer gets the manual's path as one argument, whatever characters a
// shell would have split or expanded.
TEST_P(ManualOpenerPaths, ViewerGetsThePathAsOneArgument)
{
    RecordingOpener opener;
    const auto pdf = root.getChildFile(GetParam().folder).getChildFile("document.pdf");
    ASSERT_TRUE(pdf.getParentDirectory().createDirectory());
    ASSERT_TRUE(pdf.replaceWithText("%PDF-1.7\n"));

    ManualOpener manual;
    EXPECT_EQ(manual.open(pdf), juce::String());
    // The leading "1" is the argument count: split at its blanks, the folder "my manual folder"
    // would give 3 instead.
    EXPECT_EQ(opener.waitForRecord(), juce::StringArray(juce::String("1"), pdf.getFullPathName()));
}

INSTANTIATE_TEST_SUITE_P(Paths, ManualOpenerPaths,
                         ::testing::Values(PathCase { "Plain", "manual" }, PathCase { "Spaces", "my manual folder" },
                                           PathCase { "ShellCharacters", "it's \"here\"; $HOME & *" },
                                           PathCase { "NonAscii", "Handbuch \xc3\xbc\xc3\xa9" }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManualOpener, MissingManualIsReportedWithItsPathAndNothingStarts)
{
    RecordingOpener opener;
    const auto pdf = juce::File::createTempFile("absent").getChildFile("document.pdf");

    ManualOpener manual;
    const auto message = manual.open(pdf);
    EXPECT_EQ(message, ManualOpener::missingMessage(pdf));
    EXPECT_TRUE(message.contains(pdf.getFullPathName()));
    // Gives a viewer started by mistake time to write its record; waitForRecord would sit out its
    // full timeout here.
    juce::Thread::sleep(300);
    EXPECT_TRUE(opener.recorded().isEmpty());
}

TEST(ManualOpener, NoViewerOnPathIsReported)
{
    const auto previous = juce::SystemStats::getEnvironmentVariable("PATH", {});
    const auto empty = juce::File::createTempFile("nopath");
    ASSERT_TRUE(empty.createDirectory());
    const auto pdf = empty.getChildFile("document.pdf");
    ASSERT_TRUE(pdf.replaceWithText("%PDF-1.7\n"));
    RecordingOpener::setPath(empty.getFullPathName());

    ManualOpener manual;
    const auto message = manual.open(pdf);
    // PATH belongs to the whole process, so it is restored before the check and before other tests
    // run.
    RecordingOpener::setPath(previous);
    empty.deleteRecursively();
    EXPECT_EQ(message, ManualOpener::notStartedMessage(pdf));
}

// xdg-open that finds no viewer ends with status 3 after it started: that is
// reported afterwards, a viewer that worked is not.
TEST(ManualOpener, AViewerThatEndsInFailureIsReportedAfterwards)
{
    const auto folder = juce::File::createTempFile("viewer");
    ASSERT_TRUE(folder.createDirectory());
    const auto pdf = folder.getChildFile("document.pdf");
    ASSERT_TRUE(pdf.replaceWithText("%PDF-1.7\n"));
    for (const int status : { 3, 0 })
    {
        SCOPED_TRACE(status);
        // A new opener for each status also means a new record file, so the second round can't
        // read the first round's lines.
        RecordingOpener opener(status);
        ManualOpener manual;
        juce::StringArray reports;
        manual.onViewerFailed = [&reports](const juce::String& message) { reports.add(message); };
        EXPECT_EQ(manual.open(pdf), juce::String()) << "started";
        opener.waitForRecord();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1000);
        if (status == 0)
            EXPECT_TRUE(reports.isEmpty());
        else
            EXPECT_EQ(reports, juce::StringArray(ManualOpener::viewerFailedMessage(pdf, 3)));
    }
    folder.deleteRecursively();
}
