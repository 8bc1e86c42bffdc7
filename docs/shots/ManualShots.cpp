// Takes the manual's screenshots from the real editor: the application starts
// as the editor does, opens the project named first on the command line and
// then walks through its views and dialogs, writing one PNG per picture into
// the folder named second.
//
// A picture whose window or dialog does not appear is left out (the manual
// names it instead); only a main window that never shows the project fails
// the run.
#include "editor/CEditorApp.h"
#include "editor/CMainWindow.h"
#include "editor/EditorCommands.h"

#include <deque>
#include <functional>
#include <iostream>
#include <optional>

namespace
{
namespace ids = EditorCommands;

bool writePng(const juce::Image& image, const juce::File& file)
{
    if (!image.isValid())
        return false;
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

CMainWindow* findMainWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<CMainWindow*>(desktop.getComponent(i)))
            return window;
    return nullptr;
}

juce::TopLevelWindow* findVisibleWindow(const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow(i); window->isVisible() && window->getName() == title)
            return window;
    return nullptr;
}

// One step of the walk: returns true when done, false to be asked again on
// the next tick.
using Step = std::function<bool()>;
} // namespace

class ManualShotsApp : public CEditorApp, private juce::Timer
{
public:
    void initialise(const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        if (args.size() != 2)
        {
            std::cerr << "usage: vorla_manual_shots PROJECT OUT_DIR\n";
            setApplicationReturnValue(2);
            quit();
            return;
        }
        project = juce::File(args[0]);
        outDir = juce::File(args[1]);
        outDir.createDirectory();
        planWalk();
        // Started first: message boxes of the start-up (no audio device on
        // a bare X server) are answered from inside their modal loops.
        startTimer(tickMs);
        CEditorApp::initialise(project.getFullPathName().quoted());
    }

private:
    static constexpr int tickMs = 100;
    static constexpr int walkTimeoutMs = 120000;

    CMainComponent& main() { return window->getMainComponent(); }

    void planWalk()
    {
        // The project is open and its samples are shown.
        steps.push_back([this] {
            window = findMainWindow();
            return window != nullptr && window->isShowing() && !main().isTaskRunning()
                   && main().getDocumentPath().isNotEmpty();
        });
        // The first sample selected, as a click on its row does, so that the
        // keyboard, the map and the sample section show a selection.
        steps.push_back([this] {
            if (auto* table = dynamic_cast<juce::TableListBox*>(&main().getSampleTable()))
                table->selectRow(0);
            return true;
        });
        settle();
        steps.push_back([this] {
            if (!mainVisible())
                return false;
            save("main-window", window->createComponentSnapshot(window->getLocalBounds()));
            save("table", viewArea());
            return true;
        });
        steps.push_back([this] {
            main().performCommand(ids::toggleTableMapView);
            return true;
        });
        settle();
        steps.push_back([this] {
            save("map", viewArea());
            main().performCommand(ids::toggleTableMapView);
            return true;
        });
        for (int section = 0; section < 3; ++section)
            steps.push_back([this, section] {
                savePanelSection(section);
                return true;
            });
        showWindowStep(ids::playerGuiEditor, "Player GUI Editor", "player-gui-editor");
        showWindowStep(ids::preferences, "Preference", "preferences");
        modalStep([this] { main().performCommand(ids::exportInstrument); }, "Export Instrument", "export-dialog", 2);
        modalStep([this] { addDemoSamples(); }, "Sample Mapping", "sample-mapping", 1);
        steps.push_back([this] {
            finish(0);
            return true;
        });
    }

    // A few ticks for layouts and repaints that follow a change.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            steps.push_back([] { return true; });
    }

    bool mainVisible() { return window != nullptr && window->isShowing(); }

    // The tabs, the table or map and the keyboard: the main window without
    // its parameter panel.
    juce::Image viewArea()
    {
        auto& component = main();
        const auto panelLeft = component.getParameterPanel().getX();
        return component.createComponentSnapshot({ 0, 50, panelLeft, component.getHeight() - 50 });
    }

    // One section of the parameter panel opened on its own, pictured whole
    // even where it is longer than the window.
    void savePanelSection(int section)
    {
        auto& panel = main().getParameterPanel();
        const auto names = panel.getSectionNames();
        if (section >= names.size())
            return;
        const auto openness = panel.getOpennessState();
        for (int i = 0; i < names.size(); ++i)
            panel.setSectionOpen(i, i == section);
        static const char* const files[] = { "panel-instrument", "panel-group", "panel-sample" };
        auto* viewport = dynamic_cast<juce::Viewport*>(panel.getChildComponent(0));
        auto* content = viewport != nullptr ? viewport->getViewedComponent() : nullptr;
        if (content != nullptr)
            save(files[section], content->createComponentSnapshot(content->getLocalBounds()));
        else
            save(files[section], panel.createComponentSnapshot(panel.getLocalBounds()));
        if (openness != nullptr)
            panel.restoreOpennessState(*openness);
    }

    // Runs a command that shows a window, pictures the window and hides it.
    void showWindowStep(int commandId, const juce::String& title, const juce::String& file)
    {
        steps.push_back([this, commandId] {
            main().performCommand(commandId);
            waitedTicks = 0;
            return true;
        });
        steps.push_back([this, title, file] {
            auto* shown = findVisibleWindow(title);
            if (shown == nullptr && ++waitedTicks < 30)
                return false;
            if (shown != nullptr)
            {
                save(file, shown->createComponentSnapshot(shown->getLocalBounds()));
                shown->setVisible(false);
            }
            else
                std::cerr << "no window \"" << title << "\": " << file << " left out\n";
            return true;
        });
    }

    // Starts an action that shows a modal dialog, pictures the dialog with
    // this title and closes it with the given result. Other dialogs the
    // action shows are closed unpictured.
    void modalStep(std::function<void()> action, const juce::String& title, const juce::String& file, int result)
    {
        steps.push_back([this, action, title, file, result] {
            expected = { title, file, result };
            waitedTicks = 0;
            // From a message of its own, so that the dialog's modal loop
            // does not run inside this timer's callback.
            juce::MessageManager::callAsync(action);
            return true;
        });
        steps.push_back([this] {
            // A dialog shown without a modal loop is pictured and hidden.
            if (expected.has_value())
                if (auto* shown = findVisibleWindow(expected->title))
                {
                    save(expected->file, shown->createComponentSnapshot(shown->getLocalBounds()));
                    shown->setVisible(false);
                    expected.reset();
                }
            if (expected.has_value() && ++waitedTicks < 50)
                return false;
            if (expected.has_value())
                std::cerr << "no dialog \"" << expected->title << "\": " << expected->file << " left out\n";
            expected.reset();
            return true;
        });
    }

    void addDemoSamples()
    {
        juce::StringArray files;
        for (const auto& f : project.getSiblingFile("Samples").findChildFiles(juce::File::findFiles, false, "pluck-*.wav"))
            files.add(f.getFullPathName());
        files.sort(true);
        main().addSamples(-1, &files);
    }

    // Answers the dialog on top: the expected one is pictured first.
    void answerModal()
    {
        auto* dialog = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        if (dialog == nullptr || !dialog->isShowing())
            return;
        int result = 0;
        if (expected.has_value() && dialog->getName() == expected->title)
        {
            save(expected->file, dialog->createComponentSnapshot(dialog->getLocalBounds()));
            result = expected->result;
            expected.reset();
        }
        else
            std::cerr << "closing \"" << dialog->getName() << "\"\n";
        dialog->exitModalState(result);
    }

    void timerCallback() override
    {
        elapsedMs += tickMs;
        if (elapsedMs > walkTimeoutMs)
        {
            std::cerr << "the editor did not show the project in time\n";
            finish(1);
            return;
        }
        if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        {
            answerModal();
            return;
        }
        if (finished || steps.empty())
            return;
        // Taken out before it runs: the last step ends the walk.
        auto step = steps.front();
        if (step() && !finished)
            steps.pop_front();
    }

    void save(const juce::String& name, const juce::Image& image)
    {
        const auto file = outDir.getChildFile(name + ".png");
        if (!writePng(image, file))
            std::cerr << "could not write " << file.getFullPathName() << "\n";
        else
            ++saved;
    }

    void finish(int status)
    {
        stopTimer();
        finished = true;
        if (status == 0 && saved == 0)
            status = 1;
        std::cout << saved << " screenshots in " << outDir.getFullPathName() << "\n";
        setApplicationReturnValue(status);
        // Straight out: the walk added samples, and no save is wanted.
        quit();
    }

    struct ExpectedDialog
    {
        juce::String title;
        juce::String file;
        int result;
    };

    juce::File project;
    juce::File outDir;
    CMainWindow* window = nullptr;
    std::deque<Step> steps;
    std::optional<ExpectedDialog> expected;
    int waitedTicks = 0;
    int elapsedMs = 0;
    int saved = 0;
    bool finished = false;
};

START_JUCE_APPLICATION(ManualShotsApp)
