/*
 * Resolves a written parameter name against an instrument, reading from left to right. The prefix
 * selects the block, the indexes are read and checked against the instrument, and the rest is
 * looked up as a text or a field. One position runs through all these steps and marks the first
 * character not yet consumed. Each refusal ends in unknown, which throws, so a returned target
 * names a group and sample that exist.
 */
#include "cli/ParameterPath.h"

#include "cli/CliSupport.h"
#include "model/MInstrument.h"
#include "params/description/ParameterDescription.h"

#include <charconv>

namespace
{
// Reads "[N]" at position; false when it is not there.
bool readIndex(const std::string& path, size_t& position, int& index)
{
    if (position >= path.size() || path[position] != '[')
        return false;
    // The second test refuses empty brackets, "[]".
    const size_t close = path.find(']', position);
    if (close == std::string::npos || close == position + 1)
        return false;
    const char* first = path.data() + position + 1;
    const char* last = path.data() + close;
    // The number must reach right up to the bracket: "[2x]" stops early, "[+1]" does not parse,
    // and a value too large for int sets ec. "[-1]" does parse, hence the separate test for a
    // negative index.
    const auto result = std::from_chars(first, last, index);
    if (result.ec != std::errc() || result.ptr != last || index < 0)
        return false;
    // Moves only on success, to just past the bracket. In "group[12].name" it goes from 5 to 9,
    // where the dot is.
    position = close + 1;
    return true;
}

[[noreturn]] void unknown(const std::string& path, const std::string& why)
{
    throw CommandError("unknown parameter " + path + ": " + why);
}
} // namespace

ParameterTarget parseParameterPath(const MInstrument& instrument, const std::string& path)
{
    ParameterTarget target;
    target.path = path;
    ParameterBlock block = ParameterBlock::instrument;
    size_t position = 0;
    const auto startsWith = [&](const char* word) { return path.rfind(word, 0) == 0; };
    // sizeof counts the literal's closing null, hence the minus 1: "instrument." gives 11, the
    // start of the field name.
    if (startsWith("instrument."))
        position = sizeof("instrument.") - 1;
    else if (startsWith("group["))
    {
        // Leaves out the bracket, which readIndex expects to find at position.
        position = sizeof("group") - 1;
        block = ParameterBlock::group;
        if (!readIndex(path, position, target.group))
            unknown(path, "expected group[INDEX].NAME");
    }
    else if (startsWith("sample["))
    {
        position = sizeof("sample") - 1;
        block = ParameterBlock::sample;
        if (!readIndex(path, position, target.group) || !readIndex(path, position, target.sample))
            unknown(path, "expected sample[GROUP][INDEX].NAME");
    }
    else
        unknown(path, "names start with instrument., group[G]. or sample[G][S].");

    // The instrument prefix already includes its dot, so only groups and samples need this part.
    // The casts to size_t rely on readIndex having refused negative indexes.
    if (block != ParameterBlock::instrument)
    {
        if (static_cast<size_t>(target.group) >= instrument.groups.size())
            unknown(path, "there are " + std::to_string(instrument.groups.size()) + " groups");
        // The group may be taken only after its index has passed, and the sample index is then
        // checked against that group alone.
        const MGroup& group = *instrument.groups[static_cast<size_t>(target.group)];
        if (block == ParameterBlock::sample && static_cast<size_t>(target.sample) >= group.samples.size())
            unknown(path, "group " + std::to_string(target.group) + " has " + std::to_string(group.samples.size()) +
                              " samples");
        if (position >= path.size() || path[position] != '.')
            unknown(path, "expected a dot before the field name");
        ++position;
    }

    const std::string name = path.substr(position);
    // Names and vendor are not looked up as fields, so they are caught first and returned with
    // field null. A sample has no such text, and "sample[0][0].name" goes on to the field search.
    const bool isText = (block == ParameterBlock::instrument && (name == "name" || name == "vendor")) ||
                        (block == ParameterBlock::group && name == "name");
    if (isText)
    {
        target.text = name;
        return target;
    }
    target.field = findParameterField(block, name);
    if (target.field == nullptr)
        unknown(path, std::string("no ") + parameterBlockName(block) + " field \"" + name + "\"");
    if (target.field->setByLoading)
        unknown(path, "it is set from its setting when the file is loaded");
    return target;
}
