#include "model/ImportValues.h"

#include "model/NoteNames.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

template <typename T> std::optional<T> numberOf(std::string_view text)
{
    text = trimmed(text);
    // from_chars accepts a leading minus but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value {};
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

std::optional<long long> wholeValue(std::string_view text)
{
    if (const auto whole = numberOf<long long>(text))
        return whole;
    // "60.0" is a whole number too.
    const auto real = numberOf<double>(text);
    // The bound keeps the cast inside long long, whose largest value is about 9.22e18.
    if (real && std::isfinite(*real) && std::abs(*real) < 9e18 && *real == std::trunc(*real))
        return static_cast<long long>(*real);
    return std::nullopt;
}

std::optional<double> realValue(std::string_view text)
{
    const auto value = numberOf<double>(text);
    // from_chars also reads "inf" and "nan", which are refused here.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<int> importNote(std::string_view text)
{
    text = trimmed(text);
    if (const auto number = wholeValue(text))
        return *number >= -1000 && *number <= 1000 ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
    // The octave number of a name, moved to the editor's naming of octaves.
    size_t octaveAt = 1;
    while (octaveAt < text.size() && (text[octaveAt] == '#' || text[octaveAt] == 'b'))
        ++octaveAt;
    // "C#4" splits at 2 into "C#" and 4; a second accidental, as in "c##4", moves the split to 3
    // and is refused.
    const auto octave = numberOf<int>(text.substr(std::min(octaveAt, text.size())));
    if (!octave || octaveAt > 2)
        return std::nullopt;
    const int shift = 4 - NoteNames::middleCOctave;
    // If middleCOctave is 3, the shift is 1 and "C4" is parsed as "C3".
    return NoteNames::parse(std::string(text.substr(0, octaveAt)) + std::to_string(*octave - shift));
}

double percentToDecibels(double percent)
{
    // 50 percent gives about -6.02 dB; zero and below skip the logarithm, which has no finite
    // value there.
    return percent > 0.0 ? 20.0 * std::log10(percent / 100.0) : -1000.0;
}

double decibelsToPercent(double decibels)
{
    return 100.0 * std::pow(10.0, decibels / 20.0);
}
