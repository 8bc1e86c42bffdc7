#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The export dialog's own part, shown inside the "Export Instrument" alert
// window: whether a player plug-in goes with the instrument, and its type,
// name and vendor.
class CExportDlg : public juce::Component,
                   public juce::Button::Listener,
                   public juce::ComboBox::Listener
{
public:
    CExportDlg();
    ~CExportDlg() override;

    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;

    // Longest plug-in and vendor name: each fills a 17-byte field with a blank after it.
    static constexpr int maxNameLength = 16;

    juce::ToggleButton playerToggle { "Generate player plug-in with the instrument" };
    juce::GroupComponent settingsGroup { {}, "Player Settings" };
    juce::Label typeLabel { {}, "Plug-in Type:" };
    juce::ComboBox typeBox;
    juce::Label nameLabel { {}, "Plug-in Name:" };
    juce::TextEditor nameEditor;
    juce::Label vendorLabel { {}, "Vendor Name:" };
    juce::TextEditor vendorEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CExportDlg)
};
