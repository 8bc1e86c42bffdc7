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

    static std::unique_ptr<juce::PropertiesFile> readSettings() { return AppSettings::openApplicationSettings(); }

    static void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(50); }

    std::unique_ptr<CMainWindow> window;
};
