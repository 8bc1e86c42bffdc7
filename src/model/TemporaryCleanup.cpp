/*
 * Cleans up temporary files in two ways. Names carry the process id, so a scan of a folder can
 * parse it back, ask the system whether that process still exists and unlink the file if not. For
 * a process ended by a signal, paths are also kept in a fixed table of slots that the signal
 * handler walks. A slot goes from free to filling to armed and back the same way, and the atomic
 * state is what writers and the handler share in place of a lock.
 */
#include "model/TemporaryCleanup.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr char kPrefix[] = ".vorla-";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
constexpr size_t kSuffixLength = 6;

// Slots the signal handler reads: a path is only looked at while its slot is
// armed, and it is written only while the slot is held but not armed.
enum SlotState : int
{
    kFree,
    kFilling,
    kArmed
};
struct Slot
{
    std::atomic<int> state { kFree };
    char path[4096] {};
};
// Static storage of fixed size, so the handler needs neither a lock nor an allocation to read it.
std::array<Slot, 16> slots;

void removeAndReraise(int signal)
{
    for (Slot& slot : slots)
        if (slot.state.load() == kArmed)
            unlink(slot.path);
    // With the default action restored, the raised signal ends the process, and its parent sees a
    // death by that signal instead of a normal exit.
    std::signal(signal, SIG_DFL);
    raise(signal);
}
} // namespace

std::string makeTemporaryName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random { std::random_device {}() };
    // Both bounds are inclusive: the array has 62 characters and a NUL, so the last index is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    std::string name = kPrefix + std::to_string(getpid()) + "-";
    for (size_t i = 0; i < kSuffixLength; ++i)
        name += kLetters[pick(random)];
    return name;
}

bool parseTemporaryName(const std::string& name, long& pid)
{
    if (name.compare(0, kPrefixLength, kPrefix) != 0 || name.size() < kPrefixLength + 2 + kSuffixLength)
        return false;
    // Found from the end, as the suffix length is fixed. In ".vorla-42-aB3xYz", 16 characters
    // long, the dash is at 9 and the digits at 7 and 8 give 42.
    const size_t dash = name.size() - kSuffixLength - 1;
    // At most nine digits, so the number fits even a 32-bit long.
    if (name[dash] != '-' || dash == kPrefixLength || dash - kPrefixLength > 9)
        return false;
    pid = 0;
    for (size_t i = kPrefixLength; i < dash; ++i)
    {
        if (name[i] < '0' || name[i] > '9')
            return false;
        pid = pid * 10 + (name[i] - '0');
    }
    for (size_t i = dash + 1; i < name.size(); ++i)
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0)
            return false;
    // Zero is refused, because kill would take it as the caller's own process group.
    return pid > 0;
}

void removeStaleTemporaries(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int folderFd = dirfd(dir);
    while (const dirent* entry = readdir(dir))
    {
        long pid = 0;
        if (!parseTemporaryName(entry->d_name, pid) || pid == getpid())
            continue;
        // Only a process that no longer exists cannot be writing it.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(folderFd, entry->d_name, 0);
    }
    closedir(dir);
}

int rememberTemporary(const std::string& path)
{
    // The longest path that fits is 4095 bytes plus its NUL; a longer one is not remembered.
    if (path.size() >= sizeof(Slot::path))
        return -1;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        int expected = kFree;
        // The exchange claims the slot for one thread, and the handler skips it until the path is
        // complete.
        if (!slots[i].state.compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state = kArmed;
        return static_cast<int>(i);
    }
    return -1;
}

void forgetTemporary(int slot)
{
    // Accepts the -1 of a failed rememberTemporary, so callers need not check for it.
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size())
        return;
    // Disarmed before the path changes, and freed last so that no other thread claims the slot
    // halfway.
    slots[static_cast<size_t>(slot)].state = kFilling;
    slots[static_cast<size_t>(slot)].path[0] = '\0';
    slots[static_cast<size_t>(slot)].state = kFree;
}

void removeTemporariesOnSignals()
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
    {
        struct sigaction current;
        // The null action only queries. A second call finds its own handler here and changes
        // nothing.
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue; // ignored (nohup) or handled elsewhere: leave it so
        struct sigaction action {};
        action.sa_handler = removeAndReraise;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}
