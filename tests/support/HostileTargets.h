/*
 * Runs a file writer against a table of awkward targets and checks what it leaves on disk.
 * tryHostileTarget prepares one case, takes a snapshot of the folder, calls the writer, takes a
 * second snapshot and hands both to expectOutcome. A case with refusals expects an error and equal
 * snapshots, while one without expects success and a change to a single name. The table only
 * carries a case's conditions: the caller's write function has to apply them.
 */
#pragma once

#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

// Places a writer may be asked to put its file, with what must happen there:
// either the write is refused with one of the given reasons and the folder is
// left exactly as it was, or it succeeds and only the named file changes.
struct HostileTarget
{
    const char* name;
    // Prepares the empty folder (placing oldContent where the case has an
    // existing file) and returns the path handed to the writer.
    std::string (*prepare)(const std::string& folder, const std::vector<uint8_t>& oldContent,
                           const std::string& extension);
    // Matched as case-sensitive parts of the writer's message, so the system's own error wording
    // counts.
    std::vector<std::string> refusals; // one of them is in the error; empty when the write must succeed
    std::string changedFile;           // a successful write creates or replaces only this file (name pattern: '*' = extension)
    // Nothing in tryHostileTarget applies these, so write must read them from the case.
    ChildConditions conditions;
    // Tells tryHostileTarget that prepare mounted a disk over the folder, which has to be detached
    // after the check.
    bool needsTmpfs = false;
};

namespace hostile
{
inline void put(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary, so it is flushed and closed when this statement ends. The bytes
    // are in the file before a case goes on to lock the folder or fill the disk.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string longName(size_t bytes, const std::string& extension)
{
    // The extension is part of the length: 241 with ".wav" gives 237 letters and 4 bytes of
    // extension. It must not be longer than bytes, or the unsigned subtraction wraps.
    return std::string(bytes - extension.size(), 'n') + extension;
}

// Every entry below folder as type and content, links not followed: equal
// snapshots mean nothing was added, removed or changed.
inline void snapshotInto(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& out)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        // lstat describes the link itself, so a link to nothing or to itself still gets its entry.
        if (lstat(path.c_str(), &st) != 0)
            continue;
        // Keys are paths relative to the top folder, such as "out.wav/inside". The top folder has
        // no entry, so its own permissions are not compared.
        std::string& value = out[prefix + name];
        if (S_ISDIR(st.st_mode))
        {
            // The permission bits come out in decimal, so 0755 reads "folder 493".
            value = "folder " + std::to_string(st.st_mode & 07777);
            snapshotInto(path, prefix + name + "/", out);
        }
        else if (S_ISLNK(st.st_mode))
        {
            char link[4096];
            // readlink adds no terminating zero, so the string is built from the returned length.
            // A failure returns -1 and gives an empty link text.
            const ssize_t n = readlink(path.c_str(), link, sizeof(link));
            value = "link " + std::string(link, n > 0 ? static_cast<size_t>(n) : 0);
        }
        else if (S_ISREG(st.st_mode))
        {
            // Size and a hash stand for the content, so a failure prints short.
            std::ifstream in(path, std::ios::binary);
            // This is 64-bit FNV-1a, xor before multiply, with overflow wrapping as intended.
            // expectOutcome relies on the wording built from it: "file " marks a regular file and
            // "file of 0 bytes" an empty one.
            uint64_t hash = 14695981039346656037ull, size = 0;
            for (std::istreambuf_iterator<char> it(in), end; it != end; ++it, ++size)
                hash = (hash ^ static_cast<uint8_t>(*it)) * 1099511628211ull;
            char text[64];
            std::snprintf(text, sizeof(text), "file of %llu bytes, hash %016llx", static_cast<unsigned long long>(size),
                          static_cast<unsigned long long>(hash));
            value = text;
        }
        else
        {
            // Devices and FIFOs are described from lstat alone. Opening a FIFO to read it would
            // block with no writer at the other end.
            value = "special " + std::to_string(st.st_mode) + " " + std::to_string(st.st_rdev);
        }
    }
    closedir(dir);
}

inline std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> out;
    snapshotInto(folder, "", out);
    return out;
}

// A small tmpfs mounted over a folder for the length of a test case.
class SmallDisk
{
public:
    static bool mountOver(const std::string& folder)
    {
        // Mounting needs privileges, and false lets the case be left out. The mount hides whatever
        // the folder held, so files have to be placed after it. The small size keeps filling
        // quick.
        return mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") == 0;
    }
    // Fills the disk to the last byte.
    static void fill(const std::string& folder)
    {
        std::FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
        if (filler == nullptr)
            return;
        // Without a buffer each fwrite reaches the disk at once, so a short count shows that it is
        // full. Buffered bytes would seem written and fail later.
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const std::vector<char> block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size())
        {
        }
        // The last block may have failed with some room left, so single bytes use up the rest.
        for (char c = 'f'; std::fwrite(&c, 1, 1, filler) == 1;)
        {
        }
        std::fclose(filler);
    }
};

inline std::string existingIn(const std::string& folder, const std::vector<uint8_t>& old, const std::string& name)
{
    // put creates no folders, so any folder within name must exist first.
    put(folder + "/" + name, old);
    return folder + "/" + name;
}
} // namespace hostile

// The cases, each in its own empty folder.
inline std::vector<HostileTarget> hostileTargets()
{
    using namespace hostile;
    // An empty refusals list marks a case that must succeed, and it then needs a changedFile
    // pattern. A prepare that returns an empty path means the case cannot be set up on this
    // system.
    std::vector<HostileTarget> cases {
        { "an existing file",
          [](const std::string& f, const std::vector<uint8_t>& old, const std::string& ext)
          { return existingIn(f, old, "out" + ext); },
          {}, "out*" },
        { "a new file",
          [](const std::string& f, const std::vector<uint8_t>&, const std::string& ext) { return f + "/out" + ext; },
          {}, "out*" },
        { "a read-only folder",
          [](const std::string& f, const std::vector<uint8_t>& old, const std::string& ext)
          {
              // The file has to be placed before the folder is locked, since no entry can be
              // created in it afterwards without special privileges.
              const std::string target = existingIn(f, old, "out" + ext);
              chmod(f.c_str(), 0555);
              return target;
          },
          { "Permission denied" }, "", { true, -1 } },
        { "a folder",
          [](const std::string& f, const std::vector<uint8_t>& old, const std::string& ext)
          {
              mkdir((f + "/out" + ext).c_str(), 0755);
              // The file inside shows in the snapshot whether the writer emptied or replaced the
              // folder.
              existingIn(f, old, "out" + ext + "/inside");
              return f + "/out" + ext;
          },
          { "folder" }, "" },
        { "an empty folder",
          [](const std::string& f, const std::vector<uint8_t>&, const std::string& ext)
          {
              // Unlike the filled folder, this one can be deleted by a plain remove(), so the case
              // catches a writer that clears its target first.
              mkdir((f + "/out" + ext).c_str(), 0755);
              return f + "/out" + ext;
          },
          { "folder" }, "" },
        { "a device",
          [](const std::string& f, const std::vector<uint8_t>&, const std::string& ext)
          {
              // The null device's numbers; only root may make the node.
              return mknod((f + "/out" + ext).c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? f + "/out" + ext
                                                                                            : std::string();
          },
          { "device" }, "" },
        { "a FIFO",
          [](const std::string& f, const std::vector<uint8_t>&, const std::string& ext)
          {
              // Opening a FIFO for writing normally blocks until a reader comes, and none does
              // here. The writer has to look at the type before it opens the target.
              mkfifo((f + "/out" + ext).c_str(), 0644);
              return f + "/out" + ext;
          },
          { "FIFO" }, "" },
        { "a symbolic link to a file",
          [](const std::string& f, const std::vector<uint8_t>& old, const std::string& ext)
          {
              existingIn(f, old, "real" + ext);
              // The link text is relative and resolves within the folder. The link's entry must
              // stay the same while the file it names changes, so replacing the link with a file
              // fails the case.
              symlink(("real" + ext).c_str(), (f + "/out" + ext).c_str());
              return f + "/out" + ext;
          },
          {}, "real*" },
        { "a symbolic link to a file not there yet",
          [](const std::string& f, const std::vector<uint8_t>&, const std::string& ext)
          {
              // The write must create the file the link names and keep the link.
              symlink(("later" + ext).c_str(), (f + "/out" + ext).c_str());
              return f + "/out" + ext;
          },
          {}, "later*" },
        { "a symbolic link to itself",
          [](const std::string& f, const std::vector<uint8_t>&, const std::string& ext)
          {
              symlink(("out" + ext).c_str(), (f + "/out" + ext).c_str());
              return f + "/out" + ext;
          },
          { "Too many levels of symbolic links" }, "" },
        { "a name of 241 bytes",
          [](const std::string& f, const std::vector<uint8_t>& old, const std::string& ext)
          { return existingIn(f, old, longName(241, ext)); },
          {}, "241*" },
        { "a name of 255 bytes",
          [](const std::string& f, const std::vector<uint8_t>& old, const std::string& ext)
          { return existingIn(f, old, longName(255, ext)); },
          {}, "255*" },
        { "a name of 256 bytes",
          [](const std::string& f, const std::vector<uint8_t>&, const std::string& ext)
          { return f + "/" + longName(256, ext); },
          { "File name too long" }, "" },
        { "a missing folder",
          [](const std::string& f, const std::vector<uint8_t>&, const std::string& ext)
          { return f + "/missing/out" + ext; },
          { "No such file or directory" }, "" },
        { "a full disk",
          [](const std::string& f, const std::vector<uint8_t>& old, const std::string& ext)
          {
              if (!SmallDisk::mountOver(f))
                  return std::string();
              // The order matters: mount first, then the old file while there is room, then the
              // filler.
              const std::string target = existingIn(f, old, "out" + ext);
              SmallDisk::fill(f);
              return target;
          },
          { "No space left on device", "not enough free space" }, "", {}, true },
        { "writes refused by the system (file size limit)",
          [](const std::string& f, const std::vector<uint8_t>& old, const std::string& ext)
          { return existingIn(f, old, "out" + ext); },
          { "File too large" }, "", { false, 1024 } },
    };
    return cases;
}

// The name a case's changedFile pattern stands for.
inline std::string changedFileName(const HostileTarget& c, const std::string& extension)
{
    const std::string pattern = c.changedFile;
    // stoi stops at the asterisk, so "241*" gives 241. A case with another name length has to be
    // added to this test, or its digits would be taken as the name itself. Other patterns just
    // swap the asterisk for the extension: "out*" becomes "out.wav".
    if (pattern == "241*" || pattern == "255*")
        return hostile::longName(static_cast<size_t>(std::stoi(pattern)), extension);
    return pattern.substr(0, pattern.size() - 1) + extension;
}

// Checks the folder after a writer ran on the case's target.
inline void expectOutcome(const HostileTarget& c, const std::string& extension,
                          const std::map<std::string, std::string>& before,
                          const std::map<std::string, std::string>& after, bool written, const std::string& message)
{
    if (c.refusals.empty())
    {
        // A failed ASSERT returns from this function only, so tryHostileTarget still restores the
        // folder and detaches the disk.
        ASSERT_TRUE(written) << message;
        const std::string changed = changedFileName(c, extension);
        auto expected = before;
        // The written name is taken out of both maps before they are compared. For a new file
        // there is nothing to erase here, and the same comparison works.
        expected.erase(changed);
        auto rest = after;
        const auto file = rest.find(changed);
        ASSERT_NE(file, rest.end()) << "the written file is missing";
        EXPECT_EQ(file->second.rfind("file ", 0), 0u) << "it is not a regular file";
        EXPECT_EQ(file->second.find("file of 0 bytes"), std::string::npos) << "it is empty";
        if (const auto old = before.find(changed); old != before.end())
        {
            // This holds only if the caller's oldContent differs from what the writer produces.
            EXPECT_NE(file->second, old->second) << "the old content is still there";
        }
        rest.erase(file);
        EXPECT_EQ(rest, expected) << "something else in the folder changed (a temporary left behind?)";
        return;
    }
    EXPECT_FALSE(written) << "a write to " << c.name << " reported success";
    bool named = false;
    // One matching reason is enough. The full disk case lists two, as a writer may check the space
    // beforehand or run into the system's error.
    for (const std::string& reason : c.refusals)
        named = named || message.find(reason) != std::string::npos;
    EXPECT_TRUE(named) << "the error does not give the reason: " << message;
    EXPECT_EQ(after, before) << "the folder changed although the write failed";
}

// Prepares the case in folder (a fresh folder), lets write put its file at
// the target and checks the outcome. write answers whether it wrote and the
// error text; it must honour the case's conditions.
inline void tryHostileTarget(const HostileTarget& c, const std::string& folder, const std::vector<uint8_t>& oldContent,
                             const std::string& extension,
                             const std::function<std::pair<bool, std::string>(const std::string& target)>& write)
{
    std::filesystem::create_directories(folder);
    // Sets the mode whatever the umask or an earlier run left, so prepare can create its files.
    chmod(folder.c_str(), 0755);
    const std::string target = c.prepare(folder, oldContent, extension);
    if (target.empty())
    {
        std::cout << "[   NOTE   ] " << c.name << " cannot be made here; case left out\n";
        return;
    }
    // Taken after prepare, so the old file, links and filler count as the state to be kept.
    const auto before = hostile::snapshot(folder);
    const auto [written, message] = write(target);
    // The second snapshot must come before the disk is detached, since its files vanish with it.
    expectOutcome(c, extension, before, hostile::snapshot(folder), written, message);
    // Undoes the read-only case, so that the folder's content can be deleted later.
    chmod(folder.c_str(), 0755);
    // MNT_DETACH takes the disk out of the tree even if something still holds a file open on it.
    // When mounting failed, the early return above has already left.
    if (c.needsTmpfs)
        umount2(folder.c_str(), MNT_DETACH);
}
