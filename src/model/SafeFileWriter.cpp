#include "model/SafeFileWriter.h"

#include "files/RegularFile.h"
#include "model/TemporaryCleanup.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int kMaxLinkHops = 40;
constexpr int kNameAttempts = 100;

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file that is to be replaced (which need not
// exist yet). False with a reason when the chain ends in something that is
// not a regular file, loops, or cannot be read.
bool resolveTarget(std::string path, std::string& resolved, std::string& reason)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop)
    {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
        {
            if (errno != ENOENT)
            {
                reason = std::strerror(errno);
                return false;
            }
            resolved = path;
            return true;
        }
        if (S_ISREG(st.st_mode))
        {
            resolved = path;
            return true;
        }
        if (!S_ISLNK(st.st_mode))
        {
            reason = notRegularReason(st.st_mode);
            return false;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), link, sizeof(link) - 1);
        if (length < 0)
        {
            reason = std::strerror(errno);
            return false;
        }
        const std::string next(link, static_cast<size_t>(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    reason = std::strerror(ELOOP);
    return false;
}
} // namespace

SafeFileWriter::SafeFileWriter(std::string nativeTarget, Temporary temporary)
    : target_(std::move(nativeTarget)), temporary_(temporary)
{
}

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

bool SafeFileWriter::refuse(const std::string& reason)
{
    fail(reason);
    discard();
    return false;
}

bool SafeFileWriter::refuseWithErrno()
{
    return refuse(std::strerror(errno));
}

bool SafeFileWriter::open()
{
    if (file_ != nullptr || committed_)
    {
        fail("the file is already being written");
        return false;
    }
    if (target_.empty())
        return refuse("no file name given");
    std::string reason;
    if (!resolveTarget(target_, resolved_, reason))
        return refuse(reason);
    folder_ = folderOf(resolved_);
    baseName_ = nameOf(resolved_);
    if (baseName_.empty() || baseName_ == "." || baseName_ == "..")
        return refuse(notRegularReason(S_IFDIR));

    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0)
        return refuseWithErrno();
    removeStaleTemporaries(folder_);

    // The new file takes over the permissions and owner of the old one; a
    // new file gets the usual ones (the umask applies at creation).
    struct stat existing;
    const bool replacing = fstatat(folderFd_, baseName_.c_str(), &existing, 0) == 0;
    if (!createTemporary(0666))
        return false;
    const int fd = fileno(file_);
    if (replacing)
    {
        // Only root may give the file away; otherwise it stays ours, as any
        // new file would. The mode comes after, as a change of owner clears
        // set-user-id bits.
        [[maybe_unused]] const int ownerKept = fchown(fd, existing.st_uid, existing.st_gid);
        fchmod(fd, existing.st_mode & 07777);
    }
    return true;
}

bool SafeFileWriter::createTemporary(int mode)
{
    int fd = -1;
    if (temporary_ == Temporary::unnamedWhenPossible)
    {
        fd = openat(folderFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        // Only a file system without unnamed files falls back to a name.
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return refuseWithErrno();
    }
    if (fd < 0 && !placeUnderFreshName(
                      [&](const std::string& name)
                      {
                          fd = openat(folderFd_, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW,
                                      mode);
                          return fd >= 0;
                      }))
        return false;
    file_ = fdopen(fd, "w+b");
    if (file_ == nullptr)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
        return refuseWithErrno();
    }
    return true;
}

bool SafeFileWriter::write(const void* data, size_t size)
{
    if (file_ == nullptr || failed_)
        return false;
    if (size == 0 || std::fwrite(data, size, 1, file_) == 1)
        return true;
    // The stream stays open for the caller; commit will refuse it.
    fail(std::strerror(errno));
    return false;
}

void SafeFileWriter::fail(const std::string& reason)
{
    // A failed stream write says more than what the caller saw of it.
    if (reason_.empty() && file_ != nullptr && std::ferror(file_) != 0 && errno != 0)
        reason_ = std::strerror(errno);
    if (reason_.empty())
        reason_ = reason;
    failed_ = true;
}

bool SafeFileWriter::placeUnderFreshName(const std::function<bool(const std::string& name)>& create)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        const std::string name = makeTemporaryName();
        // Remembered before it exists, so that no signal can come between.
        slot_ = rememberTemporary(folder_ + "/" + name);
        if (create(name))
        {
            temporaryName_ = name;
            return true;
        }
        const int error = errno;
        forgetTemporary(slot_);
        slot_ = -1;
        if (error != EEXIST)
        {
            errno = error;
            return refuseWithErrno();
        }
    }
    return refuse(std::strerror(EEXIST));
}

bool SafeFileWriter::linkUnnamedTemporary()
{
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fileno(file_));
    return placeUnderFreshName(
        [&](const std::string& name)
        {
            // Without /proc only a privileged process may link a descriptor.
            return linkat(AT_FDCWD, descriptor.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                   (errno == ENOENT && linkat(fileno(file_), "", folderFd_, name.c_str(), AT_EMPTY_PATH) == 0);
        });
}

bool SafeFileWriter::commit()
{
    if (file_ == nullptr || failed_)
        return refuse("the file was not written");
    if (std::ferror(file_) != 0)
        return refuse("a write to the file failed");
    if (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0)
        return refuseWithErrno();
    if (temporaryName_.empty() && !linkUnnamedTemporary())
        return false;
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0)
        return refuseWithErrno();

    // The target may have turned into something else while we wrote.
    struct stat st;
    if (fstatat(folderFd_, baseName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return refuse(notRegularReason(st.st_mode));
    if (renameat(folderFd_, temporaryName_.c_str(), folderFd_, baseName_.c_str()) != 0)
        return refuseWithErrno();
    temporaryName_.clear();
    forgetTemporary(slot_);
    slot_ = -1;
    // The rename is what makes the new file durable; a folder that cannot be
    // synced (some file systems refuse) does not undo it.
    fsync(folderFd_);
    committed_ = true;
    discard();
    return true;
}

void SafeFileWriter::discard()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    if (!temporaryName_.empty() && folderFd_ >= 0)
        unlinkat(folderFd_, temporaryName_.c_str(), 0);
    temporaryName_.clear();
    forgetTemporary(slot_);
    slot_ = -1;
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
}

bool writeFileSafely(const std::string& nativeTarget, const std::function<bool(SafeFileWriter&)>& content,
                     std::string* failureReason)
{
    SafeFileWriter writer(nativeTarget);
    bool written = writer.open();
    if (written && !content(writer))
    {
        writer.fail("the content could not be written");
        written = false;
    }
    written = written && writer.commit();
    if (!written && failureReason != nullptr)
        *failureReason = writer.failureReason();
    return written;
}

bool writeFileSafely(const std::string& nativeTarget, const void* data, size_t size, std::string* failureReason)
{
    return writeFileSafely(
        nativeTarget, [&](SafeFileWriter& writer) { return writer.write(data, size); }, failureReason);
}
