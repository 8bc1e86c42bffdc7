#include "model/ImportTextFile.h"

#include "files/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace
{
// Instrument descriptions are text; anything this big is not one.
constexpr long kMaxTextBytes = 64L << 20;
} // namespace

bool readImportTextFile(const std::string& nativePath, std::string& text, std::string& reason)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openRegularFile(nativePath), std::fclose);
    if (file == nullptr)
    {
        if (!isReadableRegularFile(nativePath, &reason) && reason.empty())
            reason = std::strerror(errno);
        return false;
    }
    std::string bytes;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    {
        bytes.append(buffer, got);
        // Checked after each chunk, so reading stops at most one 65536-byte buffer past the limit.
        if (bytes.size() > static_cast<size_t>(kMaxTextBytes))
        {
            reason = "the file is too large";
            return false;
        }
    }
    // fread returns 0 at the end and on an error alike; ferror tells a broken read from a complete
    // one.
    if (std::ferror(file.get()) != 0)
    {
        reason = "the file could not be read";
        return false;
    }
    // The caller's text changes only here, so a failed read leaves it as it was.
    text = std::move(bytes);
    return true;
}
