#pragma once

#include "EditorWindowFixture.h"
#include "XInput.h"
#include "editor/CKeyboard.h"
#include "support/EngineTestKit.h"

// The editor with a 440 Hz sine mapped over every key (root 69), so key k
// sounds at 440 * 2^((k - 69) / 12) Hz, and its keyboard within reach.
class LivePreviewFixture : public EditorWindowFixture
{
protected:
    static double pitchOf(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

    void openWithSine(CMainComponent::DeviceFailures failures = CMainComponent::DeviceFailures::ignore)
    {
        window = std::make_unique<CMainWindow>(failures);
        window->showWithDefaultToolbar();
        pumpMessages();
        auto& instrument = mainComponent().getInstrument();
        instrument.params.activeDiskStreaming = 0;
        instrument.createVoices();
        engine_test::SampleSetup setup;
        setup.rootKey = 69;
        setup.loopMode = kLoopUntilEnd;
        setup.releaseMs = 1.0f;
        sine = engine_test::addSample(instrument, *instrument.groups.front(), engine_test::sine(44100, 440.0), setup);
        selection().selectOnly(sine); // as adding it in the editor leaves it
        mainComponent().refreshAll();
        window->toFront(true);
        waitForWindowManager();
        XInput::focus(*window);
    }

    CKeyboard& keyboard() { return mainComponent().getKeyboard(); }

    // The middle of a white key's lower part, or of a black key.
    juce::Point<int> keyPoint(int note)
    {
        const auto range = keyboard().getKeyPosition(note, 0.0f);
        const bool black = juce::MidiMessage::isMidiNoteBlack(note);
        return { juce::roundToInt(black ? range.getStart() + range.getLength() / 2.0f
                                        : note * keyboard().getWidth() / 128.0f + keyboard().getWidth() / 256.0f),
                 black ? keyboard().getHeight() / 4 : keyboard().getHeight() - 6 };
    }

    MSample* sine = nullptr;
    XInput x;
};
