/*
 * Lays out the player settings of an export and greys them out while the player toggle is off. The
 * controls are public members that hold the choices themselves; no copy is kept here. The
 * constructor sets the starting values before anything is shown.
 */
#include "export/CExportDlg.h"

#include "export/PlayerTypes.h"

CExportDlg::CExportDlg()
{
    setSize(300, 200);

    addAndMakeVisible(playerToggle);
    playerToggle.setBounds(0, 0, 300, 20);
    playerToggle.setToggleState(true, juce::dontSendNotification);
    playerToggle.addListener(this);

    addAndMakeVisible(settingsGroup);
    settingsGroup.setBounds(0, 30, 300, 170);

    const auto place = [this](juce::Component& child, int x, int y, int w, int h)
    {
        // The fields become children of the group, so their positions are relative to it and
        // disabling the group disables them all.
        settingsGroup.addAndMakeVisible(child);
        child.setBounds(x, y, w, h);
    };
    place(typeLabel, 10, 20, 100, 20);
    place(typeBox, 110, 20, 180, 22);
    place(nameLabel, 10, 80, 100, 20);
    place(nameEditor, 110, 80, 180, 22);
    place(vendorLabel, 10, 110, 100, 20);
    place(vendorEditor, 110, 110, 180, 22);

    for (const auto& entry : PlayerTypes::entries)
        typeBox.addItem(entry.text, entry.id);
    typeBox.setSelectedId(PlayerTypes::nativeType, juce::dontSendNotification);
    typeBox.addListener(this);

    for (auto* editor : { &nameEditor, &vendorEditor })
    {
        editor->setMultiLine(false);
        // This limit counts characters, while the Windows stamp cuts at 16 UTF-8 bytes: 16 letters
        // of two bytes each keep 8 there.
        editor->setInputRestrictions(maxNameLength);
    }
    nameEditor.setText("MySound", false);
    vendorEditor.setText("Tessaly", false);
}

CExportDlg::~CExportDlg()
{
    playerToggle.removeListener(this);
    typeBox.removeListener(this);
}

void CExportDlg::buttonClicked(juce::Button* button)
{
    // Disabling leaves the entered texts as they are, so they are back when the toggle is set
    // again.
    if (button == &playerToggle)
        settingsGroup.setEnabled(playerToggle.getToggleState());
}

void CExportDlg::comboBoxChanged(juce::ComboBox*)
{
    // The type is read when the export goes on; choosing it changes nothing here.
}
