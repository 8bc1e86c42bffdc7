#include "files/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "something else";
}

// A descriptor of a regular file, or -1 with errno set and reason filled.
int openRegular(const std::string& nativePath, std::string* reason)
{
    const auto refuse = [&](int error, const std::string& why)
    {
        if (reason != nullptr)
            *reason = why;
        errno = error;
        return -1;
    };
    // Looking first keeps devices from being opened at all; fstat after the
    // open catches a file swapped in between.
    struct stat before;
    if (stat(nativePath.c_str(), &before) != 0)
        return refuse(errno, std::strerror(errno));
    if (!S_ISREG(before.st_mode))
        return refuse(S_ISDIR(before.st_mode) ? EISDIR : EINVAL, notRegularReason(before.st_mode));
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(errno, std::strerror(errno));
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
    {
        ::close(fd);
        return refuse(EINVAL, "it is not a regular file");
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
} // namespace

std::string notRegularReason(mode_t mode)
{
    return std::string("it is ") + kindOf(mode) + ", not a regular file";
}

std::FILE* openRegularFile(const std::string& nativePath)
{
    const int fd = openRegular(nativePath, nullptr);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

bool isReadableRegularFile(const std::string& nativePath, std::string* reason)
{
    const int fd = openRegular(nativePath, reason);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
