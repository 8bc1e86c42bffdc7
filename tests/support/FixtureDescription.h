#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

// The few fields of a fixture's YAML description that the tests check:
// "section.key" -> value, first occurrence only (so the first loop's fields
// are the ones kept). Comments and digit separators are dropped.
inline std::map<std::string, std::string> readFixtureDescription(const std::string& path)
{
    std::map<std::string, std::string> fields;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line))
    {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const auto keyStart = line.find_first_not_of(" -");
        std::string key = line.substr(keyStart, colon - keyStart);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(" \r") + 1);
        if (keyStart == 0)
        {
            section = key;
            continue;
        }
        if (value.empty() || value[0] != '"')
            std::erase(value, '_');
        fields.emplace(section + "." + key, value);
    }
    return fields;
}

inline int64_t fieldNumber(const std::map<std::string, std::string>& fields, const std::string& key, int64_t fallback)
{
    const auto it = fields.find(key);
    return it == fields.end() || it->second.empty() ? fallback : std::stoll(it->second, nullptr, 0);
}
