#include "editor/CMainWindow.h"

#include "editor/AppSettings.h"
#include "editor/CMainMenu.h"
#include "editor/EditorColours.h"
#include "editor/EditorCommands.h"
#include "editor/ToolbarIcons.h"

namespace
{
constexpr int toolbarHeight = 50;
constexpr int menuHeight = 22;

// The recent files as stored when the program started.
juce::StringArray storedRecentFiles()
{
    const auto settings = AppSettings::openApplicationSettings();
    return AppSettings::existingRecentFiles(*settings);
}
} // namespace

CMainWindow::CMainWindow(CMainComponent::DeviceFailures deviceFailures)
    : juce::DocumentWindow("Vorla Sampler Editor", EditorColours::background, juce::DocumentWindow::allButtons, true)
{
    toolbar = std::make_unique<juce::Toolbar>();
    toolbar->setStyle(juce::Toolbar::iconsOnly);

    mainMenu = std::make_unique<CMainMenu>(*this, storedRecentFiles());
    auto& commandManager = mainMenu->getCommandManager();
    // Toolbar buttons and keys reach this window whichever window has focus.
    commandManager.setFirstCommandTarget(this);
    addKeyListener(commandManager.getKeyMappings());
    setMenuBar(mainMenu.get(), menuHeight);

    mainComponent = new CMainComponent(*this, deviceFailures);
    setContentOwned(mainComponent, false);
    mainComponent->updateTitle();
    mainComponent->addAndMakeVisible(*toolbar);

    setUsingNativeTitleBar(true);
    setResizable(true, false);
    setResizeLimits(1000, 700, 10000, 10000);

    setAlwaysOnTop(true);
    setAlwaysOnTop(false);
}

CMainWindow::~CMainWindow()
{
    // The main component stores the window state, so it goes while the window
    // is still complete; the toolbar's buttons listen to the command manager.
    clearContentComponent();
    toolbar.reset();
    setMenuBar(nullptr);
    removeKeyListener(mainMenu->getCommandManager().getKeyMappings());
    mainMenu->getCommandManager().setFirstCommandTarget(nullptr);
    mainMenu.reset();
}

void CMainWindow::showWithDefaultToolbar()
{
    toolbar->addDefaultItems(*this);
    setVisible(true);
}

juce::ApplicationCommandManager& CMainWindow::getCommandManager()
{
    return mainMenu->getCommandManager();
}

void CMainWindow::resized()
{
    if (toolbar != nullptr)
        toolbar->setBounds(0, 0, getWidth(), toolbarHeight);
    juce::DocumentWindow::resized();
}

void CMainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

juce::ApplicationCommandTarget* CMainWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void CMainWindow::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    for (int id = EditorCommands::firstCommand; id <= EditorCommands::lastCommand; ++id)
        commands.add(id);
}

void CMainWindow::getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    if (const auto* info = getCommandManager().getCommandForID(commandId))
        result = *info;
}

bool CMainWindow::perform(const InvocationInfo& info)
{
    mainComponent->performCommand(info.commandID);
    return true;
}

void CMainWindow::getAllToolbarItemIds(juce::Array<int>& ids)
{
    ids.addArray(EditorCommands::toolbarItemIds());
}

void CMainWindow::getDefaultItemSet(juce::Array<int>& ids)
{
    ids.addArray(EditorCommands::toolbarItemIds());
}

juce::ToolbarItemComponent* CMainWindow::createItem(int itemId)
{
    const auto* info = getCommandManager().getCommandForID(itemId);
    if (info == nullptr)
        return nullptr;

    auto* button = new juce::ToolbarButton(itemId, info->shortName, createToolbarIcon(itemId), nullptr);
    button->setCommandToTrigger(&getCommandManager(), itemId, true);
    return button;
}
