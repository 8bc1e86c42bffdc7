/*
 * Looks up described fields and moves their values between parameter blocks, doubles and text.
 * Lookups are linear scans of the table from parameterFields() and return pointers or references
 * into it, which stay valid because the table is static and constant. readParameter and
 * writeParameter reach a value through the field's type and byte offset, so the caller must pass a
 * block of the kind the field describes. Checking typed input is the work of parseParameterValue,
 * which has to run before its number is written.
 */
#include "params/description/ParameterDescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

std::vector<const ParameterField*> parameterFieldsOf(ParameterBlock block)
{
    std::vector<const ParameterField*> fields;
    for (const auto& field : parameterFields())
        if (field.block == block)
            fields.push_back(&field);
    return fields;
}

const ParameterField* findParameterField(ParameterBlock block, std::string_view name)
{
    for (const auto& field : parameterFields())
        if (field.block == block && name == field.name)
            return &field;
    return nullptr;
}

const ParameterField& parameterField(ParameterBlock block, std::string_view name)
{
    if (const auto* field = findParameterField(block, name))
        return *field;
    throw std::logic_error("no parameter field " + std::string(name));
}

const ParameterField& parameterFieldAt(ParameterBlock block, size_t offset)
{
    for (const auto& field : parameterFields())
        if (field.block == block && field.offset == offset)
            return field;
    throw std::logic_error("no parameter field at offset " + std::to_string(offset));
}

namespace
{
// Knob and combo ids are separate series, so both kind and id must match: id 1 is the glide time
// as a knob and the resample quality as a combo box. The block is not compared, so an id has to be
// unique within its kind across the blocks; otherwise the first field in the table wins.
const ParameterField* playerField(PlayerControl::Kind kind, int id)
{
    for (const auto& field : parameterFields())
        if (field.player.kind == kind && field.player.id == id)
            return &field;
    return nullptr;
}

std::vector<const ParameterField*> playerFields(PlayerControl::Kind kind)
{
    std::vector<const ParameterField*> fields;
    for (const auto& field : parameterFields())
        if (field.player.kind == kind)
            fields.push_back(&field);
    // The table follows blocks and offsets, where ids are mixed: group knob 101 (attack) comes
    // before knob 100 (gain).
    std::sort(fields.begin(), fields.end(),
              [](const ParameterField* a, const ParameterField* b) { return a->player.id < b->player.id; });
    return fields;
}
} // namespace

const ParameterField* playerKnobField(int id) { return playerField(PlayerControl::Kind::knob, id); }
const ParameterField* playerComboField(int id) { return playerField(PlayerControl::Kind::combo, id); }
std::vector<const ParameterField*> playerKnobFields() { return playerFields(PlayerControl::Kind::knob); }
std::vector<const ParameterField*> playerComboFields() { return playerFields(PlayerControl::Kind::combo); }

size_t parameterBlockSize(ParameterBlock block)
{
    switch (block)
    {
    case ParameterBlock::instrument: return sizeof(InstrumentParams);
    case ParameterBlock::group: return sizeof(GroupParams);
    case ParameterBlock::sample: return sizeof(SampleParams);
    }
    return 0;
}

const char* parameterBlockName(ParameterBlock block)
{
    switch (block)
    {
    case ParameterBlock::instrument: return "instrument";
    case ParameterBlock::group: return "group";
    case ParameterBlock::sample: return "sample";
    }
    return "";
}

std::vector<std::string> parameterEffectNames(unsigned effects)
{
    std::vector<std::string> names;
    const std::pair<unsigned, const char*> bits[] = { { ParameterEffect::coefficients, "coefficients" },
                                                      { ParameterEffect::mapping, "mapping" },
                                                      { ParameterEffect::region, "region" },
                                                      { ParameterEffect::restart, "restart" } };
    // Names come out in the order of this list, whatever the caller combined; mapping with region
    // gives "mapping", "region", and 0 gives an empty list.
    for (const auto& [bit, name] : bits)
        if ((effects & bit) != 0)
            names.emplace_back(name);
    return names;
}

namespace
{
// Fields are read and written through memcpy: the block is raw bytes to
// this code, and memcpy is the defined way to reinterpret them.
template <typename T>
T load(const void* block, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(block) + offset, sizeof value);
    return value;
}

template <typename T>
void store(void* block, size_t offset, T value)
{
    std::memcpy(static_cast<char*>(block) + offset, &value, sizeof value);
}

bool parseNumber(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    // from_chars does not take a leading plus.
    if (text.front() == '+')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "12x" fails although 12 was read. isfinite rejects "inf"
    // and "nan", which from_chars accepts.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

} // namespace

std::string parameterNumberText(double value)
{
    char buffer[64];
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer cannot run out and the error code needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double readParameter(const void* block, const ParameterField& field)
{
    switch (field.type)
    {
    case ParameterType::int32:
    case ParameterType::flag:
    case ParameterType::choice: return load<int32_t>(block, field.offset);
    case ParameterType::float32: return load<float>(block, field.offset);
    case ParameterType::uint32: return load<uint32_t>(block, field.offset);
    // A double holds whole numbers exactly up to 2^53, so frame positions up to there pass through
    // unchanged.
    case ParameterType::uint64: return static_cast<double>(load<uint64_t>(block, field.offset));
    }
    return 0.0;
}

void writeParameter(void* block, const ParameterField& field, double value)
{
    switch (field.type)
    {
    case ParameterType::int32:
    case ParameterType::flag:
    case ParameterType::choice: store(block, field.offset, static_cast<int32_t>(std::lround(value))); break;
    case ParameterType::float32: store(block, field.offset, static_cast<float>(value)); break;
    // llround, because long has only 32 bits on some platforms, Windows among them, and could not
    // hold a colour such as 4294967295.
    case ParameterType::uint32: store(block, field.offset, static_cast<uint32_t>(std::llround(value))); break;
    case ParameterType::uint64:
        // Negative numbers and NaN fail the comparison and are stored as 0, since an unsigned
        // frame position cannot hold them.
        store(block, field.offset, static_cast<uint64_t>(value > 0.0 ? std::llround(value) : 0));
        break;
    }
}

std::string parameterValueText(const ParameterField& field, double value)
{
    if (field.type == ParameterType::choice)
    {
        // An index outside the labels falls through to the plain number, so a block holding a
        // stray value can still be shown.
        const auto index = static_cast<long long>(value);
        if (index >= 0 && index < static_cast<long long>(field.choices.size()))
            return field.choices[static_cast<size_t>(index)];
    }
    return parameterNumberText(value);
}

bool parseParameterValue(const ParameterField& field, std::string_view text, unsigned long long lastFrame,
                         double& value, std::string& reason)
{
    // Labels win over indexes. For a MIDI channel the labels are "1" to "16", so "1" gives index
    // 0, while "0" is no label, is read as an index and gives 0 too. The match is exact, including
    // case.
    if (field.type == ParameterType::choice)
        for (size_t i = 0; i < field.choices.size(); ++i)
            if (text == field.choices[i])
            {
                value = static_cast<double>(i);
                return true;
            }

    double number = 0.0;
    if (!parseNumber(text, number))
    {
        reason = field.type == ParameterType::choice ? "is not one of its choices or their indexes"
                                                     : "is not a number";
        return false;
    }
    if (field.isInteger() && number != std::floor(number))
    {
        reason = "is not a whole number";
        return false;
    }
    // Position fields carry a maximum of 0 in the table, so without this switch only frame 0 would
    // pass.
    const double maximum = field.lastFrameMaximum ? static_cast<double>(lastFrame) : field.maximum;
    if (number < field.minimum || number > maximum)
    {
        reason = (field.type == ParameterType::choice ? "is outside the choice indexes " : "is outside ") +
                 parameterNumberText(field.minimum) + " .. " + parameterNumberText(maximum);
        return false;
    }
    // Set only on success, so the caller's old value survives a refused text.
    value = number;
    return true;
}

namespace
{
template <typename Block>
void applyDefaults(Block& params, ParameterBlock block, bool newInstrumentOnly)
{
    // With newInstrumentOnly, a field without the resetByNewInstrument mark keeps what params
    // held: the volume goes back to 0 dB while the pan stays.
    for (const auto& field : parameterFields())
        if (field.block == block && !field.lastFrameMaximum && (!newInstrumentOnly || field.resetByNewInstrument))
            writeParameter(&params, field, field.defaultValue);
}
} // namespace

void applyDescribedDefaults(InstrumentParams& params) { applyDefaults(params, ParameterBlock::instrument, false); }
void applyDescribedDefaults(GroupParams& params) { applyDefaults(params, ParameterBlock::group, false); }
void applyNewInstrumentDefaults(InstrumentParams& params) { applyDefaults(params, ParameterBlock::instrument, true); }
