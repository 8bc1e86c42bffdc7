/*
 * Turns MIDI note numbers into names and typed text back into numbers, without keeping state
 * between calls. Text read by parse is trimmed, tried as a plain number and only then as a name.
 * The name reader works without limits, so a result can lie below 0 or above 127 until parse or
 * parseName checks it as the last step.
 */
#include "model/NoteNames.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace NoteNames
{
namespace
{
constexpr std::array<const char*, 12> kSharpNames = { "C",  "C#", "D",  "D#", "E",  "F",
                                                      "F#", "G",  "G#", "A",  "A#", "B" };
// Semitone of each letter A..G above C.
constexpr std::array<int, 7> kLetterSemitones = { 9, 11, 0, 2, 4, 5, 7 };

bool isValid(int note)
{
    return note >= 0 && note <= 127;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole decimal number, sign allowed, and nothing else.
std::optional<int> wholeNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    // Only a minus sign is accepted, and a minus alone is refused. At most four digits may follow,
    // which keeps atoi well inside the range of int.
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size() || text.size() - at > 4)
        return std::nullopt;
    for (size_t i = at; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    return std::atoi(text.c_str());
}

// The first letter may have either case, but a flat is a lower-case b only: "bb3" is B flat, while
// "DB0" fails because "B0" is no octave number.
std::optional<int> unboundedName(const std::string& text, int middleCInOctave)
{
    if (text.empty())
        return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    int semitone = kLetterSemitones[static_cast<size_t>(letter - 'A')];
    size_t at = 1;
    if (at < text.size() && text[at] == '#')
    {
        ++semitone;
        ++at;
    }
    else if (at < text.size() && text[at] == 'b')
    {
        // This may go to -1, and a sharp may reach 12; the sum below then crosses the octave by
        // itself. With middle C in octave 3, "Cb3" gives 5 * 12 - 1 = 59, the same note as "B2".
        --semitone;
        ++at;
    }
    const auto octave = wholeNumber(text.substr(at));
    if (!octave)
        return std::nullopt;
    return (*octave - middleCInOctave + 5) * 12 + semitone;
}
} // namespace

std::optional<int> parseName(const std::string& text, int middleCInOctave)
{
    // Blanks are not trimmed here, so " C3" and "C3 " both give nothing.
    const auto note = unboundedName(text, middleCInOctave);
    return note && isValid(*note) ? note : std::nullopt;
}

std::string name(int note)
{
    if (!isValid(note))
        return {};
    // The inverse of unboundedName for middleCOctave: note 25 has remainder 1, "C#", and octave 25
    // / 12 - 5 + 3 = 0, so "C#0".
    return kSharpNames[static_cast<size_t>(note % 12)] + std::to_string(note / 12 - 5 + middleCOctave);
}

std::string nameWithNumber(int note)
{
    if (!isValid(note))
        return {};
    return name(note) + " (" + std::to_string(note) + ")";
}

std::optional<int> parse(const std::string& input)
{
    const std::string text = trimmed(input);
    std::optional<int> note = wholeNumber(text);
    if (!note)
    {
        // "C0 (24)": the name decides, the number must agree with it.
        const auto open = text.find('(');
        // Without a bracket open is npos, and substr then takes the whole text.
        note = unboundedName(trimmed(text.substr(0, open)), middleCOctave);
        if (note && open != std::string::npos)
        {
            const auto close = text.find(')', open);
            const auto number = close == std::string::npos ? std::nullopt
                                                           : wholeNumber(trimmed(text.substr(open + 1, close - open - 1)));
            // "C0 (25)" is refused because the name says 24, and so is text after the closing
            // bracket. A missing bracket leaves number empty, which ends the test first.
            if (!number || *number != *note || trimmed(text.substr(close + 1)).size() != 0)
                return std::nullopt;
        }
    }
    if (!note || !isValid(*note))
        return std::nullopt;
    return note;
}
} // namespace NoteNames
