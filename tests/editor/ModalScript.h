/*
 * Answers modal dialogs from a 10 ms timer that keeps firing while the tested operation blocks in
 * a dialog's loop. Steps are queued before the operation starts; each tick hands the frontmost
 * unanswered dialog to the next step. Afterwards a test reads what was seen and whether steps
 * remain.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>

// Answers the modal dialogs an operation shows, one step per dialog in the
// order they appear. The steps run from the dialogs' own modal loops, as a
// user's clicks would.
class ModalScript : private juce::Timer
{
public:
    using Step = std::function<void(juce::Component& dialog)>;

    ~ModalScript() override { stopTimer(); }

    ModalScript& then(Step step)
    {
        steps.push_back(std::move(step));
        startTimer(10);
        return *this;
    }

    // Clicks the dialog's button with this text.
    static Step click(const juce::String& buttonText)
    {
        return [buttonText](juce::Component& dialog) { clickButton(dialog, buttonText); };
    }
    // Remembers the dialog's description (an alert window's title and message).
    Step record(Step step)
    {
        // The step keeps a pointer to this script, so it must not outlive it.
        return [this, step](juce::Component& dialog)
        {
            // Read first, since the step may close the dialog.
            seen.add(dialog.getDescription());
            step(dialog);
        };
    }

    static bool clickButton(juce::Component& root, const juce::String& text)
    {
        if (auto* button = findButton(root, text))
        {
            // The click is posted, not run here, so the dialog is still open when the step
            // returns.
            button->triggerClick();
            return true;
        }
        ADD_FAILURE() << "no button " << text << " in " << root.getName();
        return false;
    }

    static juce::Button* findButton(juce::Component& root, const juce::String& text)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* found = findButton(*child, text))
                return found;
        }
        return nullptr;
    }

    template <typename T>
    static T* findChild(juce::Component& root)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* match = dynamic_cast<T*>(child))
                return match;
            if (auto* found = findChild<T>(*child))
                return found;
        }
        return nullptr;
    }

    // Also true if nothing was queued; a step counts as soon as it starts.
    bool done() const { return steps.empty(); }
    juce::StringArray seen;
    int dialogsAnswered = 0;

private:
    void timerCallback() override
    {
        auto* dialog = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        // An answered dialog may take some ticks to close and must not use up the next step.
        if (dialog == nullptr || steps.empty() || dialog == lastDialog.getComponent())
            return;
        lastDialog = dialog;
        auto step = std::move(steps.front());
        // Removed before it runs, so a tick in a nested modal loop finds the following step.
        steps.pop_front();
        ++dialogsAnswered;
        step(*dialog);
        if (steps.empty())
            stopTimer();
    }

    std::deque<Step> steps;
    // Becomes null when the dialog is deleted, so a later dialog at the same address is not
    // mistaken for it.
    juce::Component::SafePointer<juce::Component> lastDialog;
};
