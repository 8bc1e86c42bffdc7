// While a background task runs, nothing but the task changes the instrument:
// keys meant for a focused view, the Player GUI Editor and a new audio device
// are refused or wait for the task's end. A load or an import holds the
// instrument for its whole run and may wait for the message thread (a folder
// chooser), so an edit that waited for the task would never end: every case
// runs under a watchdog that ends the program when it hangs.
#include "MapViewFixture.h"
#include "../guieditor/GuiEditorTestSupport.h"
#include "../guieditor/ShownGuiEditor.h"
#include "ModalScript.h"
#include "RateOnlyDevice.h"
#include "editor/EditorCommands.h"
#include "guieditor/CGUIEditor.h"
#include "guieditor/ColourProperty.h"
#include "support/ExsBuilder.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <tuple>

namespace
{
enum class Task
{
    loadAskingForFolder,
    save,
    exsImportAskingForFolder
};

enum class Act
{
    guiEditorNudge,
    guiEditorColour,
    guiEditorLayoutImport,
    mapArrowKey,
    mapDelete,
    deviceChange
};

const char* nameOf(Task task)
{
    switch (task)
    {
    case Task::loadAskingForFolder: return "Load";
    case Task::save: return "Save";
    case Task::exsImportAskingForFolder: return "ExsImport";
    }
    return "";
}

const char* nameOf(Act act)
{
    switch (act)
    {
    case Act::guiEditorNudge: return "GuiEditorNudge";
    case Act::guiEditorColour: return "GuiEditorColour";
    case Act::guiEditorLayoutImport: return "GuiEditorLayoutImport";
    case Act::mapArrowKey: return "MapArrowKey";
    case Act::mapDelete: return "MapDelete";
    case Act::deviceChange: return "DeviceChange";
    }
    return "";
}

// Ends the test program when the case has not finished in time: a hang
// would otherwise stop the whole run without a word.
class Watchdog
{
public:
    Watchdog(std::string what, int seconds)
        : thread(
              [this, what, seconds]
              {
                  std::unique_lock<std::mutex> lock(mutex);
                  if (!woken.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished; }))
                  {
                      std::fprintf(stderr, "HANG: %s did not end within %d s\n", what.c_str(), seconds);
                      std::_Exit(3);
                  }
              })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        woken.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool finished = false;
    std::thread thread; // last: starts once the rest exists
};

// What the document shows of the changes the acts would make.
struct DocumentState
{
    size_t groups = 0;
    std::vector<std::array<int, 4>> zones; // of the first group
    std::string layoutText;
    juce::uint32 themeColour = 0;
};

class EditsDuringTasksTest : public MapViewFixture, public ::testing::WithParamInterface<std::tuple<Act, Task>>
{
protected:
    Act act() const { return std::get<0>(GetParam()); }
    Task task() const { return std::get<1>(GetParam()); }
    bool actsInGuiEditor() const
    {
        return act() == Act::guiEditorNudge || act() == Act::guiEditorColour || act() == Act::guiEditorLayoutImport;
    }

    DocumentState documentState()
    {
        DocumentState state;
        state.groups = instrument().groups.size();
        for (const auto& s : instrument().groups.front()->samples)
            state.zones.push_back(zoneOf(*s));
        state.layoutText = instrument().layoutText;
        state.themeColour = instrument().params.themeColour;
        return state;
    }

    // What the user does while the task runs; focused is who has the
    // keyboard focus then.
    void perform(juce::Component* focused)
    {
        switch (act())
        {
        case Act::guiEditorNudge:
            guiEditor->getOverlay().keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
            break;
        case Act::guiEditorColour:
            if (auto* theme = dynamic_cast<ColourProperty*>(
                    guieditortest::findRow(guiEditor->getPropertyPanel(), "theme color")))
                theme->setColour(juce::Colours::red);
            else
                ADD_FAILURE() << "no theme colour row";
            break;
        case Act::guiEditorLayoutImport:
            guiEditor->layoutImported("<player width=\"200\" height=\"100\"><images/></player>");
            break;
        case Act::mapArrowKey:
            if (focused != nullptr)
                focused->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
            break;
        case Act::mapDelete:
            if (focused != nullptr)
            {
                ModalScript confirm; // the map asks first
                confirm.then(ModalScript::click("OK"));
                focused->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
                questionsAsked += confirm.dialogsAnswered;
            }
            break;
        case Act::deviceChange:
            mainComponent().getAudioHost().deviceCallback().audioDeviceAboutToStart(&newDevice);
            rateDuringTask = instrument().sampleRate();
            break;
        }
    }

    // Answers the task's choosers (and a message it may show) without choosing.
    static ModalScript::Step dismiss()
    {
        return [](juce::Component& dialog)
        {
            for (const auto* text : { "Cancel", "OK" })
                if (auto* button = ModalScript::findButton(dialog, text))
                {
                    button->triggerClick();
                    return;
                }
        };
    }

    CGUIEditor* guiEditor = nullptr;
    RateOnlyDevice newDevice { 22050.0 };
    float rateDuringTask = 0.0f;
    int questionsAsked = 0;
};

TEST_P(EditsDuringTasksTest, NothingButTheTaskChangesTheInstrument)
{
    const auto project = writeProject("Doc.vx2", 1, 2);
    mainComponent().openDocument(project);
    waitForTask();
    ASSERT_EQ(instrument().groups.front()->samples.size(), 2u);
    if (actsInGuiEditor())
    {
        guiEditor = shownGuiEditor(mainComponent());
        ASSERT_NE(guiEditor, nullptr);
        ASSERT_FALSE(guiEditor->getPanel().controls.isEmpty());
        guiEditor->getOverlay().select(guiEditor->getPanel().controls.getFirst());
    }
    else
    {
        selection().setSamplesOf(group(), { group().samples.front().get() });
        mainComponent().selectionChanged(false);
        window->toFront(true);
        map().grabKeyboardFocus();
        pumpMessages();
        if (act() != Act::deviceChange)
        {
            ASSERT_TRUE(map().hasKeyboardFocus(false));
        }
    }
    const float rateBefore = instrument().sampleRate();
    DocumentState before = documentState();

    const Watchdog watchdog(std::string(nameOf(act())) + " during " + nameOf(task()), 25);
    juce::Component::SafePointer<juce::Component> focused;
    ModalScript choosers;
    switch (task())
    {
    case Task::save:
        mainComponent().saveDocumentTo(files.native("Saved.vx2"));
        ASSERT_TRUE(mainComponent().isTaskRunning());
        before = documentState(); // with the layout as the save stores it
        focused = juce::Component::getCurrentlyFocusedComponent();
        perform(focused);
        break;
    case Task::loadAskingForFolder:
    case Task::exsImportAskingForFolder:
    {
        // The task asks for a folder while it holds the instrument; the user
        // acts while the chooser is open, then cancels it.
        choosers.then(
            [this, &focused](juce::Component& dialog)
            {
                perform(focused);
                dismiss()(dialog);
            });
        for (int i = 0; i < 4; ++i)
            choosers.then(dismiss());
        if (task() == Task::loadAskingForFolder)
        {
            const juce::File away(files.native("away"));
            ASSERT_TRUE(away.createDirectory());
            for (const auto* name : { "g0s0.wav", "g0s1.wav" })
                ASSERT_TRUE(juce::File(files.native(name)).moveFileTo(away.getChildFile(name)));
            mainComponent().openDocument(project);
            before.zones.clear(); // the samples stay missing: the chooser is cancelled
        }
        else
        {
            writeSample("aah.wav");
            ExsBuilder exs(false);
            exs.header("Choir", 1, 1, 1);
            exs.zone(0, 60, 0, 0, 0, 48, 72, 0, 127, 0, 0, 0, 0, 0, 0, 0);
            exs.group(0, 0, 127, 1, 0, 0, 0, 0, 0, 127);
            exs.sample("aah.wav", files.native("nowhere").c_str());
            // In a folder of its own, so that the sample is in none of the
            // places the import looks before it asks.
            ASSERT_TRUE(juce::File(files.native("instrument")).createDirectory());
            files.write("instrument/Choir.exs", exs.bytes);
            mainComponent().importExsFile(juce::File(files.native("instrument/Choir.exs")));
        }
        ASSERT_TRUE(mainComponent().isTaskRunning());
        focused = juce::Component::getCurrentlyFocusedComponent();
        break;
    }
    }
    waitForTask();

    EXPECT_GE(choosers.dialogsAnswered, task() == Task::save ? 0 : 1) << "the task asked for no folder";
    if (act() == Act::deviceChange)
    {
        EXPECT_EQ(rateDuringTask, rateBefore) << "the new rate reached the groups during the task";
        EXPECT_EQ(instrument().sampleRate(), 22050.0f) << "the new rate waits for the task's end";
        return;
    }
    EXPECT_FALSE(mainComponent().getDocumentEdits().canUndo()) << "an edit was recorded during the task";
    EXPECT_EQ(questionsAsked, 0) << "a key reached a view during the task";
    auto after = documentState();
    if (task() == Task::exsImportAskingForFolder)
    {
        EXPECT_EQ(after.groups, before.groups + 1);
    }
    EXPECT_EQ(after.zones, before.zones) << "the zones changed during the task";
    EXPECT_EQ(after.layoutText, before.layoutText) << "the layout changed during the task";
    EXPECT_EQ(after.themeColour, before.themeColour) << "the theme changed during the task";
    if (guiEditor != nullptr)
    {
        EXPECT_FALSE(guiEditor->isLocked());
        EXPECT_EQ(guiEditor->getPanel().getWidth(), 593) << "a refused change is taken back";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryActDuringEveryTask, EditsDuringTasksTest,
    ::testing::Combine(::testing::Values(Act::guiEditorNudge, Act::guiEditorColour, Act::guiEditorLayoutImport,
                                         Act::mapArrowKey, Act::mapDelete, Act::deviceChange),
                       ::testing::Values(Task::loadAskingForFolder, Task::save, Task::exsImportAskingForFolder)),
    [](const ::testing::TestParamInfo<std::tuple<Act, Task>>& info)
    { return std::string(nameOf(std::get<0>(info.param))) + "During" + nameOf(std::get<1>(info.param)); });
} // namespace
