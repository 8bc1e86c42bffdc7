#include "EditorWindowFixture.h"
#include "ModalScript.h"
#include "editor/CKeyboard.h"
#include "model/MInstrument.h"
#include "model/NoteNames.h"
#include "params/CNoteProperty.h"
#include "support/EngineTestKit.h"

namespace
{
class NoteNamingTest : public EditorWindowFixture
{
protected:
    // The panel row with this label, its section opened first.
    CNoteProperty* noteRow(int section, const juce::String& label)
    {
        auto& panel = mainComponent().getParameterPanel();
        panel.setSectionOpen(section, true);
        pumpMessages();
        return findRow(panel, label);
    }

    static CNoteProperty* findRow(juce::Component& root, const juce::String& label)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* row = dynamic_cast<CNoteProperty*>(child); row != nullptr && row->getName() == label)
                return row;
            if (auto* found = findRow(*child, label))
                return found;
        }
        return nullptr;
    }
};
} // namespace

// The key switch row names its key as the keyboard labels it, with the number
// beside it, and takes a name typed into it.
TEST_F(NoteNamingTest, KeySwitchRowShowsTheKeyboardsNameAndTheNumber)
{
    openWindow();
    auto& main = mainComponent();
    selection().currentGroup()->params.selectKey = 24;
    main.rebuildPanels();
    auto* row = noteRow(1, "- Key Switch");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getSlider().getTextFromValue(24.0), "C0 (24)");

    auto& keyboard = main.getKeyboard();
    keyboard.setSize(1400, 60);
    EXPECT_TRUE(row->getSlider().getTextFromValue(24.0).startsWith(keyboard.getWhiteNoteText(24)));
    keyboard.setSize(1200, 60);
    EXPECT_EQ("C" + keyboard.getWhiteNoteText(24), juce::String(NoteNames::name(24)));

    for (const auto& [typed, note] : { std::pair { "C#0", 25 }, std::pair { "37", 37 }, std::pair { "D1 (38)", 38 } })
        EXPECT_EQ(row->getSlider().getValueFromText(typed), note) << typed;
    // What is not a note keeps the key shown.
    EXPECT_EQ(row->getSlider().getValueFromText("X9"), 24.0);
}

// The table's root note column names the note the same way.
TEST_F(NoteNamingTest, TableRootNoteShowsNameAndNumber)
{
    openWindow();
    auto& instrument = mainComponent().getInstrument();
    engine_test::SampleSetup setup;
    setup.rootKey = 60;
    engine_test::addSample(instrument, *instrument.groups.front(), engine_test::sine(4410, 440.0), setup);
    mainComponent().refreshAll();
    pumpMessages();
    auto* table = dynamic_cast<juce::TableListBox*>(&mainComponent().getSampleTable());
    ASSERT_NE(table, nullptr);
    auto* slider = dynamic_cast<juce::Slider*>(table->getCellComponent(3, 0));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getTextFromValue(slider->getValue()), "C3 (60)");
}
