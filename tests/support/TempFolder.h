#pragma once

#include "files/SamplePaths.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorla-test-XXXXXX").string();
        folder_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Native path of name inside the folder (name may hold '/').
    std::string native(const std::string& name) const { return folder_ + "/" + name; }
    // The same path as stored in instrument files (backslashes).
    std::string stored(const std::string& name) const { return fromNativePath(native(name)); }

    // Writes bytes to name, creating its folders; returns the stored path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path p = native(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return stored(name);
    }

    static std::vector<uint8_t> read(const std::string& nativePath)
    {
        std::ifstream in(nativePath, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string folder_;
};
