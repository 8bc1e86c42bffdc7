#pragma once

#include "model/MGroup.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"
#include "model/VXNDelegate.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The instrument: the editor's one document and the engine's playing state.
// It is never replaced: newInstrument and loading clear and refill it.
class MInstrument
{
public:
    MInstrument();
    ~MInstrument();

    MInstrument(const MInstrument&) = delete;
    MInstrument& operator=(const MInstrument&) = delete;

    InstrumentParams params;
    std::string name;
    std::string vendor;
    std::string backgroundFileName;
    std::vector<uint8_t> backgroundImage; // encoded image file, empty = none
    std::string layoutText;               // player layout XML
    std::vector<std::unique_ptr<MGroup>> groups;
    std::vector<MGroup*> activeGroups; // non-owning, in activation order
    MGroup* currentGroup = nullptr;
    VXNDelegate* delegate = nullptr;
    std::atomic<bool> busy { false }; // a background task owns the instrument

    // --- Instrument files ---
    // The instrument file that embedded samples read from; open while they exist.
    std::shared_ptr<std::FILE> embeddedDataFile;

    // Resets to one active "Default Group" and the instrument defaults; the
    // fields the defaults do not name keep their values.
    void newInstrument();
    // Forgets the current group and the active groups, destroys every group
    // and empties the background.
    void clear();
    // Sets the fields named by the instrument defaults.
    void applyDefaults();

    MGroup* addGroup(const std::string& groupName);
    // Refused (false) when the group is the last one or not part of this instrument.
    bool removeGroup(MGroup* group);
    void activateGroup(MGroup* group);
    void deactivateGroup(MGroup* group);
    bool isActive(const MGroup* group) const;
    void addSample(MGroup* group, std::unique_ptr<MSample> sample);

    void setDelegate(VXNDelegate* newDelegate) { delegate = newDelegate; }

    // Derived engine values; defined by the engine.
    void updateInstrument();
    void updateCoefficients(MSample& sample);
    void updateGroupCoefficients(MGroup& group);
};
