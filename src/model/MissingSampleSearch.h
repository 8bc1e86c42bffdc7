#pragma once

#include <string>

// Looks for a sample file that is not where its path says: first in that
// path's own folder (by file name, case as stored), then in the folder the
// user chose last, then anywhere below that folder (each folder once, at most
// 32 levels down, links followed). Paths are in stored form
// (backslash separators); the answer is a stored path or empty.
class MissingSampleSearch
{
public:
    // lastFolder: a native folder path, may be empty.
    explicit MissingSampleSearch(std::string lastFolder = {}) : lastFolder_(std::move(lastFolder)) {}

    void setLastFolder(const std::string& nativeFolder) { lastFolder_ = nativeFolder; }
    const std::string& lastFolder() const { return lastFolder_; }

    // Searches without asking anyone; empty when nothing was found.
    std::string find(const std::string& storedPath) const;

    // The file name part of a stored or native path.
    static std::string fileNameOf(const std::string& path);

private:
    std::string lastFolder_;
};
