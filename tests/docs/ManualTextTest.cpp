// The built manual against the program: every menu command and every
// parameter label is named in its text, and every screenshot taken is in it.
#ifndef VORLA_NO_MANUAL

#include "EditorWindowFixture.h"
#include "editor/EditorCommands.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#if __has_include("params/description/ParameterDescription.h")
#include "params/description/ParameterDescription.h"
#include "TestLocations.h"
// Chooses where the parameter labels come from: the description table when its header exists,
// otherwise the rows of the panel in an open editor window.
#define VORLA_HAS_PARAMETER_DESCRIPTION 1
#endif

namespace
{
juce::String runTool(const juce::StringArray& command)
{
    const auto run = runProgram(wordsOf(command));
    return run.status == 0 ? juce::String::fromUTF8(run.output.c_str()) : juce::String();
}

// The manual's text as a reader sees it, lines and page breaks as blanks.
const juce::String& manualText()
{
    // Extracted on the first call and kept for the process, so the tests share one pdftotext run.
    // A failed run is kept as well, as an empty text.
    static const juce::String text = [] {
        const auto raw = runTool({ "pdftotext", "-enc", "UTF-8", VORLA_MANUAL_PDF, "-" });
        juce::String joined;
        // Line ends and the form feed between pages count as separators like blanks, so "Add" at
        // the end of a line and "Group" on the next read "Add Group".
        for (const auto& token : juce::StringArray::fromTokens(raw, " \t\r\n\f", {}))
            joined << token << ' ';
        return joined;
    }();
    return text;
}

// The same blank-collapsing for a name, so that a name broken over two lines
// of the page still matches.
juce::String normalised(const juce::String& name)
{
    return juce::StringArray::fromTokens(name, " \t", {}).joinIntoString(" ");
}

juce::StringArray menuCommandNames()
{
    juce::ApplicationCommandManager manager;
    // Names come from the registration itself, without a window, so a command added there is
    // checked with no edit here.
    EditorCommands::registerAll(manager, {});
    juce::StringArray names;
    for (const auto& category : manager.getCommandCategories())
        for (auto id : manager.getCommandsInCategory(category))
            names.add(manager.getNameOfCommand(id));
    return names;
}
} // namespace

TEST(ManualText, TheManualIsBuiltBesideTheProgramsWithText)
{
    ASSERT_TRUE(juce::File(VORLA_MANUAL_PDF).existsAsFile()) << VORLA_MANUAL_PDF;
    EXPECT_TRUE(manualText().contains("Vorla Sampler Editor")) << "pdftotext found no text";
}

TEST(ManualText, EveryMenuCommandIsNamed)
{
    const auto names = menuCommandNames();
    // Without a lower bound, an empty list would pass the loop below having checked nothing.
    ASSERT_GE(names.size(), 15);
    for (const auto& name : names)
        EXPECT_TRUE(manualText().contains(normalised(name))) << "the manual does not name \"" << name << "\"";
}

TEST(ManualText, EveryToolCommandIsNamed)
{
    const auto usage = runTool({ juce::File(VORLA_MANUAL_PDF).getSiblingFile("vorla").getFullPathName(), "--help" });
    juce::StringArray commands;
    // Exactly two blanks of indent mark a command; deeper lines are passed over. From "  name
    // file" the first word, "name", is taken.
    for (const auto& line : juce::StringArray::fromLines(usage))
        if (line.startsWith("  ") && !line.startsWith("   ") && line.trim().isNotEmpty())
            commands.add(line.trim().upToFirstOccurrenceOf(" ", false, false));
    ASSERT_GE(commands.size(), 5) << usage;
    // Searched with the program's name in front, so a command that is also an ordinary word isn't
    // found by chance in the prose.
    for (const auto& command : commands)
        EXPECT_TRUE(manualText().contains("vorla " + command)) << "the manual does not explain vorla " << command;
}

#ifdef VORLA_HAS_PARAMETER_DESCRIPTION
TEST(ManualText, EveryParameterLabelIsNamed)
{
    int labels = 0;
    for (const auto& field : parameterFields())
    {
        // The null test guards the dereference after it. An empty label would match any text and
        // still raise the count.
        if (field.label == nullptr || *field.label == 0)
            continue;
        ++labels;
        EXPECT_TRUE(manualText().contains(normalised(field.label)))
            << "the manual does not name the parameter \"" << field.label << "\"";
    }
    EXPECT_GT(labels, 50);
}
#else
// Without the parameter description the labels are read from the panel the
// user sees, on the demo instrument with its first sample selected.
class ManualPanelText : public EditorWindowFixture
{
protected:
    // Goes down through all children, since rows sit at some depth inside the panel. A label that
    // appears on several rows is kept once.
    static void collectRowNames(juce::Component& root, juce::StringArray& names)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* row = dynamic_cast<juce::PropertyComponent*>(child))
                names.addIfNotAlreadyThere(row->getName());
            collectRowNames(*child, names);
        }
    }
};

TEST_F(ManualPanelText, EveryParameterLabelOfThePanelIsNamed)
{
    openWindow();
    mainComponent().openDocument(VORLA_DEMO_PROJECT);
    // Opening goes on after openDocument returns, so messages are pumped until no task runs and a
    // path is set. The limit of 200 rounds lets a failed load end at the assertion below instead
    // of hanging.
    for (int i = 0; i < 200 && (mainComponent().isTaskRunning() || mainComponent().getDocumentPath().isEmpty()); ++i)
        pumpMessages();
    ASSERT_EQ(mainComponent().getDocumentPath(), juce::String(VORLA_DEMO_PROJECT));
    if (auto* table = dynamic_cast<juce::TableListBox*>(&mainComponent().getSampleTable()))
        table->selectRow(0);
    pumpMessages();
    auto& panel = mainComponent().getParameterPanel();
    for (int i = 0; i < panel.getSectionNames().size(); ++i)
        panel.setSectionOpen(i, true);
    pumpMessages();

    juce::StringArray labels;
    collectRowNames(panel, labels);
    labels.removeEmptyStrings();
    if (labels.isEmpty())
        GTEST_SKIP() << "the parameter panel shows no rows in this build";
    for (const auto& label : labels)
        EXPECT_TRUE(manualText().contains(normalised(label))) << "the manual does not name the parameter \"" << label << "\"";
}
#endif

// Every picture the screenshot run took is shown in the PDF: an image of its
// exact pixel size is embedded.
TEST(ManualText, EveryScreenshotTakenIsInThePdf)
{
    const auto shots = juce::File(VORLA_MANUAL_SHOTS_DIR).findChildFiles(juce::File::findFiles, false, "*.png");
    if (shots.isEmpty())
        GTEST_SKIP() << "no screenshots were taken in this build";
    juce::StringArray embeddedSizes;
    // Columns of the listing are page, number, type, width and height: "1 0 image 800 600" gives
    // "800x600". The heading has "type" in the third column and so drops out, as do masks, which
    // have a type of their own.
    for (const auto& line : juce::StringArray::fromLines(runTool({ "pdfimages", "-list", VORLA_MANUAL_PDF })))
    {
        auto columns = juce::StringArray::fromTokens(line, " ", {});
        // The listing is padded with runs of blanks, which split into empty strings; left in, they
        // would shift the column indices used below.
        columns.removeEmptyStrings();
        if (columns.size() > 4 && columns[2] == "image")
            embeddedSizes.add(columns[3] + "x" + columns[4]);
    }
    for (const auto& shot : shots)
    {
        const auto image = juce::ImageFileFormat::loadFrom(shot);
        ASSERT_TRUE(image.isValid()) << shot.getFullPathName();
        // Only the size is compared, so a picture scaled before it was embedded counts as absent.
        const auto size = juce::String(image.getWidth()) + "x" + juce::String(image.getHeight());
        EXPECT_TRUE(embeddedSizes.contains(size)) << shot.getFileName() << " (" << size << ") is not in the manual";
    }
}

#endif
