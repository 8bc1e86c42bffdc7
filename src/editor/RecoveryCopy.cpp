#include "editor/RecoveryCopy.h"

#include "editor/AppSettings.h"
#include "files/RegularFileRead.h"
#include "files/SamplePaths.h"
#include "model/SafeFileWriter.h"
#include "model/VXNWriter.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RecoveryCopy
{
namespace
{
constexpr const char* slotPrefix = "recovery";
// A stored path is one line; a file larger than this is not one.
constexpr size_t maxPathFileBytes = 64 * 1024;

juce::File settingsFolder()
{
    return AppSettings::applicationOptions().getDefaultFile().getParentDirectory();
}

juce::String slotFileName(const juce::String& id, const char* extension)
{
    return juce::String(slotPrefix) + (id.isEmpty() ? "" : "-" + id) + extension;
}

// The locks this process holds, by slot id: its own slot's and the adopted
// ones'. Closing the descriptor releases the lock, also when the process dies.
std::mutex locksMutex;
std::map<juce::String, int> heldLocks;

// Locks the slot's lock file without waiting; -1 when another editor holds
// it. The file is checked to be the one at the path once locked, since a
// remover may have unlinked it in between.
int lockSlot(const Slot& slot)
{
    const auto path = slot.lockFile().getFullPathName().toStdString();
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        struct stat opened, named;
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(fd);
            return -1;
        }
        if (stat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            return fd;
        ::close(fd);
    }
    return -1;
}

bool holds(const juce::String& id)
{
    std::lock_guard lock(locksMutex);
    return heldLocks.count(id) != 0;
}

// The own slot's lock, taken again when its file has gone (the settings
// folder was emptied while the editor ran), so that the copy is never left
// without a lock for another start to take it for an orphan.
bool holdOwnLock(const Slot& slot)
{
    std::lock_guard lock(locksMutex);
    auto held = heldLocks.find(slot.id());
    struct stat opened, named;
    if (held != heldLocks.end() && fstat(held->second, &opened) == 0
        && stat(slot.lockFile().getFullPathName().toRawUTF8(), &named) == 0 && opened.st_ino == named.st_ino
        && opened.st_dev == named.st_dev)
        return true;
    if (held != heldLocks.end())
    {
        ::close(held->second);
        heldLocks.erase(held);
    }
    const int fd = lockSlot(slot);
    if (fd < 0)
        return false;
    heldLocks[slot.id()] = fd;
    return true;
}

void release(const juce::String& id)
{
    std::lock_guard lock(locksMutex);
    if (const auto held = heldLocks.find(id); held != heldLocks.end())
    {
        ::close(held->second);
        heldLocks.erase(held);
    }
}

// Adopted slots: every held lock but this editor's own.
std::vector<Slot> adoptedSlots()
{
    const juce::String ownId = ownSlot().id();
    std::vector<Slot> slots;
    std::lock_guard lock(locksMutex);
    for (const auto& [id, fd] : heldLocks)
        if (id != ownId)
            slots.emplace_back(id);
    return slots;
}

juce::String slotIdOf(const juce::File& projectFile)
{
    const auto name = projectFile.getFileNameWithoutExtension();
    if (name == slotPrefix)
        return {}; // the single copy of earlier versions
    return name.fromFirstOccurrenceOf(juce::String(slotPrefix) + "-", false, false);
}

// Lock files of editors that ended with nothing to recover are deleted (while
// locked, so an editor starting at that moment makes itself a new one).
void sweepStaleLocks()
{
    for (const auto& file : settingsFolder().findChildFiles(juce::File::findFiles, false,
                                                            juce::String(slotPrefix) + "-*.lock"))
    {
        const Slot slot(file.getFileNameWithoutExtension().fromFirstOccurrenceOf(
            juce::String(slotPrefix) + "-", false, false));
        if (holds(slot.id()) || slot.exists())
            continue;
        if (const int fd = lockSlot(slot); fd >= 0)
        {
            if (!slot.exists())
                file.deleteFile();
            ::close(fd);
        }
    }
}
} // namespace

juce::File Slot::projectFile() const
{
    return settingsFolder().getChildFile(slotFileName(slotId, ".vx2"));
}

juce::File Slot::documentPathFile() const
{
    return settingsFolder().getChildFile(slotFileName(slotId, ".path"));
}

juce::File Slot::lockFile() const
{
    return settingsFolder().getChildFile(slotFileName(slotId, ".lock"));
}

bool Slot::exists() const
{
    return projectFile().existsAsFile();
}

juce::String Slot::storedDocumentPath() const
{
    std::string text;
    if (!readRegularFile(documentPathFile().getFullPathName().toStdString(), maxPathFileBytes, text))
        return {};
    return juce::String::fromUTF8(text.data(), int(text.size())).trim();
}

void Slot::remove() const
{
    projectFile().deleteFile();
    documentPathFile().deleteFile();
}

void Slot::setAside() const
{
    const auto damaged = settingsFolder().getChildFile("damaged-" + slotFileName(slotId, ".vx2"));
    damaged.deleteFile();
    projectFile().moveFileTo(damaged);
    documentPathFile().deleteFile();
}

const Slot& ownSlot()
{
    static const Slot own = []
    {
        Slot slot(juce::String(int(getpid())) + "-" + juce::String(juce::Time::currentTimeMillis()));
        settingsFolder().createDirectory();
        holdOwnLock(slot);
        return slot;
    }();
    return own;
}

bool write(MInstrument& instrument, const juce::String& documentPath)
{
    const Slot& slot = ownSlot();
    if (!settingsFolder().createDirectory() || !holdOwnLock(slot))
        return false;
    // The path first: a copy is offered only once its project file exists.
    const auto pathText = documentPath.toStdString();
    return writeFileSafely(slot.documentPathFile().getFullPathName().toStdString(), pathText.data(), pathText.size())
           && writeVXN(instrument, fromNativePath(slot.projectFile().getFullPathName().toStdString()), false);
}

std::vector<Slot> slotsWithCopies()
{
    std::vector<Slot> slots;
    for (const auto& file : settingsFolder().findChildFiles(juce::File::findFiles, false, juce::String(slotPrefix) + "*.vx2"))
        slots.emplace_back(slotIdOf(file));
    return slots;
}

std::optional<Slot> adoptOrphan()
{
    ownSlot(); // locked first, so never taken for an orphan
    sweepStaleLocks();
    std::vector<std::pair<Slot, int>> orphans;
    for (const Slot& slot : slotsWithCopies())
    {
        if (holds(slot.id()))
            continue;
        const int fd = lockSlot(slot);
        if (fd < 0)
            continue; // its editor still runs
        if (slot.exists())
            orphans.emplace_back(slot, fd);
        else
            ::close(fd);
    }
    if (orphans.empty())
        return std::nullopt;
    std::sort(orphans.begin(), orphans.end(), [](const auto& a, const auto& b) {
        return a.first.projectFile().getLastModificationTime() > b.first.projectFile().getLastModificationTime();
    });
    // The newest is offered; the others wait, unlocked, for a later start.
    for (size_t i = 1; i < orphans.size(); ++i)
        ::close(orphans[i].second);
    std::lock_guard lock(locksMutex);
    heldLocks[orphans.front().first.id()] = orphans.front().second;
    return orphans.front().first;
}

void remove()
{
    ownSlot().remove();
    for (const Slot& slot : adoptedSlots())
    {
        slot.remove();
        slot.lockFile().deleteFile(); // unlinked while still locked by this editor
        release(slot.id());
    }
}

void setAside()
{
    for (const Slot& slot : adoptedSlots())
    {
        slot.setAside();
        slot.lockFile().deleteFile();
        release(slot.id());
    }
}

bool exists()
{
    return ownSlot().exists();
}

juce::File projectFile()
{
    return ownSlot().projectFile();
}

juce::String storedDocumentPath()
{
    return ownSlot().storedDocumentPath();
}
} // namespace RecoveryCopy
