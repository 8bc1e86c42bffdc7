#pragma once

#include "editor/AppSettings.h"
#include "editor/CMainComponent.h"
#include "editor/CMainWindow.h"

#include <gtest/gtest.h>

// A main window on a settings folder that starts empty for every test.
class EditorWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override { settingsFolder().deleteRecursively(); }

    void TearDown() override
    {
        window.reset();
        settingsFolder().deleteRecursively();
    }

    static juce::File settingsFolder()
    {
        return AppSettings::applicationOptions().getDefaultFile().getParentDirectory();
    }

    CMainWindow& openWindow()
    {
        window = std::make_unique<CMainWindow>(CMainComponent::DeviceFailures::ignore);
        window->showWithDefaultToolbar();
        pumpMessages();
        return *window;
    }

    // Closes the window as shutdown does, which writes the settings.
    void closeWindow()
    {
        window.reset();
        pumpMessages();
    }

    CMainComponent& mainComponent() { return window->getMainComponent(); }
    // The current group and the selected samples the views show.
    CSelection& selection() { return mainComponent().getDocumentEdits().getSelection(); }

    static std::unique_ptr<juce::PropertiesFile> readSettings() { return AppSettings::openApplicationSettings(); }

    static void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(50); }

    // The window manager tells the frame and the window's final place some
    // time after the window is shown or moved; a user never closes faster.
    void waitForWindowManager()
    {
        for (int i = 0; i < 100 && !window->getPeer()->getFrameSizeIfPresent(); ++i)
            pumpMessages();
        for (int i = 0; i < 6; ++i)
            pumpMessages();
    }

    std::unique_ptr<CMainWindow> window;
};
