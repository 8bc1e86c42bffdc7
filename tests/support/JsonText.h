#pragma once

#include <juce_core/juce_core.h>

#include <string>

// A tool's JSON output as a value (void when it is not JSON).
inline juce::var jsonOf(const std::string& text)
{
    return juce::JSON::parse(juce::String::fromUTF8(text.c_str()));
}
