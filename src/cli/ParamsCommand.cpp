#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "params/description/ParameterDescription.h"

#include <juce_core/juce_core.h>

#include <iostream>
#include <sstream>

// vorla params [--markdown]: the description of every parameter field, as
// JSON for scripts or as tables for the manual.

namespace
{
const char* typeName(ParameterType type)
{
    // With no default label, a compiler can warn when a new ParameterType has no name here. The
    // empty string at the end covers a value outside the enumeration.
    switch (type)
    {
    case ParameterType::int32: return "int32";
    case ParameterType::flag: return "flag";
    case ParameterType::choice: return "choice";
    case ParameterType::float32: return "float";
    case ParameterType::uint32: return "uint32";
    case ParameterType::uint64: return "uint64";
    }
    return "";
}

juce::var strings(const std::vector<std::string>& texts)
{
    juce::Array<juce::var> list;
    // Read explicitly as UTF-8, because JUCE expects plain ASCII when a String is built straight
    // from a char pointer.
    for (const auto& t : texts)
        list.add(juce::String::fromUTF8(t.c_str()));
    return list;
}

// A script must allow for two types in "maximum": it is a number, or the text "frames - 1" for a
// field whose limit depends on the audio file.
juce::var fieldJson(const ParameterField& f)
{
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    o->setProperty("block", parameterBlockName(f.block));
    o->setProperty("name", f.name);
    o->setProperty("offset", static_cast<int>(f.offset));
    o->setProperty("type", typeName(f.type));
    o->setProperty("label", f.label);
    o->setProperty("tooltip", f.tooltip);
    o->setProperty("minimum", f.minimum);
    // Positions end at the sample's last frame.
    o->setProperty("maximum", f.lastFrameMaximum ? juce::var("frames - 1") : juce::var(f.maximum));
    o->setProperty("step", f.step);
    o->setProperty("skew", f.skew);
    // Such a field has no fixed default, so the property is absent and not set to null or 0.
    if (!f.lastFrameMaximum)
        o->setProperty("default", f.defaultValue);
    o->setProperty("suffix", f.suffix);
    o->setProperty("unit", f.unit);
    o->setProperty("choices", strings(f.choices));
    o->setProperty("effects", strings(parameterEffectNames(f.effects)));
    o->setProperty("setByLoading", f.setByLoading);
    return juce::var(o.get());
}


std::string rangeText(const ParameterField& f)
{
    if (f.type == ParameterType::choice)
        return "0 .. " + parameterNumberText(f.maximum);
    if (f.type == ParameterType::flag)
        return "0 or 1";
    return parameterNumberText(f.minimum) + " .. " + (f.lastFrameMaximum ? std::string("frames - 1") : parameterNumberText(f.maximum));
}

std::string defaultText(const ParameterField& f)
{
    // Matches the JSON, which gives no default for these fields.
    if (f.lastFrameMaximum)
        return "from the audio file";
    return parameterValueText(f, f.defaultValue);
}

std::string choicesText(const ParameterField& f)
{
    std::string text;
    // Puts the index before each name, so choices A and B give "0 A, 1 B". A field without choices
    // gives an empty cell.
    for (size_t i = 0; i < f.choices.size(); ++i)
        text += (i > 0 ? ", " : "") + std::to_string(i) + " " + f.choices[i];
    return text;
}

// Table cells hold no vertical bar of their own.
std::string cell(std::string text)
{
    std::string escaped;
    // Without the backslash a bar would end the cell early and push the rest of the row one column
    // along.
    for (const char c : text)
        escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    return escaped;
}

// Header, separator and row each have six columns and must change together.
void printMarkdown(std::ostream& out)
{
    for (const auto block : { ParameterBlock::instrument, ParameterBlock::group, ParameterBlock::sample })
    {
        out << "### " << parameterBlockName(block) << "\n\n"
            << "| Name | Label | Range | Default | Unit | Choices |\n"
            << "|---|---|---|---|---|---|\n";
        for (const auto* f : parameterFieldsOf(block))
        {
            if (f->setByLoading)
                continue;
            // The unit is preferred and the suffix stands in when it is empty. A suffix may start
            // with a space, to stand apart from a number, so " dB" is trimmed to "dB". The unit's
            // first character is read directly, so the pointer must not be null.
            std::string unit = *f->unit != '\0' ? f->unit : f->suffix;
            while (!unit.empty() && unit.front() == ' ')
                unit.erase(0, 1);
            out << "| `" << f->name << "` | " << cell(f->label) << " | " << rangeText(*f) << " | "
                << cell(defaultText(*f)) << " | " << cell(unit) << " | " << cell(choicesText(*f)) << " |\n";
        }
        // The blank line ends the table, so that the next heading is not read as part of it.
        out << "\n";
    }
}
} // namespace

int runParams(const std::vector<std::string>& args)
{
    // Accepts no argument, or --markdown alone.
    if (args.size() > 1 || (args.size() == 1 && args[0] != "--markdown"))
        throw UsageError("usage: vorla params [--markdown]");
    if (!args.empty())
    {
        printMarkdown(std::cout);
        return 0;
    }
    juce::Array<juce::var> fields;
    for (const auto& f : parameterFields())
        fields.add(fieldJson(f));
    std::cout << juce::JSON::toString(juce::var(fields), false).toStdString() << std::endl;
    return 0;
}
