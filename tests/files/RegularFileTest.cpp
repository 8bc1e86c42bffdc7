#include "files/RegularFile.h"
#include "files/SamplePaths.h"
#include "model/ExsFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Readers never open anything but regular files, and never wait on one
// that is not (a FIFO without a writer would block them for ever).
TEST(RegularFile, OnlyRegularFilesAreOpenedAndNothingBlocks)
{
    TempFolder temp;
    temp.write("plain.wav", { 'R', 'I', 'F', 'F' });
    std::filesystem::create_directory(temp.native("folder.wav"));
    mkfifo(temp.native("fifo.wav").c_str(), 0644);
    std::filesystem::create_symlink(temp.native("plain.wav"), temp.native("link.wav"));
    const bool haveDevice = mknod(temp.native("device.wav").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case
    {
        const char* name;
        bool opens;
        int error;
        const char* reason;
    };
    const std::vector<Case> cases {
        { "plain.wav", true, 0, "" },
        { "link.wav", true, 0, "" },
        { "folder.wav", false, EISDIR, "it is a folder, not a regular file" },
        { "fifo.wav", false, EINVAL, "it is a FIFO, not a regular file" },
        { "device.wav", false, EINVAL, "it is a device, not a regular file" },
        { "missing.wav", false, ENOENT, "No such file or directory" },
    };
    for (const Case& c : cases)
    {
        if (std::string(c.name) == "device.wav" && !haveDevice)
            continue;
        SCOPED_TRACE(c.name);
        const std::string path = temp.native(c.name);
        errno = 0;
        std::FILE* file = openRegularFile(path);
        const int error = errno;
        EXPECT_EQ(file != nullptr, c.opens);
        if (file != nullptr)
        {
            char head[4] = {};
            EXPECT_EQ(std::fread(head, 1, 4, file), 4u);
            std::fclose(file);
        }
        else
        {
            EXPECT_EQ(error, c.error);
        }
        std::string reason;
        EXPECT_EQ(isReadableRegularFile(path, &reason), c.opens);
        EXPECT_EQ(reason, c.reason);
        // The readers' own way in goes through the same check.
        std::FILE* stored = openStoredPath(temp.stored(c.name), "rb");
        EXPECT_EQ(stored != nullptr, c.opens);
        if (stored != nullptr)
            std::fclose(stored);
    }
    ExsFile exs;
    std::string exsError;
    EXPECT_FALSE(readExsFile(temp.native("fifo.wav"), exs, exsError));
    EXPECT_NE(exsError.find("FIFO"), std::string::npos) << exsError;
}
