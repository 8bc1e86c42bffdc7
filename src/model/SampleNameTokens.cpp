#include "model/SampleNameTokens.h"

#include "model/NoteNames.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace
{
// MIDI numbers below this (the octave under C0 in the C3 naming) in a name
// are far more often takes than notes.
constexpr int kLowestNumberedNote = 12;

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool allDigits(std::string_view text)
{
    if (text.empty() || text.size() > 3)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The number after a prefix ("rr" in "rr2"), when the rest is all digits.
std::optional<int> numberAfter(const std::string& lower, std::string_view prefix)
{
    if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string_view rest = std::string_view(lower).substr(prefix.size());
    return allDigits(rest) ? std::optional<int>(std::stoi(std::string(rest))) : std::nullopt;
}

// Dynamics markings, softest first.
std::optional<int> dynamicLayer(const std::string& lower)
{
    static const std::array<const char*, 8> marks = { "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff" };
    for (size_t i = 0; i < marks.size(); ++i)
        if (lower == marks[i])
            return static_cast<int>(i) + 1;
    return std::nullopt;
}

std::optional<int> noteName(std::string_view token, OctaveConvention octaves)
{
    std::string name(token);
    if (name.size() > 2 && name[1] == 's') // "Cs3": the sharp as file names spell it
        name[1] = '#';
    return NoteNames::parseName(name, octaves == OctaveConvention::middleC3 ? 3 : 4);
}

// The name without folder and extension, cut at everything that is neither a
// letter, a digit nor '#'. A '-' between a note letter and digits stays, so
// that "C-1" is one token.
std::vector<std::string> tokensOf(std::string_view fileName)
{
    const auto slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos)
        fileName = fileName.substr(slash + 1);
    if (const auto dot = fileName.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        fileName = fileName.substr(0, dot);

    std::vector<std::string> tokens;
    std::string current;
    for (size_t i = 0; i < fileName.size(); ++i)
    {
        const char c = fileName[i];
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '#';
        const bool negativeOctave = c == '-' && i + 1 < fileName.size() &&
                                    std::isdigit(static_cast<unsigned char>(fileName[i + 1])) &&
                                    !current.empty() && current.size() <= 2 &&
                                    std::isalpha(static_cast<unsigned char>(current[0])) &&
                                    noteName(current + "-0", OctaveConvention::middleC4).has_value();
        if (kept || negativeOctave)
        {
            current += c;
            continue;
        }
        if (!current.empty())
            tokens.push_back(std::move(current));
        current.clear();
    }
    if (!current.empty())
        tokens.push_back(std::move(current));
    return tokens;
}
} // namespace

SampleNameTokens parseSampleName(std::string_view fileName, OctaveConvention octaves)
{
    SampleNameTokens result;
    const std::vector<std::string> tokens = tokensOf(fileName);
    std::vector<bool> layerOrTake(tokens.size(), false); // left out of the stem
    std::vector<size_t> numbers;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const std::string& token = tokens[i];
        const std::string lower = lowerCase(token);
        const auto velocity = numberAfter(lower, "vel") ? numberAfter(lower, "vel") : numberAfter(lower, "v");
        if (const auto rr = numberAfter(lower, "rr"); rr && !result.roundRobin)
            result.roundRobin = *rr, layerOrTake[i] = true;
        else if (velocity && !result.velocityLayer)
            result.velocityLayer = *velocity, layerOrTake[i] = true;
        else if (const auto dynamic = dynamicLayer(lower); dynamic && !result.velocityLayer)
            result.velocityLayer = *dynamic, layerOrTake[i] = true;
        else if (const auto note = noteName(token, octaves); note && !result.note)
            result.note = *note;
        else if (allDigits(token))
            numbers.push_back(i);
    }
    // Plain numbers: the first is the MIDI note unless a name gave one; "01"
    // or a number below the lowest octave counts a take ("Audio 2"), not a
    // note. The next number is the velocity layer.
    for (const size_t i : numbers)
    {
        const std::string& number = tokens[i];
        const int value = std::stoi(number);
        const bool countsATake = number.size() > 1 && number[0] == '0';
        if (!result.note && !countsATake && value >= kLowestNumberedNote && value <= 127)
            result.note = value;
        else if (!result.velocityLayer)
            result.velocityLayer = value, layerOrTake[i] = true;
    }
    for (size_t i = 0; i < tokens.size(); ++i)
        if (!layerOrTake[i])
        {
            if (!result.stem.empty())
                result.stem += '_';
            result.stem += lowerCase(tokens[i]);
        }
    return result;
}
