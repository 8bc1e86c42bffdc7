#include "files/RegularFileRead.h"

#include "files/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace
{
bool refuse(std::string& contents, std::string* reason, const std::string& why)
{
    contents.clear();
    if (reason != nullptr)
        *reason = why;
    return false;
}
} // namespace

bool readRegularFile(const std::string& nativePath, size_t maxBytes, std::string& contents, std::string* reason)
{
    contents.clear();
    std::FILE* file = openRegularFile(nativePath);
    if (file == nullptr)
    {
        const int error = errno;
        std::string why;
        isReadableRegularFile(nativePath, &why);
        return refuse(contents, reason, why.empty() ? std::strerror(error) : why);
    }
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || status.st_size < 0 || uint64_t(status.st_size) > maxBytes)
    {
        std::fclose(file);
        return refuse(contents, reason, "it is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // The size may have changed since: the reading itself stops past the limit.
    contents.reserve(size_t(status.st_size));
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && contents.size() + got <= maxBytes)
        contents.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return refuse(contents, reason, "it could not be read");
    if (got > 0)
        return refuse(contents, reason, "it is larger than " + std::to_string(maxBytes) + " bytes");
    return true;
}
