#include "files/SamplePaths.h"

#include "files/RegularFile.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

std::string makeRelativePath(const std::string& target, const std::string& base)
{
    if (target.empty() || base.empty() || target[0] != base[0])
        return target;

    const auto baseSlash = base.find_last_of('\\');
    const std::string folder = baseSlash == std::string::npos ? std::string() : base.substr(0, baseSlash + 1);

    // Cut both just after the last backslash of their common beginning.
    size_t cut = 0;
    for (size_t i = 0; i < target.size() && i < folder.size() && target[i] == folder[i]; ++i)
    {
        if (target[i] == '\\')
            cut = i + 1;
    }

    const auto ups = std::count(folder.begin() + static_cast<std::ptrdiff_t>(cut), folder.end(), '\\');
    std::string result;
    for (std::ptrdiff_t i = 0; i < ups; ++i)
        result += "..\\";
    return result + target.substr(cut);
}

std::string makeAbsolutePath(const std::string& stored, const std::string& base)
{
    if (stored.empty() || (!base.empty() && base[0] == '.') || stored[0] == '\\' ||
        (stored.size() > 1 && stored[1] == ':'))
        return stored;

    std::string rest = stored;
    std::replace(rest.begin(), rest.end(), '/', '\\');

    int ups = 0;
    size_t afterLastUp = 0;
    for (size_t at = rest.find("..\\"); at != std::string::npos; at = rest.find("..\\", at + 3))
    {
        ++ups;
        afterLastUp = at + 3;
    }
    rest = rest.substr(afterLastUp);

    const auto baseSlash = base.find_last_of('\\');
    std::string folder = baseSlash == std::string::npos ? std::string() : base.substr(0, baseSlash);
    for (int i = 0; i < ups; ++i)
    {
        const auto slash = folder.find_last_of('\\');
        // Never climb above the root or the drive.
        if (slash == std::string::npos)
            break;
        folder.erase(slash);
    }
    return folder + "\\" + rest;
}

bool isValidUtf8(const std::string& text)
{
    return juce::CharPointer_UTF8::isValidString(text.data(), static_cast<int>(text.size()));
}

std::string toNativePath(const std::string& stored)
{
    // Longer than the system's longest path: no file can have it, and a
    // damaged file must not make path handling crawl over megabytes.
    constexpr size_t kLongestPath = 4096;
    if (stored.empty() || stored[0] != '\\' || stored.size() >= kLongestPath || !isValidUtf8(stored))
        return {};
    std::string native = stored;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string fromNativePath(const std::string& native)
{
    std::string stored = native;
    std::replace(stored.begin(), stored.end(), '/', '\\');
    return stored;
}

std::FILE* openStoredPath(const std::string& stored, const char* mode)
{
    const std::string native = toNativePath(stored);
    if (native.empty())
        return nullptr;
    // Files that are only read must be regular files (a FIFO would block).
    const bool readOnly = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    return readOnly ? openRegularFile(native) : std::fopen(native.c_str(), mode);
}
