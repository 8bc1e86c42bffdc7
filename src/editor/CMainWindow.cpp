#include "editor/CMainWindow.h"

#include "editor/AppSettings.h"
#include "editor/CMainMenu.h"
#include "editor/EditorColours.h"
#include "editor/EditorCommands.h"
#include "editor/ToolbarIcons.h"
#include "editor/WindowFrame.h"
#include "editor/WindowState.h"

namespace
{
constexpr int toolbarHeight = 50;
constexpr int menuHeight = 22;
// A window manager answers at once; without one there is nothing to wait for.
constexpr int frameRequestTimeoutMs = 300;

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

    // Each of these replaces the native window on X11 (the peer cannot change
    // its title bar, resizability or stacking in place), and a new window has
    // forgotten its frame. They all come before the main component restores
    // the stored window state, so that state meets the window that is shown.
    setUsingNativeTitleBar(true);
    setResizable(true, false);
    setResizeLimits(1000, 700, 10000, 10000);
    setAlwaysOnTop(true);
    setAlwaysOnTop(false);

    mainComponent = new CMainComponent(*this, deviceFailures);
    setContentOwned(mainComponent, false);
    mainComponent->updateTitle();
    mainComponent->addAndMakeVisible(*toolbar);
}

CMainWindow::~CMainWindow()
{
    // The main component stores the window state, so it goes while the window
    // is still complete; the toolbar's buttons listen to the command manager.
    clearContentComponent();
    mainComponent = nullptr;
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

void CMainWindow::restoreWindowState(const juce::String& text)
{
    auto stored = WindowState::parse(text);
    if (!stored)
        stored = WindowState::parse(AppSettings::defaultWindowState);

    // JUCE's own restore reads the frame from the window manager half-way
    // through and then takes off a frame it never added; the placement here
    // looks at the frame once, before the window moves.
    std::optional<juce::BorderSize<int>> frame;
    if (auto* peer = getPeer())
    {
        // With the frame known before the window moves, the window manager's
        // size limits and the window's place both allow for it. The peer reads
        // a published frame each time it moves the unmapped window.
        if (!peer->getFrameSizeIfPresent() && requestFrameExtents(*peer, frameRequestTimeoutMs))
            setBounds(getBounds().translated(1, 0));
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;
    }
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(stored->client);
    const auto screenArea = display != nullptr ? display->userArea : displays.getTotalBounds(true);
    juce::ComponentBoundsConstrainer unlimited;
    auto* constrainer = getConstrainer() != nullptr ? getConstrainer() : &unlimited;
    setBounds(WindowState::boundsToRequest(*stored, frame, *constrainer, screenArea));

    // Full screen is entered once the window shows, so that the bounds it
    // leaves full screen for are the ones just restored.
    if (stored->fullScreen && isShowing())
        setFullScreen(true);
    else
        fullScreenWhenShown = stored->fullScreen;
}

void CMainWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    if (fullScreenWhenShown && isShowing())
    {
        fullScreenWhenShown = false;
        setFullScreen(true);
    }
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
    if (mainComponent != nullptr && !mainComponent->isCommandAvailable(commandId))
        result.setActive(false);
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
