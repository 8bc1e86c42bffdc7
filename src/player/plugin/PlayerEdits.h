#pragma once

#include "model/ParameterBlocks.h"

#include <functional>

class MGroup;
class MInstrument;

// What the panel's controls change while the host renders, handed over as the
// editor hands its edits over: the block is changed in a copy and put in place
// whole, with what the changed fields need (from their descriptions), inside
// one structure edit. The audio thread renders before or after it, never
// during it. Nothing is recorded: the player has no undo.
namespace PlayerEdits
{
void changeInstrument(MInstrument& instrument, const std::function<void(InstrumentParams&)>& change);
void changeGroup(MInstrument& instrument, MGroup& group, const std::function<void(GroupParams&)>& change);

// Runs read on the message thread with the instrument held still (the audio
// thread writes the words that controllers drive).
void readStill(MInstrument& instrument, const std::function<void()>& read);
} // namespace PlayerEdits
