#pragma once

#include <functional>

class MInstrument;

// The panel's controls change fields through changeParameter (see
// model/ParameterChange.h); reading what the audio thread writes needs the
// instrument held still.
namespace PlayerEdits
{
// Runs read on the message thread with the instrument held still (the audio
// thread writes the words that controllers drive).
void readStill(MInstrument& instrument, const std::function<void()>& read);
} // namespace PlayerEdits
