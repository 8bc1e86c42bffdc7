#include "model/MissingSampleSearch.h"

#include "files/SamplePaths.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace
{
// Folders this deep below the searched one are not entered.
constexpr int kMaxDepth = 32;

struct FolderId
{
    dev_t device;
    ino_t inode;
    bool operator<(const FolderId& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// The file named name directly in folder (a file, or a link to one).
juce::File directChild(const juce::File& folder, const juce::String& name)
{
    const juce::File direct = folder.getChildFile(name);
    return direct.existsAsFile() ? direct : juce::File();
}

// Depth first below folder. Links to folders are followed, but every folder
// is entered once however many ways lead to it (by device and inode), so a
// link back up the tree ends the walk instead of looping.
juce::File findBelow(const std::filesystem::path& folder, const juce::String& name, int depth,
                     std::set<FolderId>& visited)
{
    struct stat st;
    if (depth > kMaxDepth || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !visited.insert({ st.st_dev, st.st_ino }).second)
        return {};
    const juce::File here(juce::String::fromUTF8(folder.c_str()));
    if (const juce::File found = directChild(here, name); found != juce::File())
        return found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (!it->is_directory(error))
            continue;
        if (const juce::File found = findBelow(it->path(), name, depth + 1, visited); found != juce::File())
            return found;
    }
    return {};
}

// The first file named name directly in folder, or (recursively) below it.
juce::File findIn(const juce::File& folder, const juce::String& name, bool recursive)
{
    if (name.isEmpty() || !folder.isDirectory())
        return {};
    if (!recursive)
        return directChild(folder, name);
    std::set<FolderId> visited;
    return findBelow(folder.getFullPathName().toStdString(), name, 0, visited);
}
} // namespace

std::string MissingSampleSearch::fileNameOf(const std::string& path)
{
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string MissingSampleSearch::find(const std::string& storedPath) const
{
    if (!isValidUtf8(storedPath))
        return {};
    const juce::String name = juce::String::fromUTF8(fileNameOf(storedPath).c_str());
    const std::string native = toNativePath(storedPath);
    juce::File found;
    if (!native.empty())
        found = findIn(juce::File(juce::String::fromUTF8(native.c_str())).getParentDirectory(), name, false);
    if (found == juce::File() && !lastFolder_.empty() && juce::File::isAbsolutePath(lastFolder_))
    {
        const juce::File last(juce::String::fromUTF8(lastFolder_.c_str()));
        found = findIn(last, name, false);
        if (found == juce::File())
            found = findIn(last, name, true);
    }
    return found == juce::File() ? std::string() : fromNativePath(found.getFullPathName().toStdString());
}
