#pragma once

#include "DocumentFixture.h"
#include "XInput.h"
#include "editor/CDocumentEdits.h"
#include "editor/CMapping.h"
#include "editor/CTabbar.h"
#include "editor/EditorCommands.h"
#include "support/EngineTestKit.h"

#include <cstring>

// The editor with its views in reach: the map laid out 1280 x 640 (10
// pixels a key, 5 a velocity), zones added in memory, and mouse events for
// the views, synthesized as JUCE delivers them or sent through the X server.
class MapViewFixture : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        openWindow();
        window->setBounds(20, 20, 1500, 860);
        window->toFront(true);
        waitForWindowManager();
        showMap(true);
        clearZones();
    }

    void showMap(bool mapShown)
    {
        if (map().isVisible() != mapShown)
            mainComponent().performCommand(EditorCommands::toggleTableMapView);
        map().setBounds(10, 88, 1280, 640);
        pumpMessages();
    }

    CMapping& map() { return dynamic_cast<CMapping&>(mainComponent().getMapView()); }
    juce::TableListBox& table() { return dynamic_cast<juce::TableListBox&>(mainComponent().getSampleTable()); }
    CDocumentEdits& edits() { return mainComponent().getDocumentEdits(); }
    MGroup& group() { return *selection().currentGroup(); }

    void clearZones()
    {
        auto& g = group();
        while (!g.samples.empty())
            instrument().removeSample(&g, g.samples.back().get());
        selection().keepValid(instrument()); // removed outside the edits
        edits().clearHistory();
        mainComponent().refreshAll();
    }

    // A zone of its own sample; nothing is selected afterwards.
    MSample* addZone(int keyLow, int keyHigh, int velocityLow = 0, int velocityHigh = 127)
    {
        engine_test::SampleSetup setup;
        setup.keyLow = keyLow;
        setup.keyHigh = keyHigh;
        setup.velocityLow = velocityLow;
        setup.velocityHigh = velocityHigh;
        MSample* sample = engine_test::addSample(instrument(), group(), engine_test::sine(500, 440.0), setup);
        selection().setSamplesOf(group(), {});
        edits().clearHistory();
        mainComponent().refreshAll();
        return sample;
    }

    static std::array<int, 4> zoneOf(const MSample& s)
    {
        return { s.params.keyLow, s.params.keyHigh, s.params.velocityLow, s.params.velocityHigh };
    }

    // A mouse event over a component as JUCE builds it from the X server's.
    static juce::MouseEvent mouseAt(juce::Component& c, juce::Point<int> at, juce::Point<int> down,
                                    juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                    int clicks = 1)
    {
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods, 1.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &c, &c, time, down.toFloat(), time, clicks, false);
    }

    // Press, drag through the points and release, as one gesture of the mouse.
    void dragOnMap(juce::Point<int> from, std::initializer_list<juce::Point<int>> through, bool shift = false)
    {
        auto mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                       (shift ? juce::ModifierKeys::shiftModifier : 0));
        map().mouseDown(mouseAt(map(), from, from, mods));
        juce::Point<int> last = from;
        for (const auto& point : through)
        {
            map().mouseDrag(mouseAt(map(), point, from, mods));
            last = point;
        }
        map().mouseUp(mouseAt(map(), last, from, mods.withoutMouseButtons()));
        pumpMessages();
    }
    void clickOnMap(juce::Point<int> at, bool shift = false) { dragOnMap(at, {}, shift); }

    juce::Colour mapPixel(int x, int y)
    {
        return map().createComponentSnapshot(map().getLocalBounds(), true, 1.0f).getPixelAt(x, y);
    }

    // The pop-up menu open now (a modal window whose children are its items,
    // in menu order, the section header first), or null after the timeout.
    static juce::Component* openMenu()
    {
        juce::Component* menu = nullptr;
        XInput::waitUntil(
            [&]
            {
                menu = juce::ModalComponentManager::getInstance()->getModalComponent(0);
                return menu != nullptr && menu->isShowing();
            });
        return menu;
    }

    // Clicks the item at index (counting the header) of the open menu through the X server.
    void chooseMenuItem(int index)
    {
        auto* menu = openMenu();
        ASSERT_NE(menu, nullptr) << "no menu opened";
        ASSERT_GT(menu->getNumChildComponents(), index);
        auto* item = menu->getChildComponent(index);
        XInput::pump(300); // menus ignore clicks in their first moments
        x.press(*item, item->getLocalBounds().getCentre(), 1);
        x.release(1);
        XInput::waitUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    }

    // Clicks a button of the next alert box that shows, passing over other
    // modal windows such as pop-up menus.
    class AlertAnswer : private juce::Timer
    {
    public:
        explicit AlertAnswer(juce::String button) : buttonText(std::move(button)) { startTimer(10); }
        ~AlertAnswer() override { stopTimer(); }
        bool answered = false;

    private:
        void timerCallback() override
        {
            auto* box = dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
            if (box == nullptr)
                return;
            stopTimer();
            answered = ModalScript::clickButton(*box, buttonText);
        }
        juce::String buttonText;
    };

    XInput x;
};
