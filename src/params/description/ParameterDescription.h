#pragma once

#include "model/ParameterBlocks.h"
#include "params/description/ParameterEffect.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Every field of the three parameter blocks, described once: where it lives,
// how it is named in reports and scripts, how the panel shows it, its range
// and default, what a change needs (ParameterEffect bits) and how the
// player's controls drive it. The panels, the command-line tool, the player,
// the defaults of new objects and the tests read it.

enum class ParameterBlock
{
    instrument,
    group,
    sample
};

enum class ParameterType
{
    int32,   // a whole number
    flag,    // int32 holding 0 or 1
    choice,  // int32 index into choices
    float32, // a real number
    uint32,  // an unsigned word (a colour)
    uint64   // a frame position
};

// How a player knob or fader maps its position (0 .. 1) onto its field.
enum class PlayerCurve
{
    linear,  // low + (high - low) * position
    squared, // low + (high - low) * position^2: finer at the low end
    decibels // linear from low, with position 0 as the field's minimum (silence)
};

// One item of a player combo box: its label and the stored value it stands for.
struct PlayerChoice
{
    std::string label;
    int value;
};

// The player control a field is bound to, if any: a knob or fader, or a combo
// box, under its id in the layout (group fields from 100 on).
struct PlayerControl
{
    enum class Kind
    {
        none,
        knob,
        combo
    };
    Kind kind = Kind::none;
    int id = 0;
    const char* name = ""; // in the layout editor's list of parameters
    // Knobs: the curve and the span a position covers (the field's range
    // unless the player shows less of it).
    PlayerCurve curve = PlayerCurve::linear;
    double low = 0.0;
    double high = 0.0;
    // Combo boxes: the items in the player's order (item ids 1, 2, ...).
    std::vector<PlayerChoice> choices;
};

struct ParameterField
{
    ParameterBlock block;
    const char* name; // the member's name, as reports and scripts use it
    size_t offset;
    ParameterType type;
    const char* label;   // panel label; empty: not shown in the panel
    const char* tooltip; // panel tooltip
    double minimum;
    double maximum; // for sample positions: the sample's last frame (see lastFrameMaximum)
    double step;
    double skew;
    double defaultValue;
    const char* suffix;
    std::vector<std::string> choices; // labels of a choice field, by index
    unsigned effects;                 // ParameterEffect bits of a change
    // Set by the instrument defaults that a new instrument applies; the other
    // instrument fields keep their values through a new instrument.
    bool resetByNewInstrument = false;
    // Sample positions: the maximum is the sample's frame count - 1.
    bool lastFrameMaximum = false;
    // The active words of the "need restart" settings: copied from their
    // setting on load, never edited.
    bool setByLoading = false;
    // The unit of a value shown without a suffix (glide time in ms); empty:
    // the suffix says it.
    const char* unit = "";
    PlayerControl player;

    bool isInteger() const { return type != ParameterType::float32; }
};

// All fields in block order: instrument, group, sample, each in offset order.
const std::vector<ParameterField>& parameterFields();
// The fields of one block, in offset order.
std::vector<const ParameterField*> parameterFieldsOf(ParameterBlock block);
// Null when the block has no field of that name.
const ParameterField* findParameterField(ParameterBlock block, std::string_view name);
// The field of one block by name; throws std::logic_error when there is none
// (for code that names fields it knows to exist).
const ParameterField& parameterField(ParameterBlock block, std::string_view name);

// The field of a block's member, so that a misspelt member fails to compile.
template <typename Block> constexpr ParameterBlock parameterBlockOf();
template <> constexpr ParameterBlock parameterBlockOf<InstrumentParams>() { return ParameterBlock::instrument; }
template <> constexpr ParameterBlock parameterBlockOf<GroupParams>() { return ParameterBlock::group; }
template <> constexpr ParameterBlock parameterBlockOf<SampleParams>() { return ParameterBlock::sample; }
// The field that starts at offset of a block; throws std::logic_error when
// none does.
const ParameterField& parameterFieldAt(ParameterBlock block, size_t offset);
template <typename Block, typename T> const ParameterField& parameterField(T Block::*member)
{
    // A zeroed block to measure the member's offset in (constant-initialised:
    // no guard, no allocation, so the audio thread may look fields up).
    static const Block probe {};
    const auto offset = static_cast<size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                            reinterpret_cast<const char*>(&probe));
    return parameterFieldAt(parameterBlockOf<Block>(), offset);
}

// The field a player knob or fader id drives, or a combo id chooses; null for
// ids that drive no field.
const ParameterField* playerKnobField(int id);
const ParameterField* playerComboField(int id);
// Every field a player control can drive, in order of id.
std::vector<const ParameterField*> playerKnobFields();
std::vector<const ParameterField*> playerComboFields();

// Two fields edited as one range (one panel row): a low end and a high end
// that a consistent block keeps in order (low <= high).
struct ParameterRange
{
    const ParameterField* low;
    const ParameterField* high;
};
// Every range of the blocks, in block and offset order of the low ends.
const std::vector<ParameterRange>& parameterRanges();
// Names of the effect bits ("coefficients", "mapping", "region", "restart").
std::vector<std::string> parameterEffectNames(unsigned effects);

// The size of a block's structure.
size_t parameterBlockSize(ParameterBlock block);
const char* parameterBlockName(ParameterBlock block);

// Reads and writes a field of a block of its kind. write converts to the
// field's type (rounding whole numbers) without checking the range.
double readParameter(const void* block, const ParameterField& field);
void writeParameter(void* block, const ParameterField& field, double value);

// A number as the shortest text that reads back the same (3, 0.001, -144).
std::string parameterNumberText(double value);
// The field's value as text: whole numbers without decimals, choices by label.
std::string parameterValueText(const ParameterField& field, double value);

// Parses text for the field: a number, or for a choice its label or index;
// checks the type and range (lastFrame stands for the maximum of sample
// positions). Returns false with a reason when the text does not fit.
bool parseParameterValue(const ParameterField& field, std::string_view text, unsigned long long lastFrame,
                         double& value, std::string& reason);

// Writes the described defaults of every field into a block (sample position
// defaults depend on the audio and are left alone).
void applyDescribedDefaults(InstrumentParams& params);
void applyDescribedDefaults(GroupParams& params);
// Only the instrument fields a new instrument resets.
void applyNewInstrumentDefaults(InstrumentParams& params);
