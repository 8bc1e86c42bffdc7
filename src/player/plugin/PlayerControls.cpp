#include "player/plugin/PlayerControls.h"

#include "model/ParameterChange.h"
#include "player/layout/LayoutValues.h"
#include "player/layout/PlayerActionIds.h"
#include "player/plugin/ControlMapping.h"
#include "player/plugin/PlayerEdits.h"
#include "player/plugin/PlayerProcessor.h"

#include <cmath>

namespace
{
const juce::Identifier actionProperty(layoutPropertyName(LayoutProperty::Action));
const juce::Identifier targetsProperty(layoutPropertyName(LayoutProperty::TargetGroups));
const juce::Identifier noteProperty(layoutPropertyName(LayoutProperty::Note));

namespace ButtonAction = PlayerActionIds::Button;
namespace LabelAction = PlayerActionIds::Label;
constexpr int meterAllLeft = 33, meterAllRight = 34;
constexpr int noteVelocity = 100;

// Silence has no finite logarithm, so a zero peak reads as -100 dB. A peak of 0.5 gives about -6
// dB.
float decibelsOf(float peak)
{
    return peak > 0.0f ? 20.0f * std::log10(peak) : -100.0f;
}
} // namespace

// From here on the panel's keyboard reports its notes to this object, and the timer fires about
// every 50 ms, or 20 times a second.
PlayerControls::PlayerControls(PlayerProcessor& p, CPlayerGUI& gui) : processor(p), panel(gui)
{
    panel.getKeyboardState().addListener(this);
    startTimer(50);
}

// The panel must still exist here, because its keyboard state holds a pointer to this listener
// until it is removed. PlayerEditor ensures this by declaring the panel before the controls.
PlayerControls::~PlayerControls()
{
    panel.getKeyboardState().removeListener(this);
}

int PlayerControls::actionOf(const juce::Component& control)
{
    const auto* value = control.getProperties().getVarPointer(actionProperty);
    // Only numeric properties count: a missing property or one stored as text gives -1, and a
    // double is cut to its whole part.
    return value != nullptr && (value->isInt() || value->isInt64() || value->isDouble()) ? static_cast<int>(*value)
                                                                                         : -1;
}

std::vector<MGroup*> PlayerControls::targetsOf(const juce::Component& control) const
{
    auto& instrument = processor.getInstrument();
    const auto text = control.getProperties()[targetsProperty].toString();
    std::vector<MGroup*> targets;
    if (text.isEmpty() || text == "-1")
    {
        if (MGroup* current = processor.currentGroup())
            targets.push_back(current);
        return targets;
    }
    const auto bits = static_cast<juce::uint64>(text.getLargeIntValue());
    for (size_t i = 0; i < instrument.groups.size() && i < 64; ++i)
        if ((bits >> i) & 1u)
            targets.push_back(instrument.groups[i].get());
    return targets;
}

void PlayerControls::showInstrumentState()
{
    // The audio thread writes the words controllers drive: read them still.
    PlayerEdits::readStill(processor.getInstrument(), [this] { showValues(); });
    // This runs after the hold on the instrument has ended, since refreshLabels takes its own when
    // it reads the active groups.
    refreshLabels();
}

// Must run inside readStill, as showInstrumentState does it. Where a control addresses several
// groups, the first one supplies the shown value. A control whose action has no stored value keeps
// its present setting, apart from the pitch bend knob.
void PlayerControls::showValues()
{
    auto& instrument = processor.getInstrument();
    for (auto* knob : panel.knobs)
    {
        const int action = actionOf(*knob);
        const auto targets = targetsOf(*knob);
        if (const auto position = ControlMapping::currentKnobPosition(instrument, action,
                                                                      targets.empty() ? nullptr : targets.front()))
            knob->setValue(*position, juce::dontSendNotification);
        else if (action == PlayerActionIds::pitchBendId)
            knob->setValue(0.5, juce::dontSendNotification); // pitch bend rests in the middle
    }
    for (auto* fader : panel.faders)
    {
        const auto targets = targetsOf(*fader);
        if (const auto position = ControlMapping::currentKnobPosition(instrument, actionOf(*fader),
                                                                      targets.empty() ? nullptr : targets.front()))
            fader->setValue(*position, false);
    }
    for (auto* combo : panel.combos)
    {
        const auto targets = targetsOf(*combo);
        if (const auto item = ControlMapping::currentChoiceItem(instrument, actionOf(*combo),
                                                                targets.empty() ? nullptr : targets.front()))
            combo->setSelectedId(*item, juce::dontSendNotification);
    }
    for (auto* button : panel.buttons)
    {
        const int action = actionOf(*button);
        // Ids below toggleReleaseTrigger are one-shot commands with no state to show, and a button
        // that does not toggle on a click cannot display one.
        if (action < ButtonAction::toggleReleaseTrigger || !button->getClickingTogglesState())
            continue;
        const auto targets = targetsOf(*button);
        if (targets.empty())
            continue;
        const auto& params = targets.front()->params;
        const bool on = action == ButtonAction::toggleReleaseTrigger ? params.releaseTrigger != 0
                        : action == ButtonAction::toggleDisabled     ? params.disabled != 0
                                                                     : instrument.isActive(targets.front());
        button->setToggleState(on, juce::dontSendNotification);
    }
}

// Knobs and faders share this path. An unknown id makes applyKnob return false, which is ignored,
// so such a control simply does nothing.
void PlayerControls::knobMoved(const juce::Component& control, float position)
{
    ControlMapping::applyKnob(processor.getInstrument(), actionOf(control), position, targetsOf(control));
}

void PlayerControls::sliderValueChanged(juce::Slider* slider)
{
    knobMoved(*slider, static_cast<float>(slider->getValue()));
}

void PlayerControls::faderValueChanged(RFader* fader, bool)
{
    knobMoved(*fader, fader->getValue());
}

void PlayerControls::comboBoxChanged(juce::ComboBox* combo)
{
    // The change reaches each target group, not just the one whose value the combo shows. With
    // nothing selected the item id is 0, which choiceValue refuses.
    ControlMapping::applyChoice(processor.getInstrument(), actionOf(*combo), combo->getSelectedId(),
                                targetsOf(*combo));
}

void PlayerControls::buttonStateChanged(juce::Button* button)
{
    if (actionOf(*button) != ButtonAction::triggerNote)
        return;
    // The note sounds while the button is held.
    const int note = juce::jlimit(0, 127, static_cast<int>(button->getProperties().getWithDefault(noteProperty, 60)));
    const bool down = button->getState() == juce::Button::buttonDown;
    // JUCE also reports hover changes here, so the "sounding" property remembers whether a note-on
    // was sent. Each press then gives one note-on and one note-off, however many state changes
    // come between. A missing property reads as false.
    const bool sounding = button->getProperties()["sounding"];
    if (down != sounding)
    {
        processor.getInstrument().pushEvent(down ? 0x90 : 0x80, 0, static_cast<uint8_t>(note),
                                            down ? noteVelocity : 0);
        button->getProperties().set("sounding", down);
    }
}

void PlayerControls::buttonClicked(juce::Button* button)
{
    auto& instrument = processor.getInstrument();
    switch (const int action = actionOf(*button))
    {
    case ButtonAction::instrumentList: showInstrumentMenu(); break;
    case ButtonAction::groupList: showGroupMenu(); break;
    case ButtonAction::loadFromFile:
    {
        juce::FileChooser chooser("Load Instrument", processor.getInstrumentFile(), "*.vxn");
        // Cancelling the dialog leaves the loaded instrument as it is.
        if (chooser.browseForFileToOpen())
            processor.loadInstrument(chooser.getResult());
        break;
    }
    case ButtonAction::previousInstrument: stepInstrument(-1); break;
    case ButtonAction::nextInstrument: stepInstrument(1); break;
    case ButtonAction::previousGroup: stepGroup(-1); break;
    case ButtonAction::nextGroup: stepGroup(1); break;
    // Notes may sound on any MIDI channel, so both messages are queued for all sixteen.
    case ButtonAction::panic:
        for (uint8_t channel = 0; channel < 16; ++channel)
        {
            instrument.pushEvent(0xB0, channel, 120, 0); // all sound off
            instrument.pushEvent(0xB0, channel, 123, 0); // all notes off
        }
        break;
    case ButtonAction::toggleReleaseTrigger:
    case ButtonAction::toggleDisabled:
    case ButtonAction::toggleSelection: toggleGroups(*button, action); break;
    // The note trigger also ends up here, because buttonStateChanged has already handled its press
    // and release.
    default: break;
    }
}

void PlayerControls::toggleGroups(const juce::Component& control, int action)
{
    auto& instrument = processor.getInstrument();
    // The targets are a separate list, so activating or deactivating a group does not disturb the
    // loop. Each group flips its own state: one on and one off become one off and one on.
    for (auto* group : targetsOf(control))
    {
        if (action == ButtonAction::toggleReleaseTrigger)
            changeParameter(instrument, *group, parameterField(&GroupParams::releaseTrigger),
                            group->params.releaseTrigger != 0 ? 0 : 1);
        else if (action == ButtonAction::toggleDisabled)
            changeParameter(instrument, *group, parameterField(&GroupParams::disabled),
                            group->params.disabled != 0 ? 0 : 1);
        else if (instrument.isActive(group))
            instrument.deactivateGroup(group);
        else
            instrument.activateGroup(group);
    }
    // Toggling the selection changes the text of labels that list the selected groups.
    refreshLabels();
}

void PlayerControls::stepGroup(int step)
{
    auto& instrument = processor.getInstrument();
    const int count = static_cast<int>(instrument.groups.size());
    if (count == 0)
        return;
    processor.setCurrentGroupIndex((processor.getCurrentGroupIndex() + step + count) % count);
    showInstrumentState();
}

void PlayerControls::stepInstrument(int step)
{
    const auto files = processor.instrumentList();
    if (files.isEmpty())
        return;
    const int index = files.indexOf(processor.getInstrumentFile());
    // When the loaded file is not in the list, either direction starts at the first entry;
    // otherwise the step wraps round at both ends.
    const int next = index < 0 ? 0 : (index + step + files.size()) % files.size();
    processor.loadInstrument(files[next]);
}

void PlayerControls::showGroupMenu()
{
    auto& instrument = processor.getInstrument();
    juce::PopupMenu menu;
    for (size_t i = 0; i < instrument.groups.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(instrument.groups[i]->name.c_str()), true,
                     static_cast<int>(i) == processor.getCurrentGroupIndex());
    menu.showMenuAsync({},
                       [this, safe = juce::Component::SafePointer<PlayerControls>(this)](int chosen)
                       {
                           if (safe == nullptr || chosen <= 0)
                               return;
                           processor.setCurrentGroupIndex(chosen - 1);
                           showInstrumentState();
                       });
}

void PlayerControls::showInstrumentMenu()
{
    const auto files = processor.instrumentList();
    juce::PopupMenu menu;
    for (int i = 0; i < files.size(); ++i)
        menu.addItem(i + 1, files[i].getFileNameWithoutExtension(), true, files[i] == processor.getInstrumentFile());
    // The callback keeps its own copy of the file list, so the chosen id still means the entry
    // that was shown even if the folder has changed since.
    menu.showMenuAsync({},
                       [this, files, safe = juce::Component::SafePointer<PlayerControls>(this)](int chosen)
                       {
                           if (safe != nullptr && chosen > 0)
                               processor.loadInstrument(files[chosen - 1]);
                       });
}

void PlayerControls::refreshLabels()
{
    auto& instrument = processor.getInstrument();
    for (auto* label : panel.labels)
    {
        switch (actionOf(*label))
        {
        case LabelAction::instrumentList:
            label->setText(processor.getInstrumentFile().getFileNameWithoutExtension(), juce::dontSendNotification);
            break;
        case LabelAction::groupList:
            if (const MGroup* current = processor.currentGroup())
                label->setText(juce::String::fromUTF8(current->name.c_str()), juce::dontSendNotification);
            break;
        case LabelAction::selectedGroups:
        {
            juce::StringArray names;
            // MIDI group selection changes the list on the audio thread.
            PlayerEdits::readStill(instrument,
                                   [&]
                                   {
                                       for (const auto* group : instrument.activeGroups)
                                           names.add(juce::String::fromUTF8(group->name.c_str()));
                                   });
            label->setText(names.joinIntoString(", "), juce::dontSendNotification);
            break;
        }
        default: break;
        }
    }
}

void PlayerControls::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    // JUCE counts channels from 1 and the engine from 0. The velocity is at least 1, because a
    // MIDI note-on with velocity 0 means note-off: 0.001 would otherwise round to 0.
    processor.getInstrument().pushEvent(0x90, static_cast<uint8_t>(juce::jlimit(1, 16, channel) - 1),
                                        static_cast<uint8_t>(note),
                                        static_cast<uint8_t>(juce::jlimit(1, 127, juce::roundToInt(velocity * 127.0f))));
}

void PlayerControls::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float)
{
    processor.getInstrument().pushEvent(0x80, static_cast<uint8_t>(juce::jlimit(1, 16, channel) - 1),
                                        static_cast<uint8_t>(note), 0);
}

void PlayerControls::timerCallback()
{
    // The meters show the output's peaks; output channels past the first
    // pair are not rendered by the player's stereo output.
    auto& levels = processor.getOutputLevels();
    // Taking a peak resets it to zero, so each channel is read once per tick, before the loop. A
    // read inside the loop would leave nothing for a second meter on the same channel.
    const float left = decibelsOf(levels.take(0));
    const float right = decibelsOf(levels.take(1));
    for (auto* meter : panel.meters)
    {
        const int channel = actionOf(*meter);
        if (channel == 1 || channel == meterAllLeft)
            meter->setLevel(left);
        else if (channel == 2 || channel == meterAllRight)
            meter->setLevel(right);
    }
    // The selection can change without a click on the panel, for example by MIDI, so the labels
    // are refreshed from this poll.
    if (processor.getInstrument().takeActiveGroupsChangedFlag())
        refreshLabels();
}
