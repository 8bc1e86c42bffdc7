#include "cli/ParamsJson.h"

#include "params/description/ParameterDescription.h"

#include <cstring>

namespace
{
juce::var fieldJson(const void* block, const ParameterField& field)
{
    const double value = readParameter(block, field);
    if (field.type == ParameterType::float32)
        return value;
    // Frame positions fit a JSON number exactly below 2^53; larger stored
    // values are written as they are read back by most parsers, rounded.
    if (field.type == ParameterType::uint64)
    {
        // Copied from the bytes because value is a double, which would already have turned 2^53 +
        // 1 into 2^53.
        uint64_t position = 0;
        std::memcpy(&position, static_cast<const char*>(block) + field.offset, sizeof position);
        return static_cast<juce::int64>(position);
    }
    // Needs 64 bits: 4294967295 does not fit an int.
    if (field.type == ParameterType::uint32)
        return static_cast<juce::int64>(value);
    return static_cast<int>(value);
}

juce::var blockJson(const void* block, ParameterBlock kind)
{
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    for (const auto* field : parameterFieldsOf(kind))
        object->setProperty(field->name, fieldJson(block, *field));
    return juce::var(object.get());
}
} // namespace

juce::var toJson(const InstrumentParams& p) { return blockJson(&p, ParameterBlock::instrument); }
juce::var toJson(const GroupParams& p) { return blockJson(&p, ParameterBlock::group); }
juce::var toJson(const SampleParams& p) { return blockJson(&p, ParameterBlock::sample); }

juce::var rangeJson(int low, int high)
{
    return juce::Array<juce::var> { low, high };
}
