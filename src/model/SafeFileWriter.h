#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Writes a file so that it is either replaced whole or left exactly as it
// was. The content goes to a temporary in the target's folder (an unnamed
// one where the file system allows, else a short hidden name); every write
// is checked; at commit the temporary is flushed, synced and renamed over the
// target, and the folder is synced. A failure or a kill at any point leaves
// the old file byte-identical: an unnamed temporary vanishes with the
// process, a named one is removed on failure, on SIGTERM, SIGINT and SIGHUP
// (removeTemporariesOnSignals) and, after SIGKILL, by the next writer in that
// folder.
//
// A target that exists and is not a regular file (a folder, a device, a FIFO)
// is refused; a symbolic link is followed, so the file it names is replaced
// and the link stays. The replaced file keeps its permissions and owner.
// Failure reasons are short clauses in the system's words ("Permission
// denied", "No space left on device", "it is a folder, not a regular file").
class SafeFileWriter
{
public:
    enum class Temporary
    {
        unnamedWhenPossible, // O_TMPFILE, linked in at commit
        named                // always a named temporary (file systems without O_TMPFILE, tests)
    };

    explicit SafeFileWriter(std::string nativeTarget, Temporary temporary = Temporary::unnamedWhenPossible);
    // Discards the temporary unless commit succeeded.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Checks the target and creates the temporary; false with a reason when
    // the target is refused or its folder cannot take a file.
    bool open();
    // The stream to write into after open(); writes made to it directly are
    // checked at commit (the stream's error flag).
    std::FILE* stream() const { return file_; }
    // Writes bytes at the stream's position; false, with the system's reason
    // kept, when it could not.
    bool write(const void* data, size_t size);
    // Records why the content could not be made (an unreadable source, say),
    // unless a reason is known already; commit will then fail.
    void fail(const std::string& reason);
    bool failed() const { return failed_; }
    // Puts the written file in the target's place; false (old file intact,
    // temporary gone) when anything on the way failed.
    bool commit();
    // Drops the temporary; the target stays as it was.
    void discard();

    const std::string& failureReason() const { return reason_; }
    // The file that is replaced: the target after following links.
    const std::string& resolvedTarget() const { return resolved_; }

private:
    bool refuse(const std::string& reason);
    bool refuseWithErrno();
    bool createTemporary(int mode);
    bool linkUnnamedTemporary();
    // Tries create with fresh temporary names until one is free; the name
    // that worked becomes temporaryName_.
    bool placeUnderFreshName(const std::function<bool(const std::string& name)>& create);

    std::string target_;
    std::string resolved_;
    std::string folder_;
    std::string baseName_;
    std::string temporaryName_; // in folder_, empty while unnamed or gone
    Temporary temporary_;
    int folderFd_ = -1;
    int slot_ = -1; // signal clean-up registration of a named temporary
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool committed_ = false;
    std::string reason_;
};

// Writes a whole file through a SafeFileWriter: content is given the writer
// after open and returns false when it could not produce the content (having
// called fail() with the reason when it knows one). On failure and when
// failureReason is given, it receives the reason.
bool writeFileSafely(const std::string& nativeTarget, const std::function<bool(SafeFileWriter&)>& content,
                     std::string* failureReason = nullptr);
bool writeFileSafely(const std::string& nativeTarget, const void* data, size_t size,
                     std::string* failureReason = nullptr);
