// The parameter panel: every described field has its row, and the rows edit
// the blocks through the document's edit path.
#include "../editor/DocumentFixture.h"
#include "../editor/XInput.h"
#include "editor/CDocumentEdits.h"
#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "params/CBooleanProperty.h"
#include "params/CBoundSliderProperty.h"
#include "params/CChoiceProperty.h"
#include "params/CNoteProperty.h"
#include "params/CRangeProperty.h"
#include "params/CSampleProperty.h"
#include "params/ParameterPanels.h"

#include <cstring>

namespace
{
// Visits a component before its own children, depth first. The walk can't be stopped early, and
// the visitor is copied at each level, so results must be kept in variables captured by reference.
template <typename Visit> void forEachDescendant(juce::Component& parent, Visit visit)
{
    for (auto* child : parent.getChildren())
    {
        visit(*child);
        forEachDescendant(*child, visit);
    }
}

// The row of a section by its label, null when there is none.
juce::PropertyComponent* findRow(juce::PropertyPanel& panel, const juce::String& section, const juce::String& label)
{
    juce::PropertyComponent* found = nullptr;
    forEachDescendant(panel, [&](juce::Component& c) {
        auto* row = dynamic_cast<juce::PropertyComponent*>(&c);
        // The section must match as well as the label, because labels such as "Gain" and "Pan"
        // occur in several sections. The first match in the walk is kept.
        if (found == nullptr && row != nullptr && row->getName() == label && row->getParentComponent() != nullptr &&
            row->getParentComponent()->getName() == section)
            found = row;
    });
    return found;
}

// Labels come in the order of the component tree, which lets the tests compare the order of the
// rows as well as their presence.
juce::StringArray rowLabels(juce::PropertyPanel& panel, const juce::String& section)
{
    juce::StringArray labels;
    forEachDescendant(panel, [&](juce::Component& c) {
        if (auto* row = dynamic_cast<juce::PropertyComponent*>(&c);
            row != nullptr && row->getParentComponent() != nullptr && row->getParentComponent()->getName() == section)
            labels.add(row->getName());
    });
    return labels;
}

// Gives the first descendant of type T, never the parent itself, and null when there is none.
// Callers that dereference the result at once rely on the row holding such a widget.
template <typename T> T* childOf(juce::Component& parent)
{
    T* found = nullptr;
    forEachDescendant(parent, [&](juce::Component& c) {
        if (found == nullptr)
            found = dynamic_cast<T*>(&c);
    });
    return found;
}

const char* sectionOf(ParameterBlock block)
{
    switch (block)
    {
    case ParameterBlock::instrument: return instrumentSectionName;
    case ParameterBlock::group: return groupSectionName;
    case ParameterBlock::sample: return sampleSectionName;
    }
    return "";
}

// Compares addresses, so the field must be the table's own entry and not a copy. isLow is written
// only when the result is true.
bool isRangeEnd(const ParameterField& field, bool& isLow)
{
    for (const auto& range : parameterRanges())
        if (range.low == &field || range.high == &field)
        {
            isLow = range.low == &field;
            return true;
        }
    return false;
}
} // namespace

class ParameterPanelTest : public DocumentFixture
{
protected:
    // A project of one group with two samples, the first one selected.
    void openProjectWithSelection(int selected = 1)
    {
        openWindow();
        mainComponent().openDocument(juce::String(writeProject("p.vx2", 1, 2)));
        waitForTask();
        auto& group = *selection().currentGroup();
        std::vector<MSample*> chosen;
        for (int i = 0; i < selected; ++i)
            chosen.push_back(group.samples[static_cast<size_t>(i)].get());
        selection().setSamplesOf(group, chosen);
        mainComponent().selectionChanged(false);
        pumpMessages();
    }

    juce::PropertyPanel& panel() { return mainComponent().getParameterPanel(); }
    MGroup& group() { return *selection().currentGroup(); }
    MSample& firstSample() { return *group().samples.front(); }

    // Gives the raw block, which the tests copy and compare byte by byte. For samples it is the
    // first one's block, whatever is selected.
    void* blockOf(ParameterBlock block)
    {
        switch (block)
        {
        case ParameterBlock::instrument: return &instrument().params;
        case ParameterBlock::group: return &group().params;
        case ParameterBlock::sample: return &firstSample().params;
        }
        return nullptr;
    }

    // Plants values that only the field's effects recompute, so that a test
    // sees which effects an edit ran.
    void plantEffectSentinels()
    {
        engineState(instrument()).engine->masterGainTarget = -7.0f;
        firstSample().coefficients.gain = -7.0f;
    }
    bool coefficientsRecomputed(ParameterBlock block)
    {
        return block == ParameterBlock::instrument ? engineState(instrument()).engine->masterGainTarget != -7.0f
                                                   : firstSample().coefficients.gain != -7.0f;
    }

    // Writes value through the row of field as a user's widget would.
    void writeThroughRow(juce::PropertyComponent& row, const ParameterField& field, double value)
    {
        // The widgets are set with synchronous notifications, so their listeners have run when
        // setValue returns. The kind of the row decides how the value is entered.
        bool isLow = false;
        if (auto* slider = dynamic_cast<CBoundSliderProperty*>(&row))
            slider->getSlider().setValue(value, juce::sendNotificationSync);
        else if (auto* note = dynamic_cast<CNoteProperty*>(&row))
            note->getSlider().setValue(value, juce::sendNotificationSync);
        else if (auto* range = dynamic_cast<CRangeProperty*>(&row); range != nullptr && isRangeEnd(field, isLow))
        {
            auto& s = range->getSlider();
            // The other end moves out of the way, as a user would move it first.
            if (isLow)
                s.setMinAndMaxValues(value, std::max(value, s.getMaxValue()), juce::sendNotificationSync);
            else
                s.setMinAndMaxValues(std::min(value, s.getMinValue()), value, juce::sendNotificationSync);
        }
        else if (dynamic_cast<CChoiceProperty*>(&row) != nullptr)
            childOf<juce::ComboBox>(row)->setSelectedItemIndex(static_cast<int>(value), juce::sendNotificationSync);
        else if (dynamic_cast<CBooleanProperty*>(&row) != nullptr)
        {
            auto* button = childOf<juce::Button>(row);
            // A click toggles, so it is sent only when the state differs. It is delivered through
            // the message queue, hence the pump before the caller reads the block.
            if (button->getToggleState() != (value != 0.0))
                button->triggerClick();
            pumpMessages();
        }
        else
            FAIL() << "row " << row.getName() << " of unexpected kind";
    }
};

TEST_F(ParameterPanelTest, EveryDescribedFieldHasItsRowAndEditsItsBlockWithItsEffects)
{
    openProjectWithSelection();
    const uint64_t lastFrame = firstSample().frameCount() - 1;
    int checked = 0;
    for (const auto& field : parameterFields())
    {
        // Only the panel's fields: not the active words, the player's colour or a group's status.
        if (*field.label == '\0' || std::strcmp(field.name, "active") == 0)
            continue;
        SCOPED_TRACE(std::string(parameterBlockName(field.block)) + "." + field.name);
        auto* row = findRow(panel(), sectionOf(field.block), field.label);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getTooltip(), juce::String(field.tooltip));

        const double maximum = field.lastFrameMaximum ? static_cast<double>(lastFrame) : field.maximum;
        if (auto* s = dynamic_cast<CBoundSliderProperty*>(row))
        {
            EXPECT_EQ(&s->getField(), &field);
            EXPECT_EQ(s->getSlider().getMinimum(), field.minimum);
            EXPECT_EQ(s->getSlider().getMaximum(), maximum);
            EXPECT_EQ(s->getSlider().getInterval(), field.step);
            EXPECT_EQ(s->getSlider().getTextValueSuffix(), juce::String(field.suffix));
        }
        if (auto* choice = dynamic_cast<CChoiceProperty*>(row))
        {
            const int expected = std::strcmp(field.name, "selectController") == 0 ? 128 : (int)field.choices.size();
            EXPECT_EQ(childOf<juce::ComboBox>(*choice)->getNumItems(), expected);
        }

        for (const double value : { field.minimum, maximum, field.defaultValue })
        {
            if (field.lastFrameMaximum && value != field.minimum && value != maximum)
                continue; // positions have no fixed default
            std::vector<unsigned char> before(parameterBlockSize(field.block));
            std::memcpy(before.data(), blockOf(field.block), before.size());
            plantEffectSentinels();
            writeThroughRow(*row, field, value);

            double expected = value;
            if (field.lastFrameMaximum)
            {
                // Positions land clamped, as the region effect keeps them.
                SampleParams wanted;
                std::memcpy(&wanted, before.data(), sizeof wanted);
                writeParameter(&wanted, field, value);
                MSample::clampRegion(wanted, firstSample().frameCount());
                expected = readParameter(&wanted, field);
            }
            EXPECT_NEAR(readParameter(blockOf(field.block), field), expected, std::max(1e-6, std::fabs(expected) * 1e-6))
                << "value " << value;
            const bool changed = std::memcmp(before.data(), blockOf(field.block), before.size()) != 0;
            if (changed)
            {
                EXPECT_EQ(coefficientsRecomputed(field.block), (field.effects & ParameterEffect::coefficients) != 0)
                    << "value " << value;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 55);
}

TEST_F(ParameterPanelTest, SectionsShowTheirRowsInOrderAndKeepTheirOpennessAcrossRebuilds)
{
    openProjectWithSelection();
    EXPECT_EQ(panel().getSectionNames(),
              juce::StringArray({ instrumentSectionName, groupSectionName, sampleSectionName }));
    EXPECT_EQ(rowLabels(panel(), instrumentSectionName),
              juce::StringArray({ "Name", "Vendor", "Max Voice*", "DFD*", "Buffer Size*", "Precision*", "Resample",
                                  "Vel. Curve", "Amp Range", "Voice Mode", "Glide Time", "Volume", "Pan", "LFO Type",
                                  "LFO Dest.", "LFO Source", "LFO Rate", "LFO Depth", "Filter Type", "Filter Cutoff",
                                  "Reverb", "Output Limiting" }));
    EXPECT_EQ(rowLabels(panel(), groupSectionName),
              juce::StringArray({ "Name", "Key Range", "Vel. Range", "Gain", "Pan", "Output", "Attack", "Decay",
                                  "Sustain", "Release", "Overlap", "Selection", "- MIDI Ch.", "- Key Switch", "- CC#",
                                  "- CC Range", "- Program#", "Release Trigger", "RT Decay", "Disabled", "Status" }));
    EXPECT_EQ(rowLabels(panel(), sampleSectionName),
              juce::StringArray({ "File", "Root Note", "Key Range", "Vel. Range", "Sample Start", "Sample End",
                                  "Loop Mode", "Loop Start", "Loop End", "Gain", "Pan", "Attack", "Decay", "Sustain",
                                  "Release", "Tune", "Static Pitch", "Static Vel.", "Choke Cluster" }));

    panel().setSectionOpen(0, false);
    panel().setSectionOpen(1, true);
    panel().setSectionOpen(2, false);
    selection().setSamplesOf(group(), {});
    mainComponent().selectionChanged(false);
    EXPECT_FALSE(panel().isSectionOpen(0));
    EXPECT_TRUE(panel().isSectionOpen(1));
    EXPECT_FALSE(panel().isSectionOpen(2));
    EXPECT_EQ(rowLabels(panel(), sampleSectionName), juce::StringArray({ "Name" }));
}

TEST_F(ParameterPanelTest, TwoSelectedSamplesShareTheRowsWithoutPositions)
{
    openProjectWithSelection(2);
    const auto labels = rowLabels(panel(), sampleSectionName);
    // One position can't serve samples of different lengths, so these rows must be gone while two
    // are selected.
    for (const auto* position : { "Sample Start", "Sample End", "Loop Start", "Loop End" })
        EXPECT_FALSE(labels.contains(position)) << position;

    auto* gain = dynamic_cast<CBoundSliderProperty*>(findRow(panel(), sampleSectionName, "Gain"));
    ASSERT_NE(gain, nullptr);
    // A single write must reach both selected samples. The one undo below must then take both back
    // to 0, which fails if each sample had its own step.
    gain->getSlider().setValue(-6.0, juce::sendNotificationSync);
    EXPECT_EQ(group().samples[0]->params.gain, -6.0f);
    EXPECT_EQ(group().samples[1]->params.gain, -6.0f);
    // Both samples changed in one step.
    ASSERT_TRUE(mainComponent().getDocumentEdits().undo());
    EXPECT_EQ(group().samples[0]->params.gain, 0.0f);
    EXPECT_EQ(group().samples[1]->params.gain, 0.0f);
}

TEST_F(ParameterPanelTest, RangeTextSetsBothEndsAndVelocitiesAreStoredHighFirst)
{
    openProjectWithSelection();
    auto* keys = dynamic_cast<CRangeProperty*>(findRow(panel(), groupSectionName, "Key Range"));
    ASSERT_NE(keys, nullptr);
    // The text holds both ends as "low,high", although the call takes a single value.
    EXPECT_EQ(keys->getSlider().getTextFromValue(0), "0,127");
    // The returned value is not used: parsing the text is itself what sets both ends. The wait
    // that follows allows the edit to arrive later.
    keys->getSlider().getValueFromText("20,100");
    XInput::waitUntil([&] { return group().params.keyHigh == 100 && group().params.keyLow == 20; });
    EXPECT_EQ(group().params.keyLow, 20);
    EXPECT_EQ(group().params.keyHigh, 100);

    auto* velocities = dynamic_cast<CRangeProperty*>(findRow(panel(), groupSectionName, "Vel. Range"));
    ASSERT_NE(velocities, nullptr);
    velocities->getSlider().setMinAndMaxValues(10, 90, juce::sendNotificationSync);
    int32_t stored[2];
    // Read by byte offset and not by field name, so the test pins the layout of the block: at 0x38
    // the high velocity, then the low one. Setting 10 to 90 must store 90, 10.
    std::memcpy(stored, reinterpret_cast<const char*>(&group().params) + 0x38, sizeof stored);
    EXPECT_EQ(stored[0], 90);
    EXPECT_EQ(stored[1], 10);
}

TEST_F(ParameterPanelTest, RestartSettingsWaitForTheNextLoad)
{
    openProjectWithSelection();
    const size_t voices = engineState(instrument()).voices.size();
    auto* maxVoices = dynamic_cast<CBoundSliderProperty*>(findRow(panel(), instrumentSectionName, "Max Voice*"));
    ASSERT_NE(maxVoices, nullptr);
    maxVoices->getSlider().setValue(64, juce::sendNotificationSync);
    EXPECT_EQ(instrument().params.maxVoices, 64);
    EXPECT_EQ(instrument().params.activeMaxVoices, 32);
    EXPECT_EQ(engineState(instrument()).voices.size(), voices);

    const auto path = files.native("saved.vx2");
    mainComponent().saveDocumentTo(juce::String(path));
    waitForTask();
    mainComponent().openDocument(juce::String(path));
    waitForTask();
    EXPECT_EQ(instrument().params.activeMaxVoices, 64);
    EXPECT_EQ(engineState(instrument()).voices.size(), 64u);
}

TEST_F(ParameterPanelTest, ADragIsOneStepAndUndoRestoresTheBlockByteForByte)
{
    XInput input;
    if (!input.isAvailable())
        GTEST_SKIP() << "no X display";
    openProjectWithSelection();
    // Only the instrument section is left open, and messages are pumped to lay it out, because
    // real pointer input needs the slider on screen.
    panel().setSectionOpen(0, true);
    panel().setSectionOpen(1, false);
    panel().setSectionOpen(2, false);
    pumpMessages();
    auto* volume = dynamic_cast<CBoundSliderProperty*>(findRow(panel(), instrumentSectionName, "Volume"));
    ASSERT_NE(volume, nullptr);
    const InstrumentParams before = instrument().params;

    auto& slider = volume->getSlider();
    // The press lands on the thumb itself, at the pixel of the current value and half the height,
    // so that the movement starts from the present volume.
    const auto thumb = juce::Point<int>(static_cast<int>(slider.getPositionOfValue(slider.getValue())),
                                        slider.getHeight() / 2);
    input.press(slider, thumb, 1);
    // Five moves of 12 pixels end 60 pixels to the left. Several are needed to show that the
    // changes of one drag merge into a single step.
    for (int step = 1; step <= 5; ++step)
        input.move(slider, thumb.translated(-12 * step, 0));
    input.release(1);
    // The pointer events come back through the X server, so the lower volume has to be waited for.
    ASSERT_TRUE(XInput::waitUntil([&] { return instrument().params.volume < before.volume; }));
    pumpMessages();

    auto& edits = mainComponent().getDocumentEdits();
    ASSERT_TRUE(edits.undo());
    // Comparing the whole block also catches an undo that restores the volume but disturbs another
    // field.
    EXPECT_EQ(std::memcmp(&instrument().params, &before, sizeof before), 0);
    EXPECT_FALSE(edits.canUndo()); // the whole drag was one step
    ASSERT_TRUE(edits.redo());
    EXPECT_LT(instrument().params.volume, before.volume);
}

TEST_F(ParameterPanelTest, StatusRowTogglesTheGroupAndControllerNamesFollowTheMidiNames)
{
    openProjectWithSelection();
    auto* status = findRow(panel(), groupSectionName, "Status");
    ASSERT_NE(status, nullptr);
    auto* button = childOf<juce::Button>(*status);
    EXPECT_EQ(button->getButtonText(), "Selected");
    button->triggerClick();
    // The click is delivered through the message queue, so the group changes only after messages
    // have been handled.
    XInput::waitUntil([&] { return !instrument().isActive(&group()); });
    EXPECT_FALSE(instrument().isActive(&group()));
    pumpMessages();
    // The row is looked up again because the change of status may rebuild the panel, which would
    // leave the old pointer dangling.
    status = findRow(panel(), groupSectionName, "Status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(childOf<juce::Button>(*status)->getButtonText(), "Not selected");

    const auto names = controllerNames();
    ASSERT_EQ(names.size(), 128);
    // The index is the controller number. Number 3 has no name of its own and shows the numbered
    // form instead.
    EXPECT_EQ(names[1], "Modulation Wheel (coarse)");
    EXPECT_EQ(names[3], "MIDI CC#3");
    EXPECT_EQ(names[127], "Poly Operation");
}

TEST_F(ParameterPanelTest, FileRowNamesTheFilesAndReplacesThemOnlyWhenTheCountsMatch)
{
    openProjectWithSelection(2);
    auto* file = dynamic_cast<CSampleProperty*>(findRow(panel(), sampleSectionName, "File"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getButtonText(), "g0s0.wav;g0s1.wav;");

    group().samples[0]->params.gain = -3.0f;
    const juce::File longer(writeSample("longer.wav"));
    EXPECT_FALSE(file->replaceFiles({ longer }));
    EXPECT_EQ(group().samples[0]->params.gain, -3.0f);

    const juce::File other(writeSample("other.wav"));
    ASSERT_TRUE(file->replaceFiles({ longer, other }));
    // The replacement rebuilt the panel for the new samples.
    file = dynamic_cast<CSampleProperty*>(findRow(panel(), sampleSectionName, "File"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getButtonText(), "longer.wav;other.wav;");
    EXPECT_EQ(group().samples[0]->params.gain, -3.0f); // settings kept
    ASSERT_TRUE(mainComponent().getDocumentEdits().undo());
    EXPECT_EQ(group().samples.size(), 2u);
}

TEST_F(ParameterPanelTest, NameRowsRenameThroughTheHistory)
{
    openProjectWithSelection();
    auto* instrumentName = dynamic_cast<juce::TextPropertyComponent*>(findRow(panel(), instrumentSectionName, "Name"));
    auto* groupName = dynamic_cast<juce::TextPropertyComponent*>(findRow(panel(), groupSectionName, "Name"));
    ASSERT_NE(instrumentName, nullptr);
    ASSERT_NE(groupName, nullptr);
    EXPECT_EQ(instrumentName->getText(), "Strings");

    instrumentName->setText("Piano");
    groupName->setText("Soft");
    EXPECT_EQ(instrument().name, "Piano");
    EXPECT_EQ(group().name, "Soft");
    EXPECT_TRUE(mainComponent().isModified());

    auto& edits = mainComponent().getDocumentEdits();
    ASSERT_TRUE(edits.undo());
    ASSERT_TRUE(edits.undo());
    EXPECT_EQ(instrument().name, "Strings");
    EXPECT_EQ(group().name, "Default Group");
}
